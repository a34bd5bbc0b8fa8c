/*
 * Scrambles by shifting each of a text's first ten bytes by the key byte at the same position,
 * forward to scramble and back to unscramble, modulo 256; unscrambling then trims the ends.
 */
#include "settings/Scrambler.h"

#include "book/ShortString.h"
#include "settings/ScramblerKey.h"

namespace settings {

namespace {

std::string shift(std::string_view text, std::string_view key, int direction)
{
    std::string out(text.substr(0, kScrambledLength));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The key must hold at least as many bytes as the cut text; 0xF0 plus 0x20 gives 0x110,
        // which the mask keeps as 0x10, and 0x10 minus 0x20 masks back to 0xF0.
        const int code = static_cast<unsigned char>(out[i]) + direction * static_cast<unsigned char>(key[i]);
        out[i] = static_cast<char>(code & 0xFF);
    }
    return out;
}

} // namespace

std::string_view scramblerKey()
{
    static_assert(sizeof kScramblerKey - 1 == kScrambledLength, "the scrambler key has 10 characters");
    return {kScramblerKey, kScrambledLength};
}

std::string Scramble(std::string_view text, std::string_view key)
{
    return shift(text, key, +1);
}

std::string Unscramble(std::string_view text, std::string_view key)
{
    return std::string(book::trimmed(shift(text, key, -1)));
}

} // namespace settings
