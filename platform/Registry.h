#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Our stand-in for the Windows registry: keys and typed values under the
// three roots, kept in one text file in the registry export format REGEDIT4
// (see platform/RegistryFile.h), so that settings carry to and from a
// Windows machine with its registry editor.
//
// The file is $ZVM97_REGISTRY when that is set, otherwise
// ${XDG_CONFIG_HOME:-$HOME/.config}/zvm97/registry.reg. Its texts are
// Windows-1252, as regedit writes such a file. Nothing written is lost:
// every change re-reads the file under a lock (so two programs writing at
// once keep each other's values) and replaces it atomically. A file that
// cannot be read, is not a REGEDIT4 file or is read-only is reported and
// never rewritten.
namespace platform {

enum class RegistryRoot {
    HKEY_CURRENT_USER,
    HKEY_USERS,
    HKEY_LOCAL_MACHINE,
};

// What every registry operation raises on failure. The message begins with
// the registry's own text ("Failed to get data for 'Language'"); when the
// settings file itself is at fault, a second line tells why.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings file this program uses, from the environment.
std::string registryFilePath();

// The registry accessor: a selected root and at most one open ("current")
// key, with the operations of the Windows TRegistry class that this program
// relies on. A key path that begins with "\" starts at the root; any other
// path is taken below the current key when one is open, else below the root.
// Key and value names are compared without regard to case.
class TRegistry {
public:
    // The accessor of the program's settings file, registryFilePath().
    TRegistry();
    explicit TRegistry(std::string storePath);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    const std::string& storePath() const { return m_storePath; }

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

private:
    std::optional<std::string> resolve(const QString& key) const;
    std::string currentKeyPath() const;

    std::string m_storePath;
    RegistryRoot m_root = RegistryRoot::HKEY_CURRENT_USER;
    std::optional<std::string> m_current; // Windows-1252, below the root
};

} // namespace platform
