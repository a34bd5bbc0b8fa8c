#include "search/SearchFolding.h"

#include "book/ShortString.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace search {

namespace {

// What each Windows-1252 byte folds to: one or two characters.
struct Folding {
    char first;
    char second; // 0 when the byte folds to one character
};

constexpr std::array<Folding, 256> makeFoldings()
{
    std::array<Folding, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = {static_cast<char>(b), 0};
    }
    for (int b = 'A'; b <= 'Z'; ++b) {
        table[b].first = static_cast<char>(b - 'A' + 'a');
    }
    auto set = [&table](unsigned char byte, char first, char second = 0) { table[byte] = {first, second}; };
    auto range = [&set](unsigned char from, unsigned char to, char letter) {
        for (int b = from; b <= to; ++b) {
            set(static_cast<unsigned char>(b), letter);
        }
    };
    // Upper and lower case of the Latin-1 letters.
    for (int offset : {0x00, 0x20}) {
        range(0xC0 + offset, 0xC5 + offset, 'a');
        set(0xC6 + offset, 'a', 'e');
        set(0xC7 + offset, 'c');
        range(0xC8 + offset, 0xCB + offset, 'e');
        range(0xCC + offset, 0xCF + offset, 'i');
        set(0xD0 + offset, 'd');
        set(0xD1 + offset, 'n');
        range(0xD2 + offset, 0xD6 + offset, 'o');
        set(0xD8 + offset, 'o');
        range(0xD9 + offset, 0xDC + offset, 'u');
        set(0xDD + offset, 'y');
        set(0xDE + offset, 't', 'h');
    }
    set(0xDF, 's', 's'); // ß
    set(0xFF, 'y');      // ÿ
    // The letters of the 0x80 row.
    set(0x83, 'f');      // ƒ
    set(0x8A, 's');      // Š
    set(0x9A, 's');      // š
    set(0x8C, 'o', 'e'); // Œ
    set(0x9C, 'o', 'e'); // œ
    set(0x8E, 'z');      // Ž
    set(0x9E, 'z');      // ž
    set(0x9F, 'y');      // Ÿ
    // Ordinal indicators and superscript digits.
    set(0xAA, 'a');
    set(0xBA, 'o');
    set(0xB9, '1');
    set(0xB2, '2');
    set(0xB3, '3');
    return table;
}

constexpr std::array<Folding, 256> kFoldings = makeFoldings();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

char* foldInto(char* out, std::string_view text)
{
    for (char c : text) {
        const Folding f = kFoldings[static_cast<unsigned char>(c)];
        *out++ = f.first;
        if (f.second != 0) {
            *out++ = f.second;
        }
    }
    return out;
}

bool foldEachByte(char* out, std::string_view text)
{
    const char* in = text.data();
    const char* const end = in + text.size();
    // Eight plain ASCII bytes at a time, where folding only lowers A to Z.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x80 * kOnes;
    for (; end - in >= 8; in += 8, out += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, in, 8);
        if ((bytes & kHighBits) != 0) {
            for (int i = 0; i < 8; ++i) {
                const Folding f = kFoldings[static_cast<unsigned char>(in[i])];
                if (f.second != 0) {
                    return false;
                }
                out[i] = f.first;
            }
            continue;
        }
        // The high bit of each byte set from A on, and from past Z on.
        const std::uint64_t fromA = bytes + (0x80 - 'A') * kOnes;
        const std::uint64_t pastZ = bytes + (0x80 - 'Z' - 1) * kOnes;
        const std::uint64_t capitals = fromA & ~pastZ & kHighBits;
        bytes |= capitals >> 2; // 0x80 >> 2 is the case bit
        std::memcpy(out, &bytes, 8);
    }
    for (; in != end; ++in, ++out) {
        const Folding f = kFoldings[static_cast<unsigned char>(*in)];
        if (f.second != 0) {
            return false;
        }
        *out = f.first;
    }
    return true;
}

std::string folded(std::string_view text)
{
    std::string result(2 * text.size(), '\0');
    result.resize(static_cast<std::size_t>(foldInto(result.data(), text) - result.data()));
    return result;
}

char* digitsInto(char* out, std::string_view text)
{
    for (char c : text) {
        if (isDigit(c)) {
            *out++ = c;
        }
    }
    return out;
}

std::string digits(std::string_view text)
{
    std::string result(text.size(), '\0');
    result.resize(static_cast<std::size_t>(digitsInto(result.data(), text) - result.data()));
    return result;
}

int countryCodeLength(std::string_view digits)
{
    if (digits.empty()) {
        return 0;
    }
    if (digits[0] == '1' || digits[0] == '7') {
        return 1;
    }
    if (digits.size() < 2) {
        return static_cast<int>(digits.size());
    }
    // The two-digit codes of the numbering plan; every other code has three digits.
    static constexpr std::string_view kTwoDigitCodes[] = {
        "20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41", "43", "44", "45", "46",
        "47", "48", "49", "51", "52", "53", "54", "55", "56", "57", "58", "60", "61", "62", "63",
        "64", "65", "66", "81", "82", "84", "86", "90", "91", "92", "93", "94", "95", "98",
    };
    const std::string_view start = digits.substr(0, 2);
    for (std::string_view code : kTwoDigitCodes) {
        if (code == start) {
            return 2;
        }
    }
    return static_cast<int>(std::min<std::size_t>(3, digits.size()));
}

char* nationalDigitsInto(char* out, std::string_view phone)
{
    const std::string_view text = book::trimmed(phone);
    std::size_t at = 0; // where the country code begins
    if (text.starts_with('+')) {
        at = 1;
    } else if (text.starts_with("00")) {
        at = 2;
    } else {
        return out;
    }
    // The first digits after the + or 00, enough to know the country code.
    char code[3];
    std::size_t codeDigits = 0;
    std::size_t after = at;
    for (; after < text.size() && codeDigits < 3; ++after) {
        if (isDigit(text[after])) {
            code[codeDigits++] = text[after];
        }
    }
    const auto codeLength = static_cast<std::size_t>(countryCodeLength(std::string_view(code, codeDigits)));
    // The North American plan dials its numbers as they are, which their
    // digits already hold; Russia and Kazakhstan dial 8 first; most others 0.
    if (codeLength == 0 || code[0] == '1') {
        return out;
    }
    // Past the country code's digits.
    std::size_t rest = at;
    for (std::size_t seen = 0; seen < codeLength; ++rest) {
        if (isDigit(text[rest])) {
            ++seen;
        }
    }
    char* const start = out;
    *out++ = code[0] == '7' ? '8' : '0';
    char* const end = digitsInto(out, text.substr(rest));
    return end == out ? start : end;
}

std::string nationalDigits(std::string_view phone)
{
    std::string result(phone.size() + 1, '\0');
    result.resize(static_cast<std::size_t>(nationalDigitsInto(result.data(), phone) - result.data()));
    return result;
}

} // namespace search
