/*
 * Runs a single xdg-mime query for the tel: scheme handler in a child process and keeps its
 * answer. The constructor starts the query at once or after a timer, and ask() starts it at most
 * once. settle() stores the result, marks it answered and emits answerArrived, whether the query
 * succeeded, failed or could not start. handler() waits in a nested event loop for that signal
 * when needed. applicationName() turns the reported desktop id into a name for people.
 */
#include "telephony/DesktopTelHandler.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace telephony {

DesktopTelHandler::DesktopTelHandler(std::chrono::milliseconds delay, std::chrono::milliseconds patience,
                                     QObject* parent)
    : QObject(parent), m_query(new QProcess(this)), m_patience(patience)
{
    // Input and stderr go to the null device, so the script neither waits for input nor mixes its
    // messages into the answer read from stdout.
    m_query->setStandardInputFile(QProcess::nullDevice());
    m_query->setProcessChannelMode(QProcess::SeparateChannels);
    m_query->setStandardErrorFile(QProcess::nullDevice());
    connect(m_query, &QProcess::finished, this, &DesktopTelHandler::answered);
    connect(m_query, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash still ends in finished(), where answered() sees the abnormal exit, so only a
        // failed start needs settling here.
        if (error == QProcess::FailedToStart) {
            // No xdg-mime: the desktop cannot tell, so there is no handler to use.
            settle({});
        }
    });
    if (delay.count() <= 0) {
        ask();
    } else {
        QTimer::singleShot(delay, this, &DesktopTelHandler::ask);
    }
}

DesktopTelHandler::~DesktopTelHandler()
{
    // The child is killed and briefly waited for, so the QProcess is not torn down while its
    // process still runs.
    if (m_query->state() != QProcess::NotRunning) {
        m_query->kill();
        m_query->waitForFinished(1000);
    }
}

void DesktopTelHandler::ask()
{
    // handler() can ask before the delayed timer fires, and the timer then fires later; this flag
    // keeps that second call from starting another query.
    if (m_asked) {
        return;
    }
    m_asked = true;
    m_query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/tel")});
}

TelHandler DesktopTelHandler::handler()
{
    if (!m_answered) {
        ask();
    }
    if (!m_answered) {
        // Timers, sockets and painting go on; the user's input waits, so that
        // nothing the user does can come between the question and its use.
        QEventLoop wait;
        connect(this, &DesktopTelHandler::answerArrived, &wait, &QEventLoop::quit);
        // The loop ends on whichever comes first, the answer or the patience (2 s by default). On
        // timeout m_answered stays false, the call returns an empty TelHandler, and the query
        // keeps running for a later call.
        QTimer::singleShot(m_patience, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return m_answered ? m_handler : TelHandler{};
}

void DesktopTelHandler::answered()
{
    const QString desktopId = QString::fromLocal8Bit(m_query->readAllStandardOutput()).trimmed();
    // A crash, a nonzero exit or empty output all count as no handler.
    if (m_query->exitStatus() != QProcess::NormalExit || m_query->exitCode() != 0 || desktopId.isEmpty()) {
        settle({});
        return;
    }
    settle({true, applicationName(desktopId)});
}

void DesktopTelHandler::settle(TelHandler handler)
{
    m_handler = std::move(handler);
    m_answered = true;
    emit answerArrived();
}

QString DesktopTelHandler::applicationName(const QString& desktopId)
{
    QString fallback = desktopId;
    if (fallback.endsWith(QLatin1String(".desktop"))) {
        // 8 is the length of ".desktop", so "softphone.desktop" falls back to "softphone".
        fallback.chop(8);
    }
    QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
    // locate() gives an empty path when no applications folder holds the entry.
    if (entry.fileName().isEmpty() || !entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return fallback;
    }
    bool inEntry = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys inside the [Desktop Entry] group count, so a Name= in another group is
            // passed over. A localized key such as Name[fr]= never matches the "Name=" prefix.
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QLatin1String("Name="))) {
            const QString name = line.mid(5).trimmed();
            return name.isEmpty() ? fallback : name;
        }
    }
    return fallback;
}

} // namespace telephony
