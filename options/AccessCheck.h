#pragma once

#include "book/ContactBook.h"
#include "settings/PasswordFields.h"
#include "settings/ProgramSettings.h"

namespace options {

class PasswordDialog;

// The check the book runs on its header record before reading any contact:
// it takes the password and the protection flag from the header, asks for
// the password when the book is protected, and admits the book unless the
// dialog was cancelled.
book::AccessCheck accessCheck(settings::ProgramSettings& settings, PasswordDialog& dialog);

} // namespace options
