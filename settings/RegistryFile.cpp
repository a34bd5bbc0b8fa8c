/*
 * Reads and writes the REGEDIT4 text format as a Document of sections, each holding a key path and
 * its comments and values in file order. parse keeps each value's original lines together with its
 * decoded type and bytes, and serialise writes those lines back. Values and comments left
 * untouched therefore come out as they went in, apart from blank lines, indentation and line ends.
 * dwordValue and stringValue build values with freshly rendered lines. Lookups compare paths and
 * names case-folded after Windows-1252 decoding and take the last match when the file repeats one;
 * ensureKey and setValue insert sections in the order an export lists them.
 */
#include "settings/RegistryFile.h"

#include "locale/CodePage.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace settings::regedit4 {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kLineEnd = "\r\n";
// regedit breaks hex data before a line grows past 80 characters.
constexpr std::size_t kHexLineLimit = 77;

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A number of 1 to 8 hex digits, the whole of `s`.
std::optional<std::uint32_t> parseHexNumber(std::string_view s)
{
    // At most 8 digits, so "ffffffff" is the largest value and nothing overflows 32 bits.
    if (s.empty() || s.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        n = n * 16 + static_cast<std::uint32_t>(d);
    }
    return n;
}

// Only `s` is lowered, and only ASCII letters, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (a != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Reads a quoted text starting at s[0] == '"', undoing the \\ and \" escapes;
// `rest` gets what follows the closing quote.
std::optional<std::string> parseQuoted(std::string_view s, std::string_view& rest)
{
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            rest = s.substr(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[++i];
        } else {
            out += c;
        }
    }
    // Without a closing quote, nothing is returned and `rest` is left unchanged.
    return std::nullopt;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
    return out;
}

std::string renderName(std::string_view name)
{
    // The default value has an empty name and is written as @, which parse reads back as an empty
    // name.
    return name.empty() ? std::string("@") : quoted(name);
}

std::vector<std::string> splitSegments(std::string_view path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        // "A\\B" splits into "A", "", "B", and an empty path gives a single empty segment.
        // validPath refuses both.
        segments.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return segments;
        }
        start = end + 1;
    }
}

bool validPath(std::string_view path)
{
    const std::vector<std::string> segments = splitSegments(path);
    return std::none_of(segments.begin(), segments.end(), [](const std::string& s) { return s.empty(); });
}

// True when `path` names a key below `parent`.
bool isBelow(std::string_view path, std::string_view parent)
{
    // The character after the prefix must be a backslash. "R\A\B" lies below "r\a", but "R\AB"
    // does not.
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           samePath(path.substr(0, parent.size()), parent);
}

