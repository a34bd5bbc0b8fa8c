#pragma once

#include <QString>

#include <string>
#include <string_view>

// Between the contact file's Windows-1252 bytes and the window's Unicode.
namespace locale {

QString fromCp1252(std::string_view bytes);
// Characters the code page cannot hold become '?'; the edit fields never let
// such characters in, so this only matters for text from elsewhere.
std::string toCp1252(const QString& text);

} // namespace locale
