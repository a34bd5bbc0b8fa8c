#pragma once

#include "book/ContactRecord.h"

namespace settings {

// The header record's fields that hold the scrambled password and the
// scrambled protection flag ("1" on, anything else off).
inline constexpr book::Field kPasswordField = book::Field::Extra1;
inline constexpr book::Field kProtectionField = book::Field::Extra2;

} // namespace settings
