#pragma once

#include <string>
#include <string_view>

// UTF-8, the encoding of every vCard and CSV file this module writes.
namespace exchange::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

void append(std::string& out, char32_t ch);

// The character at `pos`, moving `pos` past it. A byte that does not start a
// well-formed sequence gives U+FFFD and moves one byte on.
char32_t next(std::string_view text, std::size_t& pos);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValid(std::string_view text);

// Windows-1252 bytes, as stored in the contact file, in UTF-8.
std::string fromCp1252(std::string_view bytes);

// The length of the longest prefix of `text` of at most `limit` bytes that
// does not end inside a multi-byte sequence.
std::size_t prefixLength(std::string_view text, std::size_t limit);

} // namespace exchange::utf8
