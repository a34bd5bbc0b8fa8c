/*
 * Each SimulatedLine records what it is asked in the shared SimulatedLines and, while open,
 * registers itself in m_open under its device index. A test reaches the live line through
 * SimulatedLines::line and scripts its replies there.
 */
#include "SimulatedLine.h"

SimulatedLine::SimulatedLine(SimulatedLines& exchange, std::size_t device)
    : m_exchange(exchange), m_device(device)
{
}

SimulatedLine::~SimulatedLine()
{
    // Clears the slot only if it still points at this line, so destroying an older line never
    // unregisters a newer one on the same device.
    if (m_exchange.m_open.size() > m_device && m_exchange.m_open[m_device] == this) {
        m_exchange.m_open[m_device] = nullptr;
    }
}

bool SimulatedLine::open()
{
    if (!m_exchange.devices.at(m_device).opens) {
        return false;
    }
    ++m_exchange.opened;
    // Grows the table just enough to reach index m_device: device 3 on an empty table makes it
    // four slots, the first three null.
    m_exchange.m_open.resize(std::max(m_exchange.m_open.size(), m_device + 1));
    m_exchange.m_open[m_device] = this;
    return true;
}

void SimulatedLine::close()
{
    ++m_exchange.closed;
    m_exchange.m_open[m_device] = nullptr;
}

void SimulatedLine::dial(const std::string& number)
{
    m_exchange.dialled.push_back(number);
}

void SimulatedLine::hangUp()
{
    ++m_exchange.hangUps;
    if (!m_exchange.holdHangUps) {
        emit hungUp();
    }
}

QString SimulatedLine::appName() const
{
    return m_exchange.devices.at(m_device).appName;
}

std::vector<telephony::LineDevice> SimulatedLines::lineDevices()
{
    std::vector<telephony::LineDevice> out;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        out.push_back({QStringLiteral("simulated %1").arg(i),
                       [this, i] { return std::make_unique<SimulatedLine>(*this, i); }});
    }
    return out;
}

SimulatedLine* SimulatedLines::line(std::size_t device) const
{
    return device < m_open.size() ? m_open[device] : nullptr;
}
