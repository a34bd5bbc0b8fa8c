#pragma once

#include "book/IoError.h"

#include <QString>

namespace locale {

// A failed file operation in the user's language: the operation, the file
// and the system's own text for the error.
QString ioErrorText(const book::IoError& error);

} // namespace locale
