/*
 * Runs the desktop's MIME query for the tel: handler in a child process, either at once or after
 * the given delay, and keeps the answer for handler(). When the process finishes, its output sets
 * the answer. A failure to start sets an answer of no handler. Until either happens, handler()
 * reports a handler of unknown name. applicationName turns the desktop id the query prints into
 * the Name of that entry.
 */
#include "platform/DesktopTelHandler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

DesktopTelHandler::DesktopTelHandler(std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), m_query(new QProcess(this))
{
    // Input is the null device and error output is discarded, so the script never waits for input
    // and only its standard output is read.
    m_query->setStandardInputFile(QProcess::nullDevice());
    m_query->setProcessChannelMode(QProcess::SeparateChannels);
    m_query->setStandardErrorFile(QProcess::nullDevice());
    connect(m_query, &QProcess::finished, this, &DesktopTelHandler::answered);
    // Only a failure to start settles the answer here; a crash or a bad exit still reaches
    // answered() through finished.
    connect(m_query, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            // No xdg-mime: the desktop cannot tell, so there is no handler to use.
            m_answered = true;
            m_handler = {};
        }
    });
    auto ask = [this] {
        m_query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                    QStringLiteral("x-scheme-handler/tel")});
    };
    // A zero or negative delay starts the query inside the constructor; otherwise the timer, tied
    // to this object, never fires once the object is destroyed.
    if (delay.count() <= 0) {
        ask();
    } else {
        QTimer::singleShot(delay, this, ask);
    }
}

DesktopTelHandler::~DesktopTelHandler()
{
    // A query still running is killed and waited for up to a second, so the child is not left
    // behind when the QProcess goes.
    if (m_query->state() != QProcess::NotRunning) {
        m_query->kill();
        m_query->waitForFinished(1000);
    }
}

TelHandler DesktopTelHandler::handler() const
{
    if (!m_answered) {
        return {true, {}};
    }
    return m_handler;
}

void DesktopTelHandler::answered()
{
    m_answered = true;
    const QString desktopId = QString::fromLocal8Bit(m_query->readAllStandardOutput()).trimmed();
    // A crash, a non-zero exit or empty output all mean no tel: handler, and m_handler goes back
    // to its default of none.
    if (m_query->exitStatus() != QProcess::NormalExit || m_query->exitCode() != 0 || desktopId.isEmpty()) {
        m_handler = {};
        return;
    }
    m_handler = {true, applicationName(desktopId)};
}

QString DesktopTelHandler::applicationName(const QString& desktopId)
{
    QString fallback = desktopId;
    if (fallback.endsWith(QLatin1String(".desktop"))) {
        // Eight is the length of ".desktop", so an id "dialer.desktop" falls back to "dialer".
        fallback.chop(8);
    }
    // locate gives an empty path when no applications folder holds the entry, and then the
    // fallback is returned.
    QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
    if (entry.fileName().isEmpty() || !entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return fallback;
    }
    bool inEntry = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        // Each section header switches inEntry, so only a Name= line under [Desktop Entry] counts,
        // and the first one wins; localised keys such as "Name[de]=" do not start with "Name=" and
        // are passed over.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QLatin1String("Name="))) {
            const QString name = line.mid(5).trimmed();
            return name.isEmpty() ? fallback : name;
        }
    }
    return fallback;
}

} // namespace platform
