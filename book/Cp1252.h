#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 code page, both ways, for the contact file's texts.
// Every byte has a Unicode character: the five bytes the code page leaves
// undefined map to the C1 control characters of the same value, as Windows
// does, so that any file decodes and encodes back to the same bytes.
namespace book::cp1252 {

char16_t toUnicode(unsigned char byte);

// The byte for a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> fromUnicode(char32_t ch);

bool canEncode(char32_t ch);

std::u16string decode(std::string_view bytes);

// Characters the code page cannot hold become `replacement`.
std::string encode(std::u16string_view text, char replacement = '?');

} // namespace book::cp1252
