#pragma once

#include "telephony/LineProvider.h"
#include "telephony/ModemReplies.h"

#include <QByteArray>
#include <QTimer>

#include <chrono>

class QSocketNotifier;

namespace telephony {

// A Hayes modem on a serial port, for voice calls the user talks on the
// handset: "ATZ", "ATE0V1Q0X4", the configured init string, "ATDT<number>;"
// (the semicolon keeps it a voice call), "ATH" to hang up. The modem's
// answer to the dial command decides the call: OK (the number went out, the
// call is connected), BUSY, NO DIALTONE, NO ANSWER, NO CARRIER, or nothing
// before the dial time-out (disconnected), ERROR (the request failed).
// All I/O is non-blocking, driven by the event loop; the device is read only
// while a call waits for its answers, so a device that sends without end
// costs nothing once the call is over.
class ModemLine : public LineProvider {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds command{5000}; // ATZ, set-up, init, ATH
        std::chrono::milliseconds dial{60000};   // ATDT until the modem answers
    };

    // `device`: the serial port's path; `init`: an AT command sent after the
    // set-up, none when empty.
    ModemLine(QString device, QByteArray init, Timeouts timeouts);
    ModemLine(QString device, QByteArray init) : ModemLine(std::move(device), std::move(init), Timeouts{}) {}
    ~ModemLine() override;

    bool open() override;
    void close() override;
    void dial(const std::string& number) override;
    void hangUp() override;

private:
    enum class Stage { Idle, Reset, Setup, Init, Dialing, Talking, Ended, HangingUp };
    enum class Result { None, Ok, Error, Busy, NoDialtone, NoAnswer, NoCarrier, Connect };

    static Result resultOf(const QByteArray& line);
    void send(const QByteArray& command, Stage next, std::chrono::milliseconds timeout);
    void startDialling();
    // The line is idle again: the hang-up is told.
    void finishHangUp();
    void readable();
    // Reads the device's answers or leaves them: a line without a call reads nothing.
    void listen(bool on);
    void writable();
    void flushOutput();
    void lineReceived(const QByteArray& line);
    void timedOut();
    void deviceLost();
    void requestFailed();
    void disconnected(std::uint32_t mode);

    QString m_device;
    QByteArray m_init;
    Timeouts m_timeouts;
    int m_fd = -1;
    bool m_lost = false;
    QSocketNotifier* m_reader = nullptr;
    QSocketNotifier* m_writer = nullptr;
    QTimer m_timer;
    Stage m_stage = Stage::Idle;
    std::string m_number;
    ModemReplies m_replies;
    QByteArray m_output;
};

} // namespace telephony
