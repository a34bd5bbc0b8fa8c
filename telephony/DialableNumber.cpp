/*
 * Copies the typed number character by character, dropping separators and refusing the whole
 * number at the first character its medium cannot dial. For example, "+1 (555) 010-0199" becomes
 * "+15550100199", while a lowercase "w" is refused even for a modem.
 */
#include "telephony/DialableNumber.h"

namespace telephony {

std::optional<std::string> dialableNumber(std::string_view typed, DialMedium medium)
{
    std::string number;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '.' || c == '(' || c == ')') {
            continue;
        }
        const bool dialled = (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' ||
                             (medium == DialMedium::Modem && (c == ',' || c == 'W'));
        if (!dialled) {
            return std::nullopt;
        }
        number += c;
    }
    if (number.empty()) {
        return std::nullopt;
    }
    return number;
}

} // namespace telephony
