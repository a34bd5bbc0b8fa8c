#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telephony {

enum class DialMedium {
    Plain, // a tel: link, a program's argument
    Modem, // a Hayes dial string, which also knows pauses and waits
};

// The typed number made safe for its medium: the visual separators blank, "-",
// ".", "(" and ")" are dropped; "+", digits, "*" and "#" are kept, and for a
// modem "," (pause) and "W" (wait for dial tone) too. Anything else, or
// nothing left to dial, refuses the number: no typed text can become a
// command, an option or a word of another language.
std::optional<std::string> dialableNumber(std::string_view typed, DialMedium medium);

} // namespace telephony
