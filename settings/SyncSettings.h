#pragma once

#include <QString>

#include <vector>

namespace settings {

class RegistryComponent;
struct RegistryValue;

// The sync account and when to sync, as the settings file keeps them: never
// the password, which lives in the desktop's keyring.
struct SyncSettings {
    QString server; // the address as the user typed it
    QString user;
    QString addressBook;   // the chosen address book's own address; empty: no account
    QString certificate;   // the SHA-256 fingerprint of an untrusted certificate the user accepted
    bool periodic = false; // sync at start and every `minutes` while the window is open
    int minutes = 15;

    bool hasAccount() const { return !addressBook.isEmpty() && !user.isEmpty(); }
    bool operator==(const SyncSettings&) const = default;
};

inline constexpr int kMinSyncMinutes = 1;
inline constexpr int kMaxSyncMinutes = 24 * 60;

// Reads the values under the program's key (`registry` set to it); a value
// the file lacks keeps its default. Raises settings::RegistryError.
SyncSettings readSyncSettings(RegistryComponent& registry);
// The values that hold them, for a replacement of the file with others.
std::vector<RegistryValue> syncSettingsValues(const SyncSettings& sync);
// Writes them all in one replacement of the file. Raises settings::RegistryError.
void writeSyncSettings(RegistryComponent& registry, const SyncSettings& sync);

} // namespace settings
