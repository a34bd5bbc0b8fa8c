/*
 * Decodes the quoted-printable and base64 transfer encodings of vCard values into raw bytes.
 * Neither decoder reports an error: both pass over what they cannot read.
 */
#include "exchange/ValueEncoding.h"

#include "exchange/Ascii.h"

namespace exchange {
namespace {

using ascii::hexValue;

// Both the standard and the URL-safe alphabet are accepted: '+' and '-' map to 62, '/' and '_' to
// 63. Any other character gives -1.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return -1;
}

} // namespace

std::string decodeQuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound makes sure both hex digits exist, so a trailing "=" or "=A" is copied as it
        // is.
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string decodeBase64(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        // The first padding sign ends the value, and everything after it is ignored.
        if (c == '=') {
            break;
        }
        const int v = base64Value(c);
        if (v < 0) {
            continue;
        }
        // Bits gather six at a time, and a byte goes out once eight are held. For example, "TWE"
        // gives 18 bits and the two bytes "Ma", and the two leftover bits are dropped.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

} // namespace exchange
