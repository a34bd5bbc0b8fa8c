#pragma once

#include <string>
#include <string_view>
#include <vector>

// The backslash escapes of vCard text values.
namespace exchange {

// Undoes "\n" and "\N" (a line feed), "\\", "\,", "\;" and "\:". Any other
// backslash stays as it is, as older exporters write paths and the like
// without escaping them.
std::string unescapeText(std::string_view raw);

// Splits a raw value on each `separator` that no backslash escapes, and
// unescapes every piece: ';' for the components of N, ADR and ORG, ',' for
// the values of CATEGORIES.
std::vector<std::string> splitValue(std::string_view raw, char separator);

// Escapes a text for a vCard value: backslash, comma, semicolon, and each line
// break (CR LF, CR or LF) as "\n".
std::string escapeText(std::string_view text);

} // namespace exchange
