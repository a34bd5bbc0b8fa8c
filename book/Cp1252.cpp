/*
 * Maps between Unicode and the code page one byte per character: bytes 0x80 to 0x9F go through
 * kHighControls, and every other byte is its own code point.
 */
#include "book/Cp1252.h"

namespace book::cp1252 {

std::optional<unsigned char> fromUnicode(char32_t ch)
{
    // Code points 0x80 to 0x9F are not taken directly: only the five kept as controls are found,
    // by the table search below.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<unsigned char>(ch);
    }
    // A linear search of 32 entries; for example, U+20AC is found at index 0 and gives byte 0x80.
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

bool canEncode(char32_t ch)
{
    return fromUnicode(ch).has_value();
}

std::u16string decode(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        text.push_back(toUnicode(static_cast<unsigned char>(b)));
    }
    return text;
}

std::string encode(std::u16string_view text, char replacement)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // A surrogate pair is one character outside the code page.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
            bytes.push_back(replacement);
            continue;
        }
        auto byte = fromUnicode(ch);
        bytes.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return bytes;
}

} // namespace book::cp1252
