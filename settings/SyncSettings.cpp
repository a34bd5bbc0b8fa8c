/*
 * Maps the sync account and its schedule to named values of the settings registry and back.
 * Reading starts from a default SyncSettings and overwrites only the values the registry holds.
 * Writing hands the whole list from syncSettingsValues to the registry in one call. Both
 * readSyncSettings and writeSyncSettings make the component active for the call, and a scope guard
 * puts back its earlier state on every exit.
 */
#include "settings/SyncSettings.h"

#include "settings/Registry.h"
#include "settings/RegistryComponent.h"

#include <QScopeGuard>

#include <algorithm>

namespace settings {
namespace {

const QString kServer = QStringLiteral("SyncServer");
const QString kUser = QStringLiteral("SyncUser");
const QString kAddressBook = QStringLiteral("SyncAddressBook");
const QString kCertificate = QStringLiteral("SyncCertificate");
const QString kPeriodic = QStringLiteral("SyncPeriodic");
const QString kMinutes = QStringLiteral("SyncMinutes");

} // namespace

SyncSettings readSyncSettings(RegistryComponent& registry)
{
    SyncSettings sync;
    const bool wasActive = registry.Active();
    registry.setActive(true);
    // The guard restores the earlier active state even when a read throws settings::RegistryError,
    // so a registry that was inactive before the call is inactive again after it.
    const auto close = qScopeGuard([&registry, wasActive] { registry.setActive(wasActive); });
    // Only present values overwrite, so an absent one keeps the struct's default, such as an empty
    // server.
    auto readString = [&registry](const QString& name, QString& value) {
        if (registry.ValueExists(name)) {
            value = registry.ReadString(name);
        }
    };
    readString(kServer, sync.server);
    readString(kUser, sync.user);
    readString(kAddressBook, sync.addressBook);
    readString(kCertificate, sync.certificate);
    if (registry.ValueExists(kPeriodic)) {
        sync.periodic = registry.ReadBool(kPeriodic);
    }
    if (registry.ValueExists(kMinutes)) {
        // A stored value out of range is pulled into it rather than refused: 0 becomes 1 and 5000
        // becomes 1440.
        sync.minutes = std::clamp(registry.ReadInteger(kMinutes), kMinSyncMinutes, kMaxSyncMinutes);
    }
    return sync;
}

std::vector<RegistryValue> syncSettingsValues(const SyncSettings& sync)
{
    // The flag is stored as a 32-bit 1 or 0, which readSyncSettings reads back with ReadBool, and
    // the minutes as a 32-bit integer, under the same names the reader looks for.
    return {
        RegistryValue{kServer, sync.server},
        RegistryValue{kUser, sync.user},
        RegistryValue{kAddressBook, sync.addressBook},
        RegistryValue{kCertificate, sync.certificate},
        RegistryValue{kPeriodic, std::int32_t{sync.periodic ? 1 : 0}},
        RegistryValue{kMinutes, std::int32_t{sync.minutes}},
    };
}

void writeSyncSettings(RegistryComponent& registry, const SyncSettings& sync)
{
    const bool wasActive = registry.Active();
    registry.setActive(true);
    const auto close = qScopeGuard([&registry, wasActive] { registry.setActive(wasActive); });
    registry.WriteValues(syncSettingsValues(sync));
}

} // namespace settings
