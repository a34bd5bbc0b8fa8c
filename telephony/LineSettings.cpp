// The telephony lines as the settings store keeps them.
#include "settings/Registry.h"
#include "telephony/LineConfiguration.h"

namespace telephony {

std::vector<LineDescription> readConfiguredLines()
{
    settings::Registry registry;
    registry.setRootKey(settings::RegistryRoot::HKEY_LOCAL_MACHINE);
    std::vector<LineDescription> lines;
    for (int number = 0;; ++number) {
        if (!registry.OpenKey(QStringLiteral("\\SOFTWARE\\Telephony\\Lines\\%1").arg(number), false)) {
            break;
        }
        LineDescription line;
        line.provider = registry.ReadString(QStringLiteral("Provider"));
        line.device = registry.ReadString(QStringLiteral("Device"));
        line.init = registry.ReadString(QStringLiteral("Init"));
        line.program = registry.ReadString(QStringLiteral("Program"));
        // A missing value gives the program the number alone; an empty one, nothing.
        if (registry.ValueExists(QStringLiteral("Arguments"))) {
            line.arguments = registry.ReadString(QStringLiteral("Arguments"));
            if (line.arguments.isNull()) {
                line.arguments = QLatin1String("");
            }
        }
        registry.CloseKey();
        lines.push_back(line);
    }
    return lines;
}

} // namespace telephony
