// The scrambler of the password and protection fields.
#include "settings/Scrambler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using settings::Scramble;
using settings::Unscramble;

namespace {

std::string bytes(std::initializer_list<int> codes)
{
    std::string out;
    for (int c : codes) {
        out += static_cast<char>(c);
    }
    return out;
}

} // namespace

TEST(Scrambler, AddsTheKeyBytewiseAndRemovesTheOuterBlanksWhenUndone)
{
    const std::string key = "ABCDEFGHIJ";
    struct Case {
        std::string plain;
        std::string scrambled;
        std::string unscrambled;
    };
    const Case cases[] = {
        {"", "", ""},
        {"abc", bytes({0xA2, 0xA4, 0xA6}), "abc"},
        {"\xF0", bytes({0x31}), "\xF0"},                              // wraps round 256
        {bytes({0xBF}), bytes({0x00}), bytes({0xBF})},                // a zero byte is a byte like any
        {" a ", bytes({0x61, 0xA3, 0x63}), "a"},                      // outer blanks are lost
        {"0123456789XYZ", Scramble("0123456789", key), "0123456789"}, // 10 characters are kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scramble(c.plain, key), c.scrambled) << c.plain;
        EXPECT_EQ(Unscramble(c.scrambled, key), c.unscrambled) << c.plain;
    }

    // Every byte at every position comes back, when the ends are no blanks.
    for (int code = 0; code < 256; ++code) {
        for (std::size_t at = 0; at < settings::kScrambledLength; ++at) {
            std::string plain(settings::kScrambledLength, 'x');
            plain[at] = static_cast<char>(code);
            if (code <= 32 && (at == 0 || at + 1 == plain.size())) {
                continue;
            }
            ASSERT_EQ(Unscramble(Scramble(plain)), plain) << code << " at " << at;
        }
    }
}

TEST(Scrambler, TheBuildsKeyHasTenPrintableCharacters)
{
    const std::string_view key = settings::scramblerKey();
    ASSERT_EQ(key.size(), 10u);
    for (char c : key) {
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    }
}
