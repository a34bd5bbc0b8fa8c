#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace settings {
class Registry;
struct RegistryValue;
} // namespace settings

namespace settings {

// Which registry root a component's key hangs under.
enum RegistryHive : std::uint8_t {
    rhCurrentUser = 0, // HKEY_CURRENT_USER
    rhAllUsers = 1,    // HKEY_USERS, below the default user's profile ".DEFAULT\"
    rhMachine = 2,     // HKEY_LOCAL_MACHINE
};

// One registry key of the program's own, composed from its root, company,
// application name, version and an optional sub-path, with typed values
// under it. While inactive, each typed access opens the key for itself and
// closes it again; a caller making several accesses opens it once around
// them with setActive(true) ... setActive(false). Registry errors are not
// caught: they reach the caller as settings::RegistryError.
class RegistryComponent : public QObject {
    Q_OBJECT
public:
    explicit RegistryComponent(QObject* owner = nullptr);
    // With a registry accessor of the caller's choosing (another store file).
    RegistryComponent(QObject* owner, std::unique_ptr<settings::Registry> accessor);
    ~RegistryComponent() override;

    bool Active() const { return m_active; }
    // True opens the key (creating every missing level), false closes it.
    void setActive(bool active);

    RegistryHive RootKey() const { return m_rootKey; }
    const QString& Company() const { return m_company; }
    const QString& ApplicationName() const { return m_applicationName; }
    const QString& Version() const { return m_version; }
    const QString& RelativePath() const { return m_relativePath; }
    // A changed value reopens the key at once when the component is active.
    void setRootKey(RegistryHive rootKey);
    void setCompany(const QString& company);
    void setApplicationName(const QString& applicationName);
    void setVersion(const QString& version);
    void setRelativePath(const QString& relativePath);

    // The key's path below its root, e.g. SOFTWARE\Company\Application\v1.0.
    QString KeyPath() const;

    bool ValueExists(const QString& name);
    bool ReadBool(const QString& name);
    std::int32_t ReadInteger(const QString& name);
    QString ReadString(const QString& name);
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, std::int32_t value);
    void WriteString(const QString& name, const QString& value);
    // Several values in one replacement of the settings file: all or none.
    void WriteValues(const std::vector<settings::RegistryValue>& values);

    settings::Registry& registry() { return *m_registry; }

private:
    template <typename T> void setPathProperty(T& field, const T& value);
    // Runs `access` on the open key, opening and closing it around when inactive.
    template <typename Access> auto withKey(Access access);

    bool m_active = false;
    RegistryHive m_rootKey = rhCurrentUser;
    QString m_company;
    QString m_applicationName;
    QString m_version;
    QString m_relativePath;
    std::unique_ptr<settings::Registry> m_registry;
};

// The same component whose root starts at the default user's profile.
class DefaultUserRegistryComponent : public RegistryComponent {
    Q_OBJECT
public:
    explicit DefaultUserRegistryComponent(QObject* owner = nullptr);
    DefaultUserRegistryComponent(QObject* owner, std::unique_ptr<settings::Registry> accessor);
};

} // namespace settings
