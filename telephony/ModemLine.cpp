/*
 * Drives a serial modem through one voice call as a stage machine. dial() checks the number and
 * the port, then sends ATZ. Each OK moves Reset to Setup (ATE0V1Q0X4), then to Init when an init
 * string is set, then to Dialing with ATDT. Output queues in m_output and drains as the port
 * accepts it, incoming bytes become lines through m_replies, and each line's result code advances
 * the stage while a timer bounds each stage. Endings run through requestFailed, disconnected,
 * finishHangUp or deviceLost, and each of these stops the timer before reporting.
 */
#include "telephony/ModemLine.h"

#include "telephony/DialableNumber.h"
#include "telephony/Telephony.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace telephony {

ModemLine::ModemLine(QString device, QByteArray init, Timeouts timeouts)
    : m_device(std::move(device)), m_init(std::move(init)), m_timeouts(timeouts)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ModemLine::timedOut);
}

ModemLine::~ModemLine()
{
    close();
}

bool ModemLine::open()
{
    // Opening an already open line keeps the existing descriptor.
    if (m_fd >= 0) {
        return true;
    }
    const QByteArray path = m_device.toLocal8Bit();
    // O_NONBLOCK: neither opening (no carrier yet) nor any read or write may wait.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    // HUPCL: closing the port drops DTR, which hangs up a call left behind.
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    // Hardware flow control is turned off, so writes do not depend on the CTS line.
    tio.c_cflag &= ~CRTSCTS;
    ::cfsetspeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // A freshly opened port starts as not lost, clearing a loss from before the last close.
    m_lost = false;
    // Both notifiers are children of this object and are deleted in close() before the descriptor
    // is closed.
    m_reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_reader->setEnabled(false); // read while a call needs the answers
    connect(m_reader, &QSocketNotifier::activated, this, &ModemLine::readable);
    m_writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_writer->setEnabled(false);
    connect(m_writer, &QSocketNotifier::activated, this, &ModemLine::writable);
    return true;
}

void ModemLine::close()
{
    m_timer.stop();
    if (m_fd < 0) {
        return;
    }
    delete m_reader;
    delete m_writer;
    m_reader = nullptr;
    m_writer = nullptr;
    // ATH is sent only while a call stage is active and the port still takes writes. The write's
    // result is ignored because the port closes next.
    if (m_stage != Stage::Idle && !m_lost) {
        // A last try; dropping DTR on close hangs up as well.
        const char hangUp[] = "ATH\r";
        [[maybe_unused]] const ssize_t ignored = ::write(m_fd, hangUp, sizeof hangUp - 1);
    }
    ::close(m_fd);
    m_fd = -1;
    m_stage = Stage::Idle;
    m_replies.clear();
    m_output.clear();
}

void ModemLine::dial(const std::string& number)
{
    const std::optional<std::string> dialable = dialableNumber(number, DialMedium::Modem);
    if (!dialable) {
        emit dialReplied(LINEERR_INVALADDRESS);
        return;
    }
    // A second dial during a call, or a dial on a closed or lost port, fails at once without
    // touching the modem.
    if (m_fd < 0 || m_lost || m_stage != Stage::Idle) {
        emit dialReplied(LINEERR_OPERATIONFAILED);
        return;
    }
    m_number = *dialable;
    // Whatever the modem said after the last call is stale now.
    ::tcflush(m_fd, TCIFLUSH);
    m_replies.clear();
    // ATZ resets the modem, and its OK starts the chain in lineReceived.
    send("ATZ", Stage::Reset, m_timeouts.command);
}

void ModemLine::hangUp()
{
    // With no call, or with a port that no longer answers, there is nothing to send, so the line
    // is reported free at once.
    if (m_stage == Stage::Idle || m_lost) {
        finishHangUp();
        return;
    }
    // ATH also breaks off a dial in progress: any character does.
    send("ATH", Stage::HangingUp, m_timeouts.command);
}