std::string_view parentOf(std::string_view path)
{
    const std::size_t cut = path.rfind('\\');
    // A root has no backslash, so its parent is empty.
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

// Parses the data of one value; `joined` is the value's text after "=",
// continuation lines already joined.
std::optional<std::string> parseData(std::string_view joined, std::uint32_t& type)
{
    if (!joined.empty() && joined.front() == '"') {
        std::string_view rest;
        std::optional<std::string> text = parseQuoted(joined, rest);
        if (!text || !trimLeft(rest).empty()) {
            return std::nullopt;
        }
        type = REG_SZ;
        // Quoted text is stored with a closing zero, the form the registry gives REG_SZ data.
        return *text + '\0';
    }
    if (startsWithNoCase(joined, "dword:")) {
        // Trailing blanks are allowed. dword:0000002a becomes the bytes 2a 00 00 00.
        const std::optional<std::uint32_t> n = parseHexNumber(trimRight(joined.substr(6)));
        if (!n) {
            return std::nullopt;
        }
        type = REG_DWORD;
        std::string data(4, '\0');
        for (int i = 0; i < 4; ++i) {
            data[i] = static_cast<char>((*n >> (8 * i)) & 0xFF);
        }
        return data;
    }
    if (!startsWithNoCase(joined, "hex")) {
        return std::nullopt;
    }
    std::string_view rest = joined.substr(3);
    if (!rest.empty() && rest.front() == ':') {
        type = REG_BINARY;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '(') {
        // hex(N): takes N as the type number in hex, so hex(2): gives type 2 and hex(1): gives
        // REG_SZ.
        const std::size_t close = rest.find(")");
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> n = parseHexNumber(rest.substr(1, close - 1));
        if (!n) {
            return std::nullopt;
        }
        type = *n;
        rest.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::string data;
    rest = trimRight(trimLeft(rest));
    // "hex:" with nothing after it yields empty data.
    if (rest.empty()) {
        return data;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = rest.find(',', start);
        const std::string_view token =
            trimRight(trimLeft(rest.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        // Each byte is one or two hex digits between commas. An empty token, as in a trailing
        // comma in "01,02,", rejects the value.
        if (token.empty() || token.size() > 2) {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> byte = parseHexNumber(token);
        if (!byte) {
            return std::nullopt;
        }
        data += static_cast<char>(*byte);
        if (comma == std::string_view::npos) {
            return data;
        }
        start = comma + 1;
    }
}

// Both CRLF and LF end a line. A final line end adds no empty line, because the loop stops at the
// end of the input.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

QString folded(std::string_view s)
{
    // Decoding first lets non-ASCII Windows-1252 letters fold too, so "É" matches "é".
    return locale::fromCp1252(s).toCaseFolded();
}

} // namespace

bool samePath(std::string_view a, std::string_view b)
{
    // The byte lengths must agree before the folded forms are compared.
    return a.size() == b.size() && folded(a) == folded(b);
}

bool sameName(std::string_view a, std::string_view b)
{
    return samePath(a, b);
}

ParseResult parse(std::string_view bytes)
{
    ParseResult result;
    // Empty input is an empty document with no error.
    if (bytes.empty()) {
        return result;
    }
    const std::vector<std::string_view> lines = splitLines(bytes);
    // Only trailing blanks are tolerated after the header, so "regedit4" in lower case is refused.
    if (lines.empty() || trimRight(lines[0]) != kHeader) {
        result.error = ParseError{1, "the file does not begin with REGEDIT4"};
        return result;
    }
    Document& doc = result.document;
    auto fail = [&result](std::size_t index, std::string reason) {
        // The stored line numbers start at 1 while `index` starts at 0. The lambda returns a copy
        // of the result carrying the error.
        result.error = ParseError{static_cast<int>(index + 1), std::move(reason)};
        return result;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view text = trimLeft(line);
        if (text.empty()) {
            continue;
        }
        if (text.front() == ';') {
            // Comments before the first key belong to the preamble; later ones stay in their
            // section.
            if (doc.sections.empty()) {
                doc.preamble.emplace_back(line);
            } else {
                doc.sections.back().items.emplace_back(Comment{std::string(line)});
            }
            continue;
        }
        if (text.front() == '[') {
            const std::string_view header = trimRight(text);
            // A header shorter than three characters, like "[]", has no path, which also
            // guarantees that path.front() below exists.
            if (header.size() < 3 || header.back() != ']') {
                return fail(i, "a key's line does not end with ]");
            }
            const std::string_view path = header.substr(1, header.size() - 2);
            if (path.front() == '-') {
                return fail(i, "the line deletes a key, which a settings file never does");
            }
            if (!validPath(path)) {
                return fail(i, "the key's path has an empty part");
            }
            doc.sections.push_back(Section{std::string(path), {}});
            continue;
        }
        if (text.front() != '"' && text.front() != '@') {
            return fail(i, "the line is neither a key, a value nor a comment");
        }
        if (doc.sections.empty()) {
            return fail(i, "a value comes before any key");
        }
        const std::size_t first = i;
        Value value;
        std::string_view afterName;
        if (text.front() == '@') {
            afterName = text.substr(1);
        } else {
            std::optional<std::string> name = parseQuoted(text, afterName);
            if (!name) {
                return fail(i, "the value's name has no closing quote");
            }
            value.name = std::move(*name);
        }
        if (afterName.empty() || afterName.front() != '=') {
            return fail(i, "the value's name is not followed by =");
        }
        std::string joined(afterName.substr(1));
        value.lines.emplace_back(line);
        // Hex data goes on over the next lines while a line ends with "\".
        // The pieces are appended in place, so that a value of many lines
        // takes time in proportion to its length.
        if (startsWithNoCase(joined, "hex")) {
            while (i + 1 < lines.size()) {
                joined.resize(trimRight(joined).size());
                if (joined.empty() || joined.back() != '\\') {
                    break;
                }
                joined.pop_back();
                ++i;
                joined += trimLeft(lines[i]);
                value.lines.emplace_back(lines[i]);
            }
        }
        std::optional<std::string> data = parseData(joined, value.type);
        if (!data) {
            // The error names the value's first line, even when the fault lies on a continuation
            // line.
            return fail(first, "the value's data is not text, dword: or hex data");
        }
        value.data = std::move(*data);
        doc.sections.back().items.emplace_back(std::move(value));
    }
    return result;
}

std::string serialise(const Document& document)
{
    std::string out;
    // Lines end in CRLF, a blank line precedes each section, and one more ends the file.
    out += kHeader;
    out += kLineEnd;
    for (const std::string& line : document.preamble) {
        out += line;
        out += kLineEnd;
    }
    for (const Section& section : document.sections) {
        out += kLineEnd;
        out += '[';
        out += section.path;
        out += ']';
        out += kLineEnd;
        for (const Item& item : section.items) {
            if (const auto* comment = std::get_if<Comment>(&item)) {
                out += comment->line;
                out += kLineEnd;
                continue;
            }
            for (const std::string& line : std::get<Value>(item).lines) {
                out += line;
                out += kLineEnd;
            }
        }
    }
    out += kLineEnd;
    return out;
}

Value dwordValue(std::string name, std::uint32_t number)
{
    Value value;
    char digits[9];
    // Eight lower-case hex digits, so 42 is written as dword:0000002a.
    std::snprintf(digits, sizeof digits, "%08x", number);
    value.lines.push_back(renderName(name) + "=dword:" + digits);
    value.name = std::move(name);
    value.type = REG_DWORD;
    value.data.resize(4);
    for (int i = 0; i < 4; ++i) {
        value.data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    }
    return value;
}

Value stringValue(std::string name, std::string_view text)
{
    Value value;
    value.type = REG_SZ;
    value.data = std::string(text) + '\0';
    // A text with a line break cannot be quoted on one line. "a\nb" is therefore written as
    // hex(1):61,0a,62,00, continued over lines that start with two spaces, with no comma after the
    // last byte.
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        value.lines.push_back(renderName(name) + "=" + quoted(text));
    } else {
        std::string line = renderName(name) + "=hex(1):";
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            char token[4];
            std::snprintf(token, sizeof token, "%02x,", static_cast<unsigned char>(value.data[i]));
            const std::string_view piece(token, i + 1 < value.data.size() ? 3 : 2);
            if (line.size() + piece.size() > kHexLineLimit) {
                line += '\\';
                value.lines.push_back(std::move(line));
                line = "  ";
            }
            line += piece;
        }
        value.lines.push_back(std::move(line));
    }
    value.name = std::move(name);
    return value;
}

bool keyExists(const Document& document, std::string_view path)
{
    // A path without a backslash is a root, which always counts as present.
    if (path.find('\\') == std::string_view::npos) {
        return true; // a root
    }
    // A key exists when it has its own section or any section lies below it. A lone section
    // "R\A\B" makes "R\A" exist.
    return std::any_of(document.sections.begin(), document.sections.end(),
                       [path](const Section& s) { return samePath(s.path, path) || isBelow(s.path, path); });
}

namespace {

// Adds an empty section for `path` where regedit would list it: before the
// keys below it, else after the last key below its parent.
Section& insertSection(Document& document, std::string_view path)
{
    auto& sections = document.sections;
    // With sections R\A, R\A\X and R\C, inserting R\A\B finds nothing below it. The last section
    // at or below its parent R\A is R\A\X, so the new section goes right after it, before R\C.
    auto position = std::find_if(sections.begin(), sections.end(),
                                 [path](const Section& s) { return isBelow(s.path, path); });
    if (position == sections.end()) {
        const std::string_view parent = parentOf(path);
        for (auto it = sections.begin(); it != sections.end(); ++it) {
            if (samePath(it->path, parent) || isBelow(it->path, parent)) {
                position = it + 1;
            }
        }
    }
    return *sections.insert(position, Section{std::string(path), {}});
}

Section* lastSection(Document& document, std::string_view path)
{
    // The last section with the path is taken, the same way lastValue picks the last value.
    Section* found = nullptr;
    for (Section& s : document.sections) {
        if (samePath(s.path, path)) {
            found = &s;
        }
    }
    return found;
}

} // namespace

bool ensureKey(Document& document, std::string_view path)
{
    bool added = false;
    // For "R\A\B", the levels checked are "R\A" and then "R\A\B". The parent is therefore in place
    // before the child is inserted after it.
    for (std::size_t cut = path.find('\\'); cut != std::string_view::npos; cut = path.find('\\', cut + 1)) {
        // Each level from the first below the root, the last one when the loop ends.
        const std::size_t next = path.find('\\', cut + 1);
        const std::string_view level = path.substr(0, next);
        if (!keyExists(document, level)) {
            insertSection(document, level);
            added = true;
        }
    }
    return added;
}

namespace {

template <typename DocumentT>
auto* lastValue(DocumentT& document, std::string_view path, std::string_view name)
{
    // decltype yields Value* or const Value* to match the document's constness. Its operand is not
    // evaluated, so no element is accessed.
    decltype(std::get_if<Value>(&document.sections.front().items.front())) found = nullptr;
    for (auto& s : document.sections) {
        if (!samePath(s.path, path)) {
            continue;
        }
        for (auto& item : s.items) {
            auto* value = std::get_if<Value>(&item);
            // Later matches overwrite earlier ones, so a name repeated in the file resolves to its
            // last occurrence.
            if (value && sameName(value->name, name)) {
                found = value;
            }
        }
    }
    return found;
}

} // namespace

const Value* findValue(const Document& document, std::string_view path, std::string_view name)
{
    return lastValue(document, path, name);
}

void setValue(Document& document, std::string_view path, Value value)
{
    // The whole Value is replaced, including its lines and the spelling of its name.
    if (Value* existing = lastValue(document, path, value.name)) {
        *existing = std::move(value);
        return;
    }
    // When only a deeper section such as "R\A\B" makes the key exist, ensureKey adds nothing.
    // insertSection then gives the key its own section.
    Section* section = lastSection(document, path);
    if (!section) {
        ensureKey(document, path);
        section = lastSection(document, path);
        if (!section) {
            section = &insertSection(document, path);
        }
    }
    section->items.emplace_back(std::move(value));
}

} // namespace settings::regedit4
