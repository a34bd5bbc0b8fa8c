#pragma once

#include "platform/LineConfiguration.h"

#include <QObject>

#include <chrono>

class QProcess;

namespace platform {

// Asks the desktop's MIME database which program takes tel: links
// ("xdg-mime query default x-scheme-handler/tel") in the background, `delay`
// after it is made, so that nothing waits for it later. The query is a shell
// script that starts a dozen programs: the program gives it a few seconds, so
// that it does not compete with the program's own start.
class DesktopTelHandler : public QObject {
    Q_OBJECT
public:
    explicit DesktopTelHandler(std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                               QObject* parent = nullptr);
    ~DesktopTelHandler() override;

    // The answer. Until the desktop has answered, a handler is assumed (its
    // name unknown): a hand-off that finds none then fails as a call would.
    TelHandler handler() const;
    bool hasAnswered() const { return m_answered; }

    // The desktop entry's Name for people, or the entry's id without
    // ".desktop" when the entry cannot be read.
    static QString applicationName(const QString& desktopId);

private:
    void answered();

    QProcess* m_query = nullptr;
    bool m_answered = false;
    TelHandler m_handler;
};

} // namespace platform
