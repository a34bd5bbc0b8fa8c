/*
 * Converts imported UTF-8 text for the contact file's Windows-1252 fields. toCp1252() walks the
 * text and composes a letter with a following accent. It drops invisible and control characters
 * and replaces what the code page lacks with "?". fitField() applies a field's capacity through it
 * and adds the costs to a FitCounts. withCrLf() and onOneLine() rewrite line breaks for multi-line
 * and one-line fields.
 */
#include "exchange/FieldText.h"

#include "book/Cp1252.h"
#include "exchange/Utf8.h"

#include <algorithm>
#include <array>

namespace exchange {
namespace {

struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

// Every letter of Windows-1252 that is a base letter and one combining accent.
constexpr std::array<Composition, 58> kCompositions = {{
    {0x0041, 0x0300, 0x00C0}, {0x0041, 0x0301, 0x00C1}, {0x0041, 0x0302, 0x00C2}, {0x0041, 0x0303, 0x00C3},
    {0x0041, 0x0308, 0x00C4}, {0x0041, 0x030A, 0x00C5}, {0x0043, 0x0327, 0x00C7}, {0x0045, 0x0300, 0x00C8},
    {0x0045, 0x0301, 0x00C9}, {0x0045, 0x0302, 0x00CA}, {0x0045, 0x0308, 0x00CB}, {0x0049, 0x0300, 0x00CC},
    {0x0049, 0x0301, 0x00CD}, {0x0049, 0x0302, 0x00CE}, {0x0049, 0x0308, 0x00CF}, {0x004E, 0x0303, 0x00D1},
    {0x004F, 0x0300, 0x00D2}, {0x004F, 0x0301, 0x00D3}, {0x004F, 0x0302, 0x00D4}, {0x004F, 0x0303, 0x00D5},
    {0x004F, 0x0308, 0x00D6}, {0x0053, 0x030C, 0x0160}, {0x0055, 0x0300, 0x00D9}, {0x0055, 0x0301, 0x00DA},
    {0x0055, 0x0302, 0x00DB}, {0x0055, 0x0308, 0x00DC}, {0x0059, 0x0301, 0x00DD}, {0x0059, 0x0308, 0x0178},
    {0x005A, 0x030C, 0x017D}, {0x0061, 0x0300, 0x00E0}, {0x0061, 0x0301, 0x00E1}, {0x0061, 0x0302, 0x00E2},
    {0x0061, 0x0303, 0x00E3}, {0x0061, 0x0308, 0x00E4}, {0x0061, 0x030A, 0x00E5}, {0x0063, 0x0327, 0x00E7},
    {0x0065, 0x0300, 0x00E8}, {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0302, 0x00EA}, {0x0065, 0x0308, 0x00EB},
    {0x0069, 0x0300, 0x00EC}, {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0302, 0x00EE}, {0x0069, 0x0308, 0x00EF},
    {0x006E, 0x0303, 0x00F1}, {0x006F, 0x0300, 0x00F2}, {0x006F, 0x0301, 0x00F3}, {0x006F, 0x0302, 0x00F4},
    {0x006F, 0x0303, 0x00F5}, {0x006F, 0x0308, 0x00F6}, {0x0073, 0x030C, 0x0161}, {0x0075, 0x0300, 0x00F9},
    {0x0075, 0x0301, 0x00FA}, {0x0075, 0x0302, 0x00FB}, {0x0075, 0x0308, 0x00FC}, {0x0079, 0x0301, 0x00FD},
    {0x0079, 0x0308, 0x00FF}, {0x007A, 0x030C, 0x017E},
}};

// A linear search of the table; 0 means no composed letter, a value no entry holds.
char32_t composed(char32_t base, char32_t mark)
{
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.mark == mark) {
            return c.composed;
        }
    }
    return 0;
}

bool isCombiningMark(char32_t ch)
{
    return ch >= 0x0300 && ch <= 0x036F;
}

