/*
 * Opens a pseudo-terminal pair, hands out the slave's path as the device, and watches the master
 * with a QSocketNotifier. `readable` drains every byte waiting, logs it, and cuts the pending
 * buffer at each carriage return. Each cut-out command is echoed while echo is on, matched against
 * the scripted prefixes and answered. `unplug` closes both ends and is also run by the destructor.
 */
#include "FakeModem.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

FakeModem::FakeModem()
{
    char name[128] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    // The terminal is raw, so bytes pass through without line editing or echo of its own.
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_path = QString::fromLocal8Bit(name);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::readable);
}

FakeModem::~FakeModem()
{
    unplug();
}

void FakeModem::unplug()
{
    delete m_notifier;
    m_notifier = nullptr;
    // The guard lets `unplug` run again from the destructor without closing the descriptors twice.
    if (m_master >= 0) {
        ::close(m_master);
        ::close(m_slave);
    }
    m_master = -1;
    m_slave = -1;
}

void FakeModem::answer(const QByteArray& prefix, std::optional<QByteArray> result)
{
    m_answers.emplace_back(prefix, std::move(result));
}

void FakeModem::say(const QByteArray& text)
{
    const char* data = text.constData();
    qsizetype left = text.size();
    // Loops until every byte is written, advancing past partial writes and retrying on EINTR or
    // EAGAIN.
    while (left > 0) {
        const ssize_t written = ::write(m_master, data, static_cast<size_t>(left));
        if (written < 0 && errno != EINTR && errno != EAGAIN) {
            throw std::runtime_error("fake modem cannot write");
        }
        if (written > 0) {
            data += written;
            left -= written;
        }
    }
}

int FakeModem::unread() const
{
    // The terminal's input queue, which the line's descriptor and ours share.
    int queued = 0;
    // FIONREAD on the slave counts bytes the master wrote that the line has not read yet.
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &queued) != 0) {
        return 0;
    }
    return queued;
}

void FakeModem::readable()
{
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        // The master is non-blocking, so the loop ends once the terminal is drained.
        if (got <= 0) {
            break;
        }
        m_received.append(buffer, got);
        m_pending.append(buffer, got);
    }
    // Bytes after the last carriage return stay pending until the next read completes them.
    for (qsizetype end = m_pending.indexOf('\r'); end >= 0; end = m_pending.indexOf('\r')) {
        const QByteArray text = m_pending.left(end);
        m_pending.remove(0, end + 1);
        command(text);
    }
}

void FakeModem::command(const QByteArray& text)
{
    if (m_echo) {
        say(text + '\r');
    }
    // The command is echoed before "E0" is looked for, so "ATE0" itself is still echoed.
    if (text.contains("E0")) {
        m_echo = false;
    }
    std::optional<QByteArray> result = QByteArray("OK");
    // The loop never breaks, so the last matching rule wins. Example: with rules "AT"→"ERROR" and
    // then "ATDT"→"BUSY", "ATDT123" gets BUSY.
    for (const auto& [prefix, answer] : m_answers) {
        if (text.startsWith(prefix)) {
            result = answer;
        }
    }
    // A rule holding nullopt leaves the command unanswered.
    if (result) {
        say("\r\n" + *result + "\r\n");
    }
}
