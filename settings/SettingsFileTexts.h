#pragma once

#include <QString>

namespace settings {
class RegistryError;
}

// What the windows say about the settings file, in the language `language`
// (1 French, else English).
namespace settings {

// A registry error as the user reads it: the registry's own text, then, when
// the settings file was at fault, why, in the language.
QString registryErrorText(const settings::RegistryError& error, int language);

// The first line of the Options dialog's message when its Save failed.
QString settingsNotSavedText(int language);

} // namespace settings
