#pragma once

#include "app/StartError.h"

#include <QString>

// The texts of the address book's start in English (language code anything
// but 1) and French (1): its command line's help and why it cannot start.
namespace app {

QString startErrorText(const StartError& error, int language);

// What `addressbook --help` prints.
QString usageText(int language);

} // namespace app
