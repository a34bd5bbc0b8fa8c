/*
 * Implements a QObject that maps its root, company, application name, version and sub-path onto
 * one registry key, and forwards typed reads and writes to the Registry it owns. setActive(true)
 * selects the root, creates the composed key and opens it; setActive(false) closes the key. Every
 * typed access runs through withKey, which activates the component around the call when it was
 * inactive. Each path setter reopens the key while the component is active, so the open key
 * follows the properties. The destructor deactivates, which closes the key.
 */
#include "settings/RegistryComponent.h"

#include "settings/Registry.h"

namespace settings {

namespace {

// rhCurrentUser, and any value outside the enumeration, map to HKEY_CURRENT_USER.
settings::RegistryRoot rootOf(RegistryHive hive)
{
    switch (hive) {
    case rhAllUsers:
        return settings::RegistryRoot::HKEY_USERS;
    case rhMachine:
        return settings::RegistryRoot::HKEY_LOCAL_MACHINE;
    case rhCurrentUser:
        break;
    }
    return settings::RegistryRoot::HKEY_CURRENT_USER;
}

} // namespace

RegistryComponent::RegistryComponent(QObject* owner)
    : RegistryComponent(owner, std::make_unique<settings::Registry>())
{
}

// Until the setters change them, the key is SOFTWARE\My Company\My Application\v1.0a under
// HKEY_CURRENT_USER.
RegistryComponent::RegistryComponent(QObject* owner, std::unique_ptr<settings::Registry> accessor)
    : QObject(owner), m_active(false), m_rootKey(rhCurrentUser), m_company(QStringLiteral("My Company")),
      m_applicationName(QStringLiteral("My Application")), m_version(QStringLiteral("v1.0a")),
      m_registry(std::move(accessor))
{
}

RegistryComponent::~RegistryComponent()
{
    if (m_active) {
        setActive(false);
    }
}

QString RegistryComponent::KeyPath() const
{
    QString path;
    // With rhAllUsers, company "A", application "B", version "v1.0" and relative path "C", the
    // result is ".DEFAULT\SOFTWARE\A\B\v1.0\C". An empty company, application or version is
    // replaced by a fixed test name.
    if (m_rootKey == rhAllUsers) {
        path += QStringLiteral(".DEFAULT\\");
    }
    path += QStringLiteral("SOFTWARE\\");
    path += m_company.isEmpty() ? QStringLiteral("TESTCOMPANY\\") : m_company + QLatin1Char('\\');
    path += m_applicationName.isEmpty() ? QStringLiteral("TESTAPPLICATION\\")
                                        : m_applicationName + QLatin1Char('\\');
    path += m_version.isEmpty() ? QStringLiteral("1.0a") : m_version;
    if (!m_relativePath.isEmpty()) {
        path += QLatin1Char('\\') + m_relativePath;
    }
    return path;
}

void RegistryComponent::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    if (active) {
        // The root is set first, so that CreateKey and OpenKey resolve their path under it.
        m_registry->setRootKey(rootOf(m_rootKey));
        const QString path = KeyPath();
        // When CreateKey raises, m_active is not yet set, so the component stays inactive.
        m_registry->CreateKey(path);
        // When this open fails the component is active without a key: reads
        // and writes then fail on their own.
        m_registry->OpenKey(path, true);
    } else {
        m_registry->CloseKey();
    }
    m_active = active;
}

template <typename T> void RegistryComponent::setPathProperty(T& field, const T& value)
{
    // An unchanged value does nothing, which avoids needlessly closing and reopening the key.
    if (value == field) {
        return;
    }
    // The key is closed before the field changes and reopened from the new field. When reopening
    // raises, the component is left inactive but holding the new value.
    if (m_active) {
        setActive(false);
        field = value;
        setActive(true);
    } else {
        field = value;
    }
}

void RegistryComponent::setRootKey(RegistryHive rootKey)
{
    setPathProperty(m_rootKey, rootKey);
}

void RegistryComponent::setCompany(const QString& company)
{
    setPathProperty(m_company, company);
}

void RegistryComponent::setApplicationName(const QString& applicationName)
{
    setPathProperty(m_applicationName, applicationName);
}

void RegistryComponent::setVersion(const QString& version)
{
    setPathProperty(m_version, version);
}

void RegistryComponent::setRelativePath(const QString& relativePath)
{
    setPathProperty(m_relativePath, relativePath);
}

// Nothing guards the access: when it raises, the key stays open and the
// component active until the next deactivation.
template <typename Access> auto RegistryComponent::withKey(Access access)
{
    const bool wasActive = m_active;
    if (!wasActive) {
        setActive(true);
    }
    // if constexpr separates accesses that return nothing from those that return a value. For the
    // latter, the result is kept while the key is closed again.
    if constexpr (std::is_void_v<decltype(access(*m_registry))>) {
        access(*m_registry);
        if (!wasActive) {
            setActive(false);
        }
    } else {
        auto result = access(*m_registry);
        if (!wasActive) {
            setActive(false);
        }
        return result;
    }
}

bool RegistryComponent::ValueExists(const QString& name)
{
    return withKey([&name](settings::Registry& r) { return r.ValueExists(name); });
}

bool RegistryComponent::ReadBool(const QString& name)
{
    // Any non-zero integer reads as true; a missing value raises, just as ReadInteger does.
    return ReadInteger(name) != 0;
}

std::int32_t RegistryComponent::ReadInteger(const QString& name)
{
    return withKey([&name](settings::Registry& r) { return r.ReadInteger(name); });
}

QString RegistryComponent::ReadString(const QString& name)
{
    return withKey([&name](settings::Registry& r) { return r.ReadString(name); });
}

void RegistryComponent::WriteBool(const QString& name, bool value)
{
    // Stored as a dword holding 1 or 0.
    WriteInteger(name, value ? 1 : 0);
}

void RegistryComponent::WriteInteger(const QString& name, std::int32_t value)
{
    withKey([&](settings::Registry& r) { r.WriteInteger(name, value); });
}

void RegistryComponent::WriteString(const QString& name, const QString& value)
{
    withKey([&](settings::Registry& r) { r.WriteString(name, value); });
}

void RegistryComponent::WriteValues(const std::vector<settings::RegistryValue>& values)
{
    withKey([&](settings::Registry& r) { r.WriteValues(values); });
}

DefaultUserRegistryComponent::DefaultUserRegistryComponent(QObject* owner)
    : DefaultUserRegistryComponent(owner, std::make_unique<settings::Registry>())
{
}

DefaultUserRegistryComponent::DefaultUserRegistryComponent(QObject* owner,
                                                           std::unique_ptr<settings::Registry> accessor)
    : RegistryComponent(owner, std::move(accessor))
{
    // The component is inactive at this point, so this only changes the field and opens nothing.
    setRootKey(rhAllUsers);
}

} // namespace settings
