#pragma once

#include <string>
#include <string_view>

namespace exchange {

// A vCard value's bytes in the character set its CHARSET parameter names, as
// UTF-8. Without a charset the value is UTF-8; bytes that are not valid UTF-8
// are read as Windows-1252, the code page older exporters write without
// saying so. ISO-8859-1 is read as Windows-1252 too, of which it is a subset
// in every printable character. Other charsets go through iconv; one that
// iconv does not know is treated like a missing one.
std::string decodeCharset(std::string_view bytes, std::string_view charset);

} // namespace exchange
