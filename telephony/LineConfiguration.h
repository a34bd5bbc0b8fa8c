#pragma once

#include "telephony/Telephony.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace telephony {

class DesktopTelHandler;

// One configured line device, as the settings store describes it.
struct LineDescription {
    QString provider;  // "handoff", "modem" or "command"
    QString device;    // modem: the serial port
    QString init;      // modem: an AT command sent before dialling, optional
    QString program;   // command: the program to run
    QString arguments; // command: its arguments, "%N" standing for the number
};

// The lines configured in the settings store, one key per line under
// HKEY_LOCAL_MACHINE\SOFTWARE\Telephony\Lines, numbered "0", "1", ... without
// a gap: the string "Provider" and that provider's values ("Device" and
// "Init" for a modem, "Program" and "Arguments" for a command). Raises the
// store's RegistryError.
std::vector<LineDescription> readConfiguredLines();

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
// none, the desktop hand-off alone when the desktop is known to have a tel:
// program (asked before the desktop has said, it is given a moment to).
class ConfiguredLines : public LineDirectory {
public:
    using ReadLines = std::function<std::vector<LineDescription>()>;
    using AskDesktop = std::function<TelHandler()>;

    // The lines of the settings store and the desktop's own answer.
    ConfiguredLines();
    ConfiguredLines(ReadLines readLines, AskDesktop askDesktop);
    ~ConfiguredLines() override;

    std::vector<LineDevice> lineDevices() override;

private:
    ReadLines m_readLines;
    AskDesktop m_askDesktop;
    std::unique_ptr<DesktopTelHandler> m_desktop;
};

} // namespace telephony
