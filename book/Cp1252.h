#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 code page, both ways, for the contact file's texts.
// Every byte has a Unicode character: the five bytes the code page leaves
// undefined map to the C1 control characters of the same value, as Windows
// does, so that any file decodes and encodes back to the same bytes.
namespace book::cp1252 {

// Bytes 0x80 to 0x9F; every other byte is the Unicode character of the same value.
inline constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

inline char16_t toUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The byte for a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> fromUnicode(char32_t ch);

bool canEncode(char32_t ch);

std::u16string decode(std::string_view bytes);

// Characters the code page cannot hold become `replacement`.
std::string encode(std::u16string_view text, char replacement = '?');

} // namespace book::cp1252
