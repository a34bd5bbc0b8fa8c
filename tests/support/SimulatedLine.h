#pragma once

#include "telephony/Telephony.h"

#include <string>
#include <vector>

class SimulatedLines;

// A line device scripted by the test: it records what it is asked and reports
// only what the test tells it to, as a real provider would from the event loop.
class SimulatedLine : public telephony::LineProvider {
    Q_OBJECT
public:
    SimulatedLine(SimulatedLines& exchange, std::size_t device);
    ~SimulatedLine() override;

    bool open() override;
    void close() override;
    void dial(const std::string& number) override;
    void hangUp() override;
    QString appName() const override;

    // What the test has the line report.
    void reply(std::int32_t result) { emit dialReplied(result); }
    void state(std::uint32_t callState, std::uint32_t mode = 0) { emit callStateChanged(callState, mode); }
    void finishHangUp() { emit hungUp(); }

private:
    SimulatedLines& m_exchange;
    std::size_t m_device;
};

// One device of SimulatedLines: whether it opens, and the name of the
// program behind its calls.
struct SimulatedDevice {
    bool opens = true;
    QString appName;
};

// The line devices of a test, in order, and everything their lines were asked.
class SimulatedLines : public telephony::LineDirectory {
public:
    using Device = SimulatedDevice;

    explicit SimulatedLines(std::vector<Device> devices = {Device{}}) : devices(std::move(devices)) {}

    std::vector<telephony::LineDevice> lineDevices() override;

    // The line open on `device` now, or null.
    SimulatedLine* line(std::size_t device = 0) const;

    std::vector<Device> devices;
    // A hang-up is answered at once unless the test holds it and calls
    // finishHangUp itself.
    bool holdHangUps = false;
    std::vector<std::string> dialled;
    int hangUps = 0;
    int opened = 0;
    int closed = 0;

private:
    friend class SimulatedLine;
    std::vector<SimulatedLine*> m_open;
};
