#pragma once

#include "telephony/LineConfiguration.h"

#include <QObject>

#include <chrono>

class QProcess;

namespace telephony {

// Asks the desktop's MIME database which program takes tel: links
// ("xdg-mime query default x-scheme-handler/tel") in the background, `delay`
// after it is made, so that nothing waits for it later. The query is a shell
// script that starts a dozen programs: the program gives it a few seconds, so
// that it does not compete with the program's own start.
class DesktopTelHandler : public QObject {
    Q_OBJECT
public:
    // `patience`: how long handler() waits for an answer that is not in yet.
    explicit DesktopTelHandler(std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                               std::chrono::milliseconds patience = std::chrono::seconds(2),
                               QObject* parent = nullptr);
    ~DesktopTelHandler() override;

    // The answer. Asked before it is in, the desktop is asked now (when it has
    // not been yet) and the answer awaited up to the patience, the event loop
    // running meanwhile without the user's input; no answer by then is no
    // handler. A later call takes the answer that came in the meantime.
    TelHandler handler();
    bool hasAnswered() const { return m_answered; }

    // The desktop entry's Name for people, or the entry's id without
    // ".desktop" when the entry cannot be read.
    static QString applicationName(const QString& desktopId);

signals:
    void answerArrived();

private:
    void ask();
    void answered();
    void settle(TelHandler handler);

    QProcess* m_query = nullptr;
    std::chrono::milliseconds m_patience;
    bool m_asked = false;
    bool m_answered = false;
    TelHandler m_handler;
};

} // namespace telephony
