/*
 * Converts between vCard text values and plain text. unescapeText removes backslash escapes and
 * escapeText adds them. splitValue first splits with splitRaw, so a separator behind a backslash
 * stays inside its piece, and only then unescapes each piece.
 */
#include "exchange/VCardText.h"

namespace exchange {

std::string unescapeText(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            out.push_back(c);
            continue;
        }
        // The escaped character is consumed here and never looked at again, so a backslash, a
        // backslash and an n give a backslash followed by the letter n, not a line feed.
        const char escaped = raw[++i];
        out.push_back(escaped == 'n' || escaped == 'N' ? '\n' : escaped);
    }
    return out;
}

std::vector<std::string_view> splitRaw(std::string_view raw, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            // Skipping the escaped character keeps an escaped separator, or the character after an
            // escaped backslash, from being taken as a split point.
            ++i;
        } else if (raw[i] == separator) {
            pieces.push_back(raw.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is always added, so an empty value gives one empty piece, and "a;" split on
    // ';' gives "a" and an empty piece.
    pieces.push_back(raw.substr(std::min(start, raw.size())));
    return pieces;
}

std::vector<std::string> splitValue(std::string_view raw, char separator)
{
    std::vector<std::string> pieces;
    for (std::string_view piece : splitRaw(raw, separator)) {
        pieces.push_back(unescapeText(piece));
    }
    return pieces;
}

std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
        case ',':
        case ';':
            out.push_back('\\');
            out.push_back(c);
            break;
        case '\r':
            // CR LF is one line break: the LF is consumed here so that the pair gives a single
            // "\n", not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
    return out;
}

} // namespace exchange
