#include "telephony/ProgramLine.h"

#include "telephony/DialableNumber.h"
#include "telephony/Telephony.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace telephony {

namespace {

// Runs in the child between fork and exec. The program leads a process
// group of its own, so that whatever it starts (a wrapper script's call tool
// in the background) can be ended with it. Every descriptor above the
// standard three is marked close-on-exec, so the program inherits none of
// this process's files, sockets or devices. (QProcess's own notification pipe
// is close-on-exec already and keeps working until the exec.)
void prepareChild()
{
    ::setpgid(0, 0);
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    rlimit limit{};
    int highest = 65536;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < 65536) {
        highest = static_cast<int>(limit.rlim_cur);
    }
    for (int fd = 3; fd < highest; ++fd) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

// Ends a program's process group, the program and everything it started:
// SIGTERM now, SIGKILL after the grace period to whatever is left, even when
// the program itself has ended by then.
void endProcessGroup(pid_t group, std::chrono::milliseconds grace)
{
    if (group <= 0) {
        return;
    }
    ::kill(-group, SIGTERM);
    QTimer::singleShot(grace, QCoreApplication::instance(), [group] { ::kill(-group, SIGKILL); });
}

// Ends a program that is no longer any line's, with its group; the process
// object goes once the program has.
void endInBackground(QProcess* process, pid_t group, std::chrono::milliseconds grace)
{
    process->disconnect();
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    endProcessGroup(group, grace);
}

} // namespace

ProgramLine::ProgramLine(QString program, QStringList arguments, std::chrono::milliseconds grace)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_grace(grace)
{
}

ProgramLine::~ProgramLine()
{
    close();
}

QStringList ProgramLine::splitArguments(const QString& line)
{
    return QProcess::splitCommand(line);
}

bool ProgramLine::open()
{
    if (m_program.isEmpty()) {
        return false;
    }
    if (m_program.contains(QLatin1Char('/'))) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(m_program).isEmpty();
}

void ProgramLine::close()
{
    letGo();
    endGroup();
}

void ProgramLine::endGroup()
{
    endProcessGroup(m_group, m_grace);
    m_group = 0;
}

void ProgramLine::letGo()
{
    if (!m_process) {
        return;
    }
    QProcess* process = m_process;
    m_process = nullptr;
    m_running = false;
    m_hangingUp = false;
    if (process->state() == QProcess::NotRunning) {
        process->disconnect();
        process->deleteLater();
        return;
    }
    endInBackground(process, m_group, m_grace);
    m_group = 0;
}

QString ProgramLine::appName() const
{
    return QFileInfo(m_program).fileName();
}

void ProgramLine::dial(const std::string& number)
{
    const std::optional<std::string> dialable = dialableNumber(number, DialMedium::Plain);
    if (!dialable) {
        emit dialReplied(LINEERR_INVALADDRESS);
        return;
    }
    if (m_process) {
        emit dialReplied(LINEERR_OPERATIONFAILED);
        return;
    }
    const QString digits = QString::fromLatin1(*dialable);
    QStringList arguments;
    for (const QString& argument : m_arguments) {
        arguments << QString(argument).replace(QLatin1String("%N"), digits);
    }

    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setChildProcessModifier(prepareChild);
    connect(m_process, &QProcess::started, this, &ProgramLine::started);
    connect(m_process, &QProcess::finished, this, &ProgramLine::finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart();
        }
    });
    m_hangingUp = false;
    m_running = false;
    m_group = 0;
    m_process->start();
    if (m_process && m_process->processId() > 0) {
        // The parent sets the group as well, so that it exists whenever a
        // hang-up comes, before the child has run or after it has exec'd.
        m_group = static_cast<pid_t>(m_process->processId());
        ::setpgid(m_group, m_group);
    }
}

void ProgramLine::started()
{
    if (m_hangingUp) {
        return;
    }
    m_running = true;
    emit dialReplied(0);
    emit callStateChanged(LINECALLSTATE_CONNECTED, 0);
}

void ProgramLine::failedToStart()
{
    const bool hangingUp = m_hangingUp;
    m_group = 0;
    letGo();
    if (hangingUp) {
        emit hungUp();
    } else {
        emit dialReplied(LINEERR_OPERATIONFAILED);
    }
}

void ProgramLine::finished()
{
    const bool hangingUp = m_hangingUp;
    const bool wasRunning = m_running;
    letGo();
    if (hangingUp) {
        emit hungUp();
    } else if (wasRunning) {
        // The far end hung up; the line waits for the drop.
        emit callStateChanged(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
    }
}

void ProgramLine::hangUp()
{
    if (!m_process) {
        // The program has ended by itself; what it started in the background goes now.
        endGroup();
        emit hungUp();
        return;
    }
    if (m_hangingUp) {
        return;
    }
    m_hangingUp = true;
    // The program's end answers the hang-up; its group goes with it.
    endGroup();
}

} // namespace telephony
