#pragma once

#include <QString>

namespace settings {
class RegistryError;
}

// What the windows say about the settings file, in the user's language.
namespace settings {

// A registry error as the user reads it: the registry's own text, then, when
// the settings file was at fault, why.
QString registryErrorText(const settings::RegistryError& error);

// The first line of the Options dialog's message when its Save failed.
QString settingsNotSavedText();

} // namespace settings
