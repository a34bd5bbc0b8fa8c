#pragma once

#include "settings/RegistryStore.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// Our stand-in for the Windows registry: keys and typed values under the
// three roots, kept in one text file in the registry export format REGEDIT4
// (see settings/RegistryFile.h), so that settings carry to and from a
// Windows machine with its registry editor.
//
// The file is $ZVM97_REGISTRY when that is set, otherwise
// ${XDG_CONFIG_HOME:-$HOME/.config}/zvm97/registry.reg. Its texts are
// Windows-1252, as regedit writes such a file. Nothing written is lost:
// every change re-reads the file under a lock (so two programs writing at
// once keep each other's values) and replaces it atomically; reading needs
// no lock. A file that cannot be read, is not a regular file, is too large,
// is not a REGEDIT4 file, is read-only or belongs to another user is
// reported and never rewritten.
namespace settings {

enum class RegistryRoot {
    HKEY_CURRENT_USER,
    HKEY_USERS,
    HKEY_LOCAL_MACHINE,
};

// What every registry operation raises on failure. The message begins with
// the registry's own text ("Failed to get data for 'Language'"); when the
// settings file itself is at fault, a second line tells why.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    RegistryError(const std::string& text, regstore::StoreError cause);

    // What was wrong with the settings file, when that was the failure.
    const std::optional<regstore::StoreError>& cause() const { return m_cause; }

private:
    std::optional<regstore::StoreError> m_cause;
};

// One value of a batch that Registry::WriteValues stores.
struct RegistryValue {
    QString name;
    std::variant<std::int32_t, QString> data;
    // Stored only where the key holds no value of that name yet: a value
    // already there is left as it is.
    bool onlyWhenMissing = false;
};

// The settings file this program uses, from the environment.
std::string registryFilePath();

// The registry accessor: a selected root and at most one open ("current")
// key, with the operations of the Windows Registry class that this program
// relies on. A key path that begins with "\" starts at the root; any other
// path is taken below the current key when one is open, else below the root.
// Key and value names are compared without regard to case.
class Registry {
public:
    // The accessor of the program's settings file, registryFilePath().
    Registry();
    // The accessor of the file `storePath`, reached through `fs`.
    explicit Registry(std::string storePath, book::FileSystem& fs = book::FileSystem::real());
    virtual ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& storePath() const { return m_file.path(); }

    // How long a change waits for another program to let go of the
    // settings file's lock before it fails with "in use".
    void setLockWait(std::chrono::milliseconds wait) { m_file.setLockWait(wait); }

    RegistryRoot RootKey() const { return m_root; }
    // Later paths are taken under `root`; a different root closes the open key.
    void setRootKey(RegistryRoot root);

    // The open key's path below its root, without a leading "\"; empty when none.
    QString CurrentPath() const;
    bool hasCurrentKey() const { return m_current.has_value(); }

    // Makes every level of the key that does not exist yet; an existing key
    // is left as it is. Raises "Failed to create key %s".
    virtual void CreateKey(const QString& key);
    // Makes the key the current one, creating it first when `canCreate`.
    // False (and no current key) when the key does not exist and may not be
    // created, or its path is not a valid key path. A settings file that
    // cannot be read or written raises "Failed to open key %s" instead.
    virtual bool OpenKey(const QString& key, bool canCreate);
    virtual void CloseKey();

    // True when the current key holds the value; false when it doesn't or
    // when no key is current.
    virtual bool ValueExists(const QString& name) const;
    // Raises "Failed to get data for '%s'" for a missing value or data longer
    // than 4 bytes, "Invalid data type for '%s'" for a value that is not a
    // 32-bit integer.
    virtual std::int32_t ReadInteger(const QString& name) const;
    // The text up to its first zero character; empty for a missing or empty
    // value. Raises "Invalid data type for '%s'" for a value that is neither
    // a string nor an expandable string.
    virtual QString ReadString(const QString& name) const;
    // Both raise "Failed to set data for '%s'", also for a text the file's code
    // page cannot hold. A text is stored up to its first zero character.
    virtual void WriteInteger(const QString& name, std::int32_t value);
    virtual void WriteString(const QString& name, const QString& value);
    // Stores every value under the current key in one replacement of the
    // file: the file then holds all of them, or, after a failure, none.
    // Raises "Failed to set data for '%s'" naming the value that cannot be
    // stored, or the first value when the settings file is at fault.
    virtual void WriteValues(const std::vector<RegistryValue>& values);

private:
    std::optional<std::string> resolve(const QString& key) const;
    std::string currentKeyPath() const;
    // The settings file's contents, for `failure` (the registry's text) to
    // report when it cannot be read.
    const regedit4::Document& document(const std::string& failure) const;

    mutable regstore::SettingsFile m_file;
    RegistryRoot m_root = RegistryRoot::HKEY_CURRENT_USER;
    std::optional<std::string> m_current; // Windows-1252, below the root
};

} // namespace settings
