#pragma once

#include "book/ContactBook.h"
#include "book/ContactRecord.h"
#include "settings/ProgramSettings.h"

namespace settings {

class TfrmPasswordDlg;

// The header record's fields that hold the scrambled password and the
// scrambled protection flag ("1" on, anything else off).
inline constexpr book::Field kPasswordField = book::Field::Extra1;
inline constexpr book::Field kProtectionField = book::Field::Extra2;

// The check the book runs on its header record before reading any contact:
// it takes the password and the protection flag from the header, asks for
// the password when the book is protected, and admits the book unless the
// dialog was cancelled.
book::AccessCheck accessCheck(ProgramSettings& settings, TfrmPasswordDlg& dialog);

} // namespace settings
