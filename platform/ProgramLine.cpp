/*
 * A line device that dials by running a configured program, with the number put in place of %N in
 * its arguments. open() only checks that the program can be found. dial() starts the program: its
 * start counts as the call connected, and its exit as the far end hanging up. hangUp() terminates
 * the program, kills it after the grace period, and emits hungUp once it has ended. letGo() takes
 * the process away from the line and leaves a running one to end in the background, so the line is
 * free again at once.
 */
#include "platform/ProgramLine.h"

#include "platform/DialableNumber.h"
#include "platform/Telephony.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// Runs in the child between fork and exec: every descriptor above the
// standard three is marked close-on-exec, so the program inherits none of
// this process's files, sockets or devices. (QProcess's own notification pipe
// is close-on-exec already and keeps working until the exec.)
void closeUnrelatedDescriptors()
{
    // close_range marks the whole range in one call; where it fails, each descriptor up to the
    // open-file limit, capped at 65536, is marked one by one.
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

// Ends a program that is no longer any line's: SIGTERM, SIGKILL after the
// grace period; the process object goes once the program has.
void endInBackground(QProcess* process, std::chrono::milliseconds grace)
{
    // Its signals are cut first, so the line hears nothing more from it. Parented to the
    // application, it outlives the line and deletes itself when finished. The kill timer is tied
    // to it, so the timer does nothing once the process is gone.
    process->disconnect();
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->terminate();
    QTimer::singleShot(grace, process, &QProcess::kill);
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
    // A name with a slash is checked as the path given; a bare name is looked up in PATH.
    if (m_program.contains(QLatin1Char('/'))) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(m_program).isEmpty();
}

void ProgramLine::close()
{
    letGo();
}

void ProgramLine::letGo()
{
    if (!m_process) {
        return;
    }
    // The line forgets the process and clears both flags first, so a new dial can start at once.
    QProcess* process = m_process;
    m_process = nullptr;
    m_running = false;
    m_hangingUp = false;
    // A process that has ended is deleted later rather than at once, because letGo also runs from
    // inside that process's own finished and error signals.
    if (process->state() == QProcess::NotRunning) {
        process->disconnect();
        process->deleteLater();
        return;
    }
    endInBackground(process, m_grace);
}

QString ProgramLine::appName() const
{
    return QFileInfo(m_program).fileName();
}

void ProgramLine::dial(const std::string& number)
{
    // A number that cannot be made dialable is refused before anything is started.
    const std::optional<std::string> dialable = dialableNumber(number, DialMedium::Plain);
    if (!dialable) {
        emit dialReplied(LINEERR_INVALADDRESS);
        return;
    }
    // One call at a time: while a program is still held, another dial fails.
    if (m_process) {
        emit dialReplied(LINEERR_OPERATIONFAILED);
        return;
    }
    const QString digits = QString::fromLatin1(*dialable);
    QStringList arguments;
    for (const QString& argument : m_arguments) {
        // Every %N in every argument becomes the digits; the arguments go to the program as a
        // list, not through a shell.
        arguments << QString(argument).replace(QLatin1String("%N"), digits);
    }

    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // The program's output goes to this process's own output, and its input is the null device.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setChildProcessModifier(closeUnrelatedDescriptors);
    connect(m_process, &QProcess::started, this, &ProgramLine::started);
    connect(m_process, &QProcess::finished, this, &ProgramLine::finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart();
        }
    });
    // started() sets m_running, and finished() reads it to tell a connected call's end from a
    // program that never connected.
    m_hangingUp = false;
    m_running = false;
    m_process->start();
}

void ProgramLine::started()
{
    // A hang-up asked for before the program started leaves the call unconnected; the program's
    // end then reports hungUp.
    if (m_hangingUp) {
        return;
    }
    m_running = true;
    emit dialReplied(0);
    emit callStateChanged(LINECALLSTATE_CONNECTED, 0);
}

void ProgramLine::failedToStart()
{
    // The flag is read before letGo clears it.
    const bool hangingUp = m_hangingUp;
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
    // Without a process there is nothing to end, so hungUp comes at once; a repeated hangUp during
    // a hang-up does nothing.
    if (!m_process || m_hangingUp) {
        if (!m_process) {
            emit hungUp();
        }
        return;
    }
    m_hangingUp = true;
    m_process->terminate();
    // If the program ends within the grace period, finished() deletes the process and the kill
    // timer tied to it never fires.
    QTimer::singleShot(m_grace, m_process, &QProcess::kill);
}

} // namespace platform