bool isInvisible(char32_t ch)
{
    // Covers the zero-width space, non-joiner and joiner, the word joiner, the byte order mark and
    // the variation selectors.
    return (ch >= 0x200B && ch <= 0x200D) || ch == 0x2060 || ch == 0xFEFF || (ch >= 0xFE00 && ch <= 0xFE0F);
}

// C0 controls and DEL, but for the tab and the line breaks.
bool isControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

std::string replaceLineBreaks(std::string_view text, std::string_view with)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // CR LF counts as one break, so "a\r\n\nb" gives two replacements, not three.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += with;
        } else if (text[i] == '\n') {
            out += with;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

FitCounts& FitCounts::operator+=(const FitCounts& other)
{
    shortenedFields += other.shortenedFields;
    replacedCharacters += other.replacedCharacters;
    leftOut += other.leftOut;
    droppedCharacters += other.droppedCharacters;
    return *this;
}

Cp1252Text toCp1252(std::string_view utf8, std::size_t limit)
{
    Cp1252Text result;
    // The output never exceeds the input's byte count or the limit, because each character becomes
    // at most one byte.
    result.bytes.reserve(std::min(utf8.size(), limit));
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Plain ASCII not followed by a combining accent goes straight through.
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        // A combining accent is a multi-byte sequence. An ASCII byte followed by another ASCII
        // byte, or by the end, therefore cannot be composed and skips the decoder.
        if (lead < 0x80 && (pos + 1 == utf8.size() || static_cast<unsigned char>(utf8[pos + 1]) < 0x80)) {
            if (isControl(lead)) {
                ++result.dropped;
                ++pos;
                continue;
            }
            // Controls are dropped before this check, so one found at the limit is still counted.
            // The first kept character past the limit ends the loop.
            if (result.bytes.size() == limit) {
                result.shortened = true;
                break;
            }
            result.bytes.push_back(utf8[pos++]);
            continue;
        }
        char32_t ch = utf8::next(utf8, pos);
        // Invisible characters are left out and are not counted.
        if (isInvisible(ch)) {
            continue;
        }
        if (ch < 0x80 && isControl(static_cast<unsigned char>(ch))) {
            ++result.dropped; // before a combining accent
            continue;
        }
        // Peeks at the next character through a copy of pos. The pair is consumed only when the
        // table composes it, for example 0x0065 and 0x0301 into 0x00E9. Otherwise the accent is
        // read next on its own and becomes "?".
        if (pos < utf8.size()) {
            std::size_t after = pos;
            const char32_t mark = utf8::next(utf8, after);
            if (isCombiningMark(mark)) {
                if (const char32_t letter = composed(ch, mark)) {
                    ch = letter;
                    pos = after;
                }
            }
        }
        // Checked after composing, so a letter and its accent are kept or left out together.
        if (result.bytes.size() == limit) {
            result.shortened = true;
            break;
        }
        const auto byte = book::cp1252::fromUnicode(ch);
        if (byte) {
            result.bytes.push_back(static_cast<char>(*byte));
        } else {
            result.bytes.push_back('?');
            // Counted only for characters actually kept, never for those past the limit.
            ++result.replaced;
        }
    }
    return result;
}

std::string withCrLf(std::string_view text)
{
    return replaceLineBreaks(text, "\r\n");
}

std::string onOneLine(std::string_view text)
{
    return replaceLineBreaks(text, ", ");
}

std::string fitField(std::string_view utf8, std::size_t capacity, FitCounts& counts)
{
    Cp1252Text text = toCp1252(utf8, capacity);
    if (text.shortened) {
        ++counts.shortenedFields;
        // A cut right after the CR of a CR LF would leave a lone CR, so it is removed and the
        // field ends a byte short. With capacity 5, "abcd\r\nx" gives "abcd".
        if (!text.bytes.empty() && text.bytes.back() == '\r') {
            text.bytes.pop_back();
        }
    }
    counts.replacedCharacters += text.replaced;
    counts.droppedCharacters += text.dropped;
    return std::move(text.bytes);
}

} // namespace exchange
