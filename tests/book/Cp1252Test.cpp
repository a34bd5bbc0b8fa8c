/*
 * Checks the CP-1252 conversion both ways: every byte round-trips through decode and encode,
 * chosen bytes map to their Unicode characters, and characters outside the code page encode as a
 * question mark.
 */
#include "book/Cp1252.h"

#include <gtest/gtest.h>

namespace cp = book::cp1252;

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    // All 256 bytes are included, even ones the code page leaves undefined such as 0x81, and each
    // must survive the round trip.
    EXPECT_EQ(cp::encode(cp::decode(all)), all);
}

TEST(Cp1252, KnownCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {'A', u'A'},       {0xE9, u'é'}, {0xC7, u'Ç'},      {0x80, u'€'}, {0x9C, u'œ'},
        {0x92, u'\u2019'}, {0x85, u'…'}, {0xA0, u'\u00A0'}, {0x9F, u'Ÿ'}, {0x81, u'\u0081'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp::toUnicode(c.byte), c.unicode);
        EXPECT_EQ(cp::fromUnicode(c.unicode), c.byte);
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageAreRefused)
{
    EXPECT_FALSE(cp::canEncode(U'\u0100')); // Ā
    EXPECT_FALSE(cp::canEncode(U'\u20AD'));
    EXPECT_FALSE(cp::canEncode(U'\U0001F600'));
    EXPECT_EQ(cp::encode(u"a\u0100b"), "a?b");
    EXPECT_EQ(cp::encode(u"x\U0001F600y"), "x?y") << "a surrogate pair is one character";
}
