/*
 * UTF-8 helpers: encoding a code point, decoding one with checks, validating text, converting
 * Windows-1252 bytes, and finding a cut point that does not split a character. next() is the one
 * decoder and isValid() is built on it; append() is the encoder that fromCp1252() uses for each
 * byte.
 */
#include "exchange/Utf8.h"

#include "book/Cp1252.h"

namespace exchange::utf8 {

void append(std::string& out, char32_t ch)
{
    // The sequence length follows the size of ch: U+00E9 is under 0x800, so it becomes 0xC0|0x03 =
    // 0xC3 and then 0x80|0x29 = 0xA9.
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

char32_t next(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length;
    char32_t ch;
    char32_t smallest;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; leads
    // above 0xF4 would give values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of text gives U+FFFD and moves on one byte, so the next call
    // resumes at the following byte.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        // On a byte that is not a continuation, only the lead is consumed, so that byte is decoded
        // afresh as the next character.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        ch = (ch << 6) | (b & 0x3F);
    }
    // This rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF, and
    // surrogates.
    if (ch < smallest || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return ch;
}

bool isValid(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Plain ASCII runs are by far the most common.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t at = pos;
        // next() returns kReplacement both for bad input and for a real encoded U+FFFD; the real
        // one is told apart by having consumed exactly its three bytes.
        if (next(text, pos) == kReplacement && !(pos - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD")) {
            return false;
        }
    }
    return true;
}

std::string fromCp1252(std::string_view bytes)
{
    std::string out;
    // An eighth extra is reserved because bytes at 0x80 and above expand to two or three UTF-8
    // bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char b : bytes) {
        append(out, book::cp1252::toUnicode(static_cast<unsigned char>(b)));
    }
    return out;
}

std::size_t prefixLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text.size();
    }
    // text[limit] is the first byte past the prefix; if it is a continuation byte, the cut falls
    // inside a character. For 61 C3 A9 with limit 2, text[2] is A9, so end moves back to 1.
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the cut sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

} // namespace exchange::utf8
