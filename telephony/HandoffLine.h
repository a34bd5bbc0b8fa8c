#pragma once

#include "telephony/LineProvider.h"

#include <QUrl>

namespace telephony {

// A line that hands the call to the desktop's phone program (whatever takes
// tel: links: a softphone, a phone-link app). The call is a tel: link opened
// through QDesktopServices, never a command line; once it is handed over the
// call is connected, and hanging up frees the line here while the call itself
// is ended in the phone program.
class HandoffLine : public LineProvider {
    Q_OBJECT
public:
    // `handlerName`: the desktop's name for its tel: program, where known.
    explicit HandoffLine(QString handlerName = {});

    bool open() override { return true; }
    void close() override {}
    void dial(const std::string& number) override;
    void hangUp() override;
    QString appName() const override { return m_handlerName; }

    // The tel: link of an already dialable number.
    static QUrl telUrl(const std::string& dialable);

private:
    QString m_handlerName;
};

} // namespace telephony
