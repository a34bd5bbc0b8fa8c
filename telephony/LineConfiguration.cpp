/*
 * Turns line descriptions into named factories of line providers, and chooses which descriptions
 * apply to this computer. deviceFor matches the provider case-insensitively, ignoring surrounding
 * blanks, and each factory captures by value what it needs later. ConfiguredLines reads the
 * configured lines on every lineDevices() call. It asks the desktop only when a hand-off line
 * needs its program's name or when nothing is configured.
 */
#include "telephony/LineConfiguration.h"

#include "telephony/DesktopTelHandler.h"
#include "telephony/HandoffLine.h"
#include "telephony/ModemLine.h"
#include "telephony/ProgramLine.h"

#include <algorithm>

namespace telephony {

namespace {

// The device of a line whose provider is not known: it never opens.
class UnknownLine : public LineProvider {
public:
    bool open() override { return false; }
    void close() override {}
    void dial(const std::string&) override { emit dialReplied(LINEERR_OPERATIONFAILED); }
    void hangUp() override { emit hungUp(); }
};

LineDevice deviceFor(const LineDescription& line, const QString& handlerName)
{
    const QString provider = line.provider.trimmed().toLower();
    if (provider == QLatin1String("handoff")) {
        return {QStringLiteral("handoff"),
                [handlerName] { return std::make_unique<HandoffLine>(handlerName); }};
    }
    if (provider == QLatin1String("modem")) {
        return {QStringLiteral("modem ") + line.device,
                [device = line.device, init = line.init.toLocal8Bit()] {
                    return std::make_unique<ModemLine>(device, init);
                }};
    }
    if (provider == QLatin1String("command")) {
        // Without arguments of its own the program is given the number alone.
        const QStringList arguments = line.arguments.isNull() ? QStringList{QStringLiteral("%N")}
                                                              : ProgramLine::splitArguments(line.arguments);
        return {QStringLiteral("command ") + line.program, [program = line.program, arguments] {
                    return std::make_unique<ProgramLine>(program, arguments);
                }};
    }
    // The device keeps the provider name exactly as configured, so an unknown name stays visible
    // as typed.
    return {line.provider, [] { return std::make_unique<UnknownLine>(); }};
}

} // namespace

std::vector<LineDevice> lineDevicesFor(const std::vector<LineDescription>& lines, const QString& handlerName)
{
    std::vector<LineDevice> devices;
    devices.reserve(lines.size());
    for (const LineDescription& line : lines) {
        devices.push_back(deviceFor(line, handlerName));
    }
    return devices;
}

ConfiguredLines::ConfiguredLines()
    : m_readLines(readConfiguredLines),
      m_desktop(std::make_unique<DesktopTelHandler>(std::chrono::seconds(3)))
{
    m_askDesktop = [desktop = m_desktop.get()] { return desktop->handler(); };
}

ConfiguredLines::ConfiguredLines(ReadLines readLines, AskDesktop askDesktop)
    : m_readLines(std::move(readLines)), m_askDesktop(std::move(askDesktop))
{
}

ConfiguredLines::~ConfiguredLines() = default;

std::vector<LineDevice> ConfiguredLines::lineDevices()
{
    const std::vector<LineDescription> lines = m_readLines();
    if (!lines.empty()) {
        const bool handsOff = std::any_of(lines.begin(), lines.end(), [](const LineDescription& line) {
            return line.provider.trimmed().compare(QLatin1String("handoff"), Qt::CaseInsensitive) == 0;
        });
        // The desktop is asked, and possibly waited for, only when at least one line hands off.
        return lineDevicesFor(lines, handsOff ? m_askDesktop().name : QString());
    }
    const TelHandler handler = m_askDesktop();
    if (!handler.present) {
        return {};
    }
    // With nothing configured, a single hand-off line appears only when the desktop reports a tel:
    // program.
    return lineDevicesFor({LineDescription{QStringLiteral("handoff"), {}, {}, {}, {}}}, handler.name);
}

} // namespace telephony
