#pragma once

#include "app/StartError.h"

#include <QString>

// The texts of the address book's start in the user's language: its command
// line's help and why it cannot start.
namespace app {

QString startErrorText(const StartError& error);

// What `addressbook --help` prints.
QString usageText();

} // namespace app
