#pragma once

#include <string>
#include <string_view>
#include <vector>

// The backslash escapes of vCard text values.
namespace exchange {

// Undoes "\n" and "\N" (a line feed); a backslash before any other
// character is dropped and the character kept ("\\", "\,", "\;", and the
// "\"" and "\:" some exporters write), as liberal readers do. A backslash at
// the very end stays.
std::string unescapeText(std::string_view raw);

// Splits a raw value on each `separator` that no backslash escapes, leaving
// the pieces escaped.
std::vector<std::string_view> splitRaw(std::string_view raw, char separator);

// Splits a raw value on each `separator` that no backslash escapes, and
// unescapes every piece: ';' for the components of N, ADR and ORG, ',' for
// the values of CATEGORIES.
std::vector<std::string> splitValue(std::string_view raw, char separator);

// Escapes a text for a vCard value: backslash, comma, semicolon, and each line
// break (CR LF, CR or LF) as "\n".
std::string escapeText(std::string_view text);

} // namespace exchange