void ModemLine::finishHangUp()
{
    m_timer.stop();
    m_stage = Stage::Idle;
    listen(false);
    emit hungUp();
}

void ModemLine::send(const QByteArray& command, Stage next, std::chrono::milliseconds timeout)
{
    m_stage = next;
    listen(true);
    m_output += command;
    m_output += '\r';
    m_timer.start(timeout);
    flushOutput();
}

void ModemLine::startDialling()
{
    // The trailing ';' keeps the modem in command mode after dialling, as a voice call needs.
    send("ATDT" + QByteArray::fromStdString(m_number) + ';', Stage::Dialing, m_timeouts.dial);
    // send() can lose the device inside flushOutput, and deviceLost then moves the stage to Idle
    // and emits a failed reply. Dialling is therefore reported only if the stage held.
    if (m_stage == Stage::Dialing) {
        emit callStateChanged(LINECALLSTATE_DIALING, 0);
    }
}

void ModemLine::flushOutput()
{
    // A partial write leaves the rest queued. EAGAIN waits for the write notifier, while any other
    // error, or a zero-byte write, counts as losing the device.
    while (!m_output.isEmpty() && !m_lost) {
        const ssize_t written = ::write(m_fd, m_output.constData(), static_cast<size_t>(m_output.size()));
        if (written > 0) {
            m_output.remove(0, written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writer->setEnabled(true);
            return;
        } else {
            deviceLost();
            return;
        }
    }
    // m_writer is null while the port is closed.
    if (m_writer) {
        m_writer->setEnabled(false);
    }
}

void ModemLine::writable()
{
    flushOutput();
}

void ModemLine::readable()
{
    // A bounded share of the event loop each time, however fast the device sends.
    constexpr int kReadsAtOnce = 16;
    QList<QByteArray> lines;
    char buffer[256];
    // Only successful reads count toward the limit, and EINTR retries without counting.
    for (int reads = 0; reads < kReadsAtOnce;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            // Lines are gathered first and handled only after reading stops, so no handler runs in
            // the middle of reading the descriptor.
            lines += m_replies.take(buffer, got);
            ++reads;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        deviceLost(); // end of file or an error: the port is gone
        return;
    }
    for (const QByteArray& line : lines) {
        lineReceived(line);
    }
}

void ModemLine::listen(bool on)
{
    if (m_reader) {
        // A lost port does not listen again until it is reopened.
        m_reader->setEnabled(on && !m_lost);
    }
}

ModemLine::Result ModemLine::resultOf(const QByteArray& line)
{
    // Word answers (V1) and, until ATE0V1Q0X4 is through, digit answers (V0).
    // Anything else (the echo of a command, RING, information) is no result.
    static const struct {
        const char* word;
        const char* digit;
        Result result;
    } codes[] = {
        {"OK", "0", Result::Ok},
        {"CONNECT", "1", Result::Connect},
        {"NO CARRIER", "3", Result::NoCarrier},
        {"ERROR", "4", Result::Error},
        {"NO DIALTONE", "6", Result::NoDialtone},
        {"NO DIAL TONE", nullptr, Result::NoDialtone},
        {"BUSY", "7", Result::Busy},
        {"NO ANSWER", "8", Result::NoAnswer},
    };
    for (const auto& code : codes) {
        // Only whole lines match: "OK" does but "OKAY" does not, and "CONNECT 9600" is caught by
        // the prefix test below.
        if (line == code.word || (code.digit && line == code.digit)) {
            return code.result;
        }
    }
    if (line.startsWith("CONNECT ")) {
        return Result::Connect;
    }
    return Result::None;
}

void ModemLine::lineReceived(const QByteArray& line)
{
    const Result result = resultOf(line);
    if (result == Result::None) {
        return;
    }
    switch (m_stage) {
    case Stage::Idle:
    // Results that arrive with no call, or after a call ended, are ignored until hangUp or a new
    // dial.
    case Stage::Ended:
        return;
    case Stage::Reset:
    case Stage::Setup:
    case Stage::Init:
        // Any answer other than OK during preparation, such as ERROR to the init string, fails the
        // dial.
        if (result != Result::Ok) {
            requestFailed();
        } else if (m_stage == Stage::Reset) {
            send("ATE0V1Q0X4", Stage::Setup, m_timeouts.command);
        } else if (m_stage == Stage::Setup && !m_init.isEmpty()) {
            send(m_init, Stage::Init, m_timeouts.command);
        } else {
            startDialling();
        }
        return;
    case Stage::Dialing:
        switch (result) {
        // OK and CONNECT are both taken as the call being connected.
        case Result::Ok:
        case Result::Connect:
            m_timer.stop();
            m_stage = Stage::Talking;
            emit dialReplied(0);
            emit callStateChanged(LINECALLSTATE_CONNECTED, 0);
            return;
        // A busy line still counts as a placed call: dialReplied(0) comes first, then BUSY, then
        // the disconnect, since states may follow only a successful reply.
        case Result::Busy:
            emit dialReplied(0);
            emit callStateChanged(LINECALLSTATE_BUSY, 0);
            disconnected(LINEDISCONNECTMODE_BUSY);
            return;
        case Result::Error:
            requestFailed();
            return;
        // NO CARRIER, NO DIALTONE and NO ANSWER end the placed call normally rather than failing
        // the dial.
        default:
            emit dialReplied(0);
            disconnected(LINEDISCONNECTMODE_NORMAL);
            return;
        }
    case Stage::Talking:
        // Only NO CARRIER ends a connected call; other results in this stage are ignored.
        if (result == Result::NoCarrier) {
            disconnected(LINEDISCONNECTMODE_NORMAL);
        }
        return;
    case Stage::HangingUp:
        // Any result to ATH frees the line, ERROR included.
        finishHangUp();
        return;
    }
}

void ModemLine::timedOut()
{
    switch (m_stage) {
    case Stage::Reset:
    case Stage::Setup:
    case Stage::Init:
        requestFailed();
        return;
    case Stage::Dialing:
        // Nobody answered in time; hanging up breaks off the dial.
        emit dialReplied(0);
        disconnected(LINEDISCONNECTMODE_NORMAL);
        return;
    // No answer to ATH within the command timeout still frees the line.
    case Stage::HangingUp:
        finishHangUp();
        return;
    default:
        return;
    }
}

void ModemLine::requestFailed()
{
    m_timer.stop();
    // Pending output is dropped, so no queued command reaches the modem after the failure.
    m_output.clear();
    m_stage = Stage::Idle;
    listen(false);
    emit dialReplied(LINEERR_OPERATIONFAILED);
}

void ModemLine::disconnected(std::uint32_t mode)
{
    m_timer.stop();
    // Ended, not Idle: dial() refuses a new call until hangUp() sends ATH and returns the line to
    // Idle.
    m_stage = Stage::Ended;
    listen(false);
    emit callStateChanged(LINECALLSTATE_DISCONNECTED, mode);
}

void ModemLine::deviceLost()
{
    m_lost = true;
    m_output.clear();
    if (m_reader) {
        m_reader->setEnabled(false);
    }
    if (m_writer) {
        m_writer->setEnabled(false);
    }
    // The stage decides what the loss reports: a failed dial, a dropped call or a finished
    // hang-up. In Idle or Ended nothing is reported.
    switch (m_stage) {
    case Stage::Reset:
    case Stage::Setup:
    case Stage::Init:
    case Stage::Dialing:
        requestFailed();
        return;
    case Stage::Talking:
        disconnected(LINEDISCONNECTMODE_NORMAL);
        return;
    case Stage::HangingUp:
        finishHangUp();
        return;
    default:
        return;
    }
}

} // namespace telephony
