#pragma once

#include "platform/Telephony.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One configured line device, as the settings store describes it.
struct LineDescription {
    QString provider;  // "handoff", "modem" or "command"
    QString device;    // modem: the serial port
    QString init;      // modem: an AT command sent before dialling, optional
    QString program;   // command: the program to run
    QString arguments; // command: its arguments, "%N" standing for the number
};

// What the desktop says about the program that takes tel: links.
struct TelHandler {
    bool present = false;
    QString name; // its name for people, where known
};

// The line devices the descriptions make, in their order. A line of an
// unknown provider is a device that never opens. `handlerName` names the
// program behind hand-off lines.
std::vector<LineDevice> lineDevicesFor(const std::vector<LineDescription>& lines, const QString& handlerName);

// The line devices of this computer: the configured lines, or when there are
// none, the desktop hand-off alone when the desktop has a tel: program.
class ConfiguredLines : public LineDirectory {
public:
    using ReadLines = std::function<std::vector<LineDescription>()>;
    using AskDesktop = std::function<TelHandler()>;

    ConfiguredLines(ReadLines readLines, AskDesktop askDesktop);
    ~ConfiguredLines() override;

    std::vector<LineDevice> lineDevices() override;

private:
    ReadLines m_readLines;
    AskDesktop m_askDesktop;
};

} // namespace platform
