#include "settings/RegistryComponent.h"

#include "settings/Registry.h"

namespace settings {

namespace {

platform::RegistryRoot rootOf(TRegistryHive hive)
{
    switch (hive) {
    case rhAllUsers:
        return platform::RegistryRoot::HKEY_USERS;
    case rhMachine:
        return platform::RegistryRoot::HKEY_LOCAL_MACHINE;
    case rhCurrentUser:
        break;
    }
    return platform::RegistryRoot::HKEY_CURRENT_USER;
}

} // namespace

TRegApp::TRegApp(QObject* owner) : TRegApp(owner, std::make_unique<platform::TRegistry>()) {}

TRegApp::TRegApp(QObject* owner, std::unique_ptr<platform::TRegistry> accessor)
    : QObject(owner), m_active(false), m_rootKey(rhCurrentUser), m_company(QStringLiteral("My Company")),
      m_applicationName(QStringLiteral("My Application")), m_version(QStringLiteral("v1.0a")),
      m_registry(std::move(accessor))
{
}

TRegApp::~TRegApp()
{
    if (m_active) {
        setActive(false);
    }
}

QString TRegApp::KeyPath() const
{
    QString path;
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

void TRegApp::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    if (active) {
        m_registry->setRootKey(rootOf(m_rootKey));
        const QString path = KeyPath();
        m_registry->CreateKey(path);
        // When this open fails the component is active without a key: reads
        // and writes then fail on their own.
        m_registry->OpenKey(path, true);
    } else {
        m_registry->CloseKey();
    }
    m_active = active;
}

template <typename T> void TRegApp::setPathProperty(T& field, const T& value)
{
    if (value == field) {
        return;
    }
    if (m_active) {
        setActive(false);
        field = value;
        setActive(true);
    } else {
        field = value;
    }
}

void TRegApp::setRootKey(TRegistryHive rootKey)
{
    setPathProperty(m_rootKey, rootKey);
}

void TRegApp::setCompany(const QString& company)
{
    setPathProperty(m_company, company);
}

void TRegApp::setApplicationName(const QString& applicationName)
{
    setPathProperty(m_applicationName, applicationName);
}

void TRegApp::setVersion(const QString& version)
{
    setPathProperty(m_version, version);
}

void TRegApp::setRelativePath(const QString& relativePath)
{
    setPathProperty(m_relativePath, relativePath);
}

// Nothing guards the access: when it raises, the key stays open and the
// component active until the next deactivation.
template <typename Access> auto TRegApp::withKey(Access access)
{
    const bool wasActive = m_active;
    if (!wasActive) {
        setActive(true);
    }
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

bool TRegApp::ValueExists(const QString& name)
{
    return withKey([&name](platform::TRegistry& r) { return r.ValueExists(name); });
}

bool TRegApp::ReadBool(const QString& name)
{
    return ReadInteger(name) != 0;
}

std::int32_t TRegApp::ReadInteger(const QString& name)
{
    return withKey([&name](platform::TRegistry& r) { return r.ReadInteger(name); });
}

QString TRegApp::ReadString(const QString& name)
{
    return withKey([&name](platform::TRegistry& r) { return r.ReadString(name); });
}

void TRegApp::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TRegApp::WriteInteger(const QString& name, std::int32_t value)
{
    withKey([&](platform::TRegistry& r) { r.WriteInteger(name, value); });
}

void TRegApp::WriteString(const QString& name, const QString& value)
{
    withKey([&](platform::TRegistry& r) { r.WriteString(name, value); });
}

void TRegApp::WriteValues(const std::vector<platform::RegistryValue>& values)
{
    withKey([&](platform::TRegistry& r) { r.WriteValues(values); });
}

TRegAppDefaultUserConfig::TRegAppDefaultUserConfig(QObject* owner)
    : TRegAppDefaultUserConfig(owner, std::make_unique<platform::TRegistry>())
{
}

TRegAppDefaultUserConfig::TRegAppDefaultUserConfig(QObject* owner,
                                                   std::unique_ptr<platform::TRegistry> accessor)
    : TRegApp(owner, std::move(accessor))
{
    setRootKey(rhAllUsers);
}

} // namespace settings
