#pragma once

#include <string>
#include <string_view>

// The small reversible scrambler of the book's password and protection
// fields. It hides the fields from a casual look at the file; it is not
// encryption. Texts are Windows-1252 bytes, and a scrambled byte may take
// any value, 0 included.
namespace settings {

// How many characters of a text the scrambler keeps.
inline constexpr std::size_t kScrambledLength = 10;

// The key this program was built with (a build setting, 10 printable
// characters); every book is read and written with it.
std::string_view scramblerKey();

// Each of the first 10 bytes plus the key's byte at its position, modulo 256.
std::string Scramble(std::string_view text, std::string_view key = scramblerKey());
// The reverse, then the bytes of code 32 or less at either end removed.
std::string Unscramble(std::string_view text, std::string_view key = scramblerKey());

} // namespace settings
