#include "search/SearchFolding.h"

#include "book/ShortString.h"

#include <array>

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

void appendFolded(std::string& into, std::string_view text)
{
    for (char c : text) {
        const Folding& f = kFoldings[static_cast<unsigned char>(c)];
        into.push_back(f.first);
        if (f.second != 0) {
            into.push_back(f.second);
        }
    }
}

std::string folded(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    appendFolded(result, text);
    return result;
}

void appendDigits(std::string& into, std::string_view text)
{
    for (char c : text) {
        if (isDigit(c)) {
            into.push_back(c);
        }
    }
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

void appendNationalDigits(std::string& into, std::string_view phone)
{
    const std::string_view text = book::trimmed(phone);
    std::string digits;
    appendDigits(digits, text);
    std::string_view international;
    if (!text.empty() && text.front() == '+') {
        international = digits;
    } else if (text.starts_with("00") && digits.starts_with("00")) {
        international = std::string_view(digits).substr(2);
    } else {
        return;
    }
    const auto codeLength = static_cast<std::size_t>(countryCodeLength(international));
    if (international.size() <= codeLength) {
        return;
    }
    // The North American plan dials its numbers as they are; Russia and
    // Kazakhstan dial 8 first; most others 0.
    if (international.front() == '1') {
        return;
    }
    into.push_back(international.front() == '7' ? '8' : '0');
    into.append(international.substr(codeLength));
}

} // namespace search
