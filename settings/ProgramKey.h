#pragma once

#include "settings/RegistryComponent.h"

namespace settings {

// Sets a settings component to the address book's own key,
// HKEY_LOCAL_MACHINE\SOFTWARE\Zembrin Softwares\Zembrin Velmarindo 97\v1.0,
// inactive, as both windows that hold one set theirs.
inline void useProgramKey(RegistryComponent& component)
{
    component.setRootKey(rhMachine);
    component.setCompany(QStringLiteral("Zembrin Softwares"));
    component.setApplicationName(QStringLiteral("Zembrin Velmarindo 97"));
    component.setVersion(QStringLiteral("v1.0"));
    component.setRelativePath(QString());
    component.setActive(false);
}

} // namespace settings
