/*
 * Checks dialableNumber against a table of typed numbers, each with its expected result for plain
 * and for modem dialing: separators are stripped, dialable characters kept, and anything else
 * refuses the whole number.
 */
#include "telephony/DialableNumber.h"

#include <gtest/gtest.h>

using telephony::dialableNumber;
using telephony::DialMedium;

namespace {

TEST(DialableNumberTest, SeparatorsDroppedDialledCharactersKeptAnythingElseRefused)
{
    struct Case {
        const char* typed;
        std::optional<std::string> plain;
        std::optional<std::string> modem;
    };
    // An empty optional marks a refused number.
    const std::optional<std::string> refused;
    // Modem dialing additionally keeps ',' and 'W', so "9,W555" is refused as plain but passes to
    // the modem unchanged.
    const Case cases[] = {
        {"555-0100", "5550100", "5550100"},
        {"+33 (0)1 23.45.67.89", "+330123456789", "+330123456789"},
        {"*31#0800", "*31#0800", "*31#0800"},
        {"9,W555", refused, "9,W555"},
        {"9w555", refused, refused}, // only the capital W waits for a tone
        {"123;H", refused, refused},
        {"0\rATZ", refused, refused},
        {"555\n", refused, refused},
        {"1\t2", refused, refused},
        {"; rm -rf ~", refused, refused},
        {"$(id)", refused, refused},
        {"`id`", refused, refused},
        {"--help", refused, refused},
        {"555 0100 ext 5", refused, refused},
        {"0\xE9", refused, refused},
        {"", refused, refused},
        {" - ( ) . ", refused, refused}, // nothing left to dial
    };
    for (const Case& c : cases) {
        // Each check is tagged with the typed text, so a failure names its input.
        EXPECT_EQ(dialableNumber(c.typed, DialMedium::Plain), c.plain) << c.typed;
        EXPECT_EQ(dialableNumber(c.typed, DialMedium::Modem), c.modem) << c.typed;
    }
    // A NUL is not the end of the number: it is refused like any other.
    EXPECT_EQ(dialableNumber(std::string_view("12\0"
                                              "3",
                                              4),
                             DialMedium::Modem),
              refused);
}

} // namespace
