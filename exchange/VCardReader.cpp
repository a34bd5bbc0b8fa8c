/*
 * Reads vCard text into cards, one card per next() call. Bytes come from the InputSource in
 * blocks, and readPhysicalLine() cuts them into lines. readContentLine() joins folded lines and
 * quoted-printable soft breaks into one content line and classifies it. parseHead() splits the
 * group, name and parameters off the value, and next() walks from BEGIN:VCARD to END:VCARD
 * deciding what to keep. One physical line can be held back, or a whole content line replayed, so
 * the reader can look at a card's end or start without losing it. Caps on line bytes, parameters,
 * properties per name and card bytes bound memory on huge input.
 */
#include "exchange/VCardReader.h"

#include "exchange/Ascii.h"
#include "exchange/Charset.h"
#include "exchange/ValueEncoding.h"

#include <algorithm>

namespace exchange {
namespace {

using ascii::equalsIgnoringCase;

// The size of the read buffer, allocated once in the constructor and refilled from its start.
constexpr std::size_t kBlockSize = 64 * 1024;

std::string_view trimBlanks(std::string_view text)
{
    // Only spaces and tabs count as blanks here.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Names and parameter names are ASCII; the locale has no say in them.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The property name at the start of a physical line, group left out.
std::string_view leadingName(std::string_view line)
{
    // The name stops at the first ';' or ':', and a '.' before that marks a group:
    // "item1.TEL;TYPE=cell:..." gives "TEL". This works on the raw text before any parsing.
    std::size_t end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':') {
        ++end;
    }
    std::string_view name = line.substr(0, end);
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
        name.remove_prefix(dot + 1);
    }
    return trimBlanks(name);
}

bool isBinaryName(std::string_view name)
{
    return equalsIgnoringCase(name, "PHOTO") || equalsIgnoringCase(name, "LOGO") ||
           equalsIgnoringCase(name, "SOUND") || equalsIgnoringCase(name, "KEY");
}

bool isBareEncoding(std::string_view value)
{
    // vCard 2.1 allows an encoding without "ENCODING=", as in "NOTE;QUOTED-PRINTABLE:..."; these
    // names tell such a bare value from a bare type.
    return equalsIgnoringCase(value, "QUOTED-PRINTABLE") || equalsIgnoringCase(value, "BASE64") ||
           equalsIgnoringCase(value, "B") || equalsIgnoringCase(value, "8BIT") ||
           equalsIgnoringCase(value, "7BIT");
}

bool hasParameterValue(const std::vector<VCardParameter>& parameters, std::string_view name,
                       std::initializer_list<std::string_view> values)
{
    // Parameter names compare exactly, as they are stored upper case; values compare without
    // regard to case.
    for (const VCardParameter& p : parameters) {
        if (p.name != name) {
            continue;
        }
        for (const std::string& v : p.values) {
            for (std::string_view wanted : values) {
                if (equalsIgnoringCase(v, wanted)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool isQuotedPrintable(const std::vector<VCardParameter>& parameters)
{
    return hasParameterValue(parameters, "ENCODING", {"QUOTED-PRINTABLE", "QP"});
}

// A line cut at the limit may end inside a character: the cut character
// goes, so that the value stays UTF-8.
void dropCutCharacter(std::string& text)
{
    // The loop walks back over trailing continuation bytes to the lead, then compares the bytes
    // present with the length the lead announces. A line ending in a lone C3 keeps start at the
    // end; C3 needs 2 bytes, only 1 is there, so it is removed. A complete last character is kept.
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start == 0) {
        return;
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() - (start - 1) < length) {
        text.resize(start - 1);
    }
}

// About what a property takes in memory.
std::size_t footprint(const VCardProperty& property)
{
    // This counts object sizes and string lengths, not heap capacity, so it is only an estimate,
    // checked against kMaxCardBytes.
    std::size_t bytes =
        sizeof(VCardProperty) + property.group.size() + property.name.size() + property.value.size();
    for (const VCardParameter& p : property.parameters) {
        bytes += sizeof(VCardParameter) + p.name.size();
        for (const std::string& v : p.values) {
            bytes += sizeof(std::string) + v.size();
        }
    }
    return bytes;
}

// RFC 6868: ^n a line feed, ^^ a caret, ^' a double quote.
std::string decodeCarets(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A '^' at the very end, or before any other character, is copied as is: "a^nb^^" gives a,
        // a line feed, b, '^'.
        if (value[i] == '^' && i + 1 < value.size()) {
            const char c = value[i + 1];
            if (c == 'n' || c == 'N') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (c == '^') {
                out.push_back('^');
                ++i;
                continue;
            }
            if (c == '\'') {
                out.push_back('"');
                ++i;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

const std::string* firstValue(const std::vector<VCardParameter>& parameters, std::string_view name)
{
    for (const VCardParameter& p : parameters) {
        // Only the first parameter of that name that has a value counts.
        if (p.name == name && !p.values.empty()) {
            return &p.values.front();
        }
    }
    return nullptr;
}

} // namespace

VCardReader::VCardReader(InputSource& input, PropertyFilter wanted)
    : m_input(input), m_wanted(wanted), m_buffer(kBlockSize)
{
}

bool VCardReader::fill()
{
    // Each fill reloads the buffer from its start. An error or a zero-byte read ends input for
    // good, and the error is kept in m_error for next() to report.
    if (m_inputDone) {
        return false;
    }
    std::size_t got = 0;
    if (auto error = m_input.read(m_buffer.data(), m_buffer.size(), got)) {
        m_error = std::move(error);
        m_inputDone = true;
        return false;
    }
    m_pos = 0;
    m_end = got;
    if (got == 0) {
        m_inputDone = true;
        return false;
    }
    return true;
}

int VCardReader::peekByte()
{
    // -1 means the input is exhausted.
    if (m_pos == m_end && !fill()) {
        return -1;
    }
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

int VCardReader::peekLineStart()
{
    // While a line is held, its first byte is what comes next; an empty held line reads as '\n' so
    // it never looks like a folded continuation.
    if (m_holding) {
        return m_heldLine.empty() ? '\n' : static_cast<unsigned char>(m_heldLine.front());
    }
    return peekByte();
}

bool VCardReader::readPhysicalLine(std::string* line)
{
    if (line) {
        line->clear();
    }
    m_physicalTooLong = false;
    // A held line comes back with its own number, so the count reads as if it had never been read
    // ahead.
    if (m_holding) {
        m_holding = false;
        m_lineNumber = m_heldNumber;
        if (line) {
            line->swap(m_heldLine);
        }
        return true;
    }
    // A line is counted only when there is a byte to start it, so the end of input adds no line.
    if (peekByte() < 0) {
        return false;
    }
    ++m_lineNumber;
    for (;;) {
        if (m_pos == m_end && !fill()) {
            return true; // the last line has no line end
        }
        const char* begin = m_buffer.data() + m_pos;
        const char* end = m_buffer.data() + m_end;
        // The search stays within the buffer; if this block has no line end, the loop refills and
        // continues the same line.
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        if (line) {
            // Bytes past kMaxLineBytes are still consumed but not stored, and m_physicalTooLong
            // tells the caller the line was cut.
            const std::size_t room = kMaxLineBytes - std::min(kMaxLineBytes, line->size());
            const std::size_t length = static_cast<std::size_t>(stop - begin);
            if (length > room) {
                m_physicalTooLong = true;
            }
            line->append(begin, std::min(length, room));
        }
        m_pos += static_cast<std::size_t>(stop - begin);
        if (stop != end) {
            const char c = *stop;
            ++m_pos;
            // CR, LF and CRLF each end one line; the LF of a CRLF split across blocks is still
            // found because peekByte refills.
            if (c == '\r' && peekByte() == '\n') {
                ++m_pos;
            }
            return true;
        }
    }
}

void VCardReader::holdPhysicalLine(std::string line, std::size_t number)
{
    m_heldLine = std::move(line);
    m_heldNumber = number;
    m_holding = true;
    // Until the held line is read again, the count stands at the line before it, so a report made
    // meanwhile does not count the held line.
    m_lineNumber = number - 1;
}

bool VCardReader::joinSoftLineBreak(bool& tooLong)
{
    // A quoted-printable soft break: the '=' ends the physical line and the next physical line
    // continues the value.
    if (!readPhysicalLine(&m_continuation)) {
        return false;
    }
    // A stray "=" at the very end of a value must not swallow the card's end.
    if (equalsIgnoringCase(trimBlanks(m_continuation), "END:VCARD")) {
        holdPhysicalLine(std::move(m_continuation), m_lineNumber);
        m_continuation.clear();
        return false;
    }
    // The '=' itself is dropped. When the joined line would pass the limit, the rest is not added,
    // but the line is still consumed and tooLong is set.
    m_line.text.pop_back();
    if (m_line.text.size() + m_continuation.size() > kMaxLineBytes || m_physicalTooLong) {
        tooLong = true;
    } else {
        m_line.text += m_continuation;
    }
    return true;
}

VCardReader::LineKind VCardReader::readContentLine()
{
    if (m_replay) {
        // A replayed line is returned again as is, with m_line still holding what was parsed from
        // it.
        m_replay = false;
        return m_lastKind;
    }
    ContentLine& line = m_line;
    if (!readPhysicalLine(&line.text)) {
        return m_lastKind = LineKind::End;
    }
    line.number = m_lineNumber;
    // A UTF-8 byte-order mark is stripped from any line that begins with one.
    if (line.text.starts_with("\xEF\xBB\xBF")) {
        line.text.erase(0, 3);
    }
    bool tooLong = m_physicalTooLong;
    // Binary is judged on the first physical line alone, before any folding is joined.
    line.binary = isBinaryValue(line);
    // parseHead runs only when a line ends in '=', and at most once per content line; 1 means
    // quoted-printable and 0 means not.
    int quotedPrintable = -1; // not known until a line ends in "="
    // vCard 2.1 folding keeps the leading blank as part of the value; other versions drop exactly
    // one blank.
    const bool keepFoldingBlank = m_version == "2.1";
    for (;;) {
        // A binary value is never joined, so a base64 line ending in '=' padding is not taken for
        // a soft break.
        if (!line.binary && !line.text.empty() && line.text.back() == '=') {
            if (quotedPrintable < 0 && parseHead(line)) {
                quotedPrintable = isQuotedPrintable(line.parameters) ? 1 : 0;
            }
            // If the next physical line is END:VCARD, joinSoftLineBreak holds it back and returns
            // false, and the fold check below goes on from here.
            if (quotedPrintable == 1 && joinSoftLineBreak(tooLong)) {
                continue;
            }
        }
        // peekLineStart also sees a held line, so a held END:VCARD is never taken for a fold.
        const int next = peekLineStart();
        if (next != ' ' && next != '\t') {
            break;
        }
        if (line.binary) {
            // Folded lines of a binary value are read and thrown away, never stored.
            readPhysicalLine(nullptr);
            continue;
        }
        readPhysicalLine(&m_continuation);
        const std::string_view piece =
            keepFoldingBlank ? std::string_view(m_continuation) : std::string_view(m_continuation).substr(1);
        if (m_physicalTooLong || line.text.size() + piece.size() > kMaxLineBytes) {
            tooLong = true;
        } else {
            line.text += piece;
        }
    }
    // Blank is judged after folding, so a line made only of spaces and tabs is blank too.
    if (trimBlanks(line.text).empty()) {
        return m_lastKind = LineKind::Blank;
    }
    if (tooLong && !line.binary) {
        dropCutCharacter(line.text); // and the value is kept as far as it was held
    }
    // parseHead runs again on the full, joined text, replacing any result from the checks above.
    return m_lastKind = parseHead(line) ? LineKind::Property : LineKind::NotAProperty;
}

bool VCardReader::parseHead(ContentLine& line) const
{
    // Parses "group.NAME;param=value,...;bare:value" from line.text, filling group, name,
    // parameters and valueStart. It gives false when there is no name, a quote is left open, or no
    // ':' follows the parameters. Parameters and their values are capped at kMaxParameters; extra
    // ones are read past but not kept.
    const std::string_view text = line.text;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // A token is a run of name characters with blanks skipped on both sides; it is empty when no
    // name character is there.
    auto readToken = [&]() {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < n && isNameChar(text[i])) {
            ++i;
        }
        const std::string_view token = text.substr(start, i - start);
        while (i < n && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        return token;
    };
    std::string_view name = readToken();
    line.group.clear();
    // With a '.', the first token was the group, and the name follows it.
    if (i < n && text[i] == '.') {
        line.group.assign(name);
        ++i;
        name = readToken();
    }
    if (name.empty()) {
        return false;
    }
    line.name = upper(name);
    line.parameters.clear();
    // Caret decoding depends on the VERSION seen so far in this card, so lines before the VERSION
    // line are read without it.
    const bool carets = m_version == "4.0";
    while (i < n && text[i] == ';') {
        ++i;
        const std::size_t nameStart = i;
        while (i < n && text[i] != '=' && text[i] != ';' && text[i] != ':') {
            ++i;
        }
        const std::string_view paramName = trimBlanks(text.substr(nameStart, i - nameStart));
        if (i < n && text[i] == '=') {
            ++i;
            VCardParameter parameter{upper(paramName), {}};
            for (;;) {
                while (i < n && (text[i] == ' ' || text[i] == '\t')) {
                    ++i;
                }
                std::string_view value;
                if (i < n && text[i] == '"') {
                    const std::size_t start = ++i;
                    while (i < n && text[i] != '"') {
                        ++i;
                    }
                    // An unclosed quote makes the whole line fail, not just this parameter.
                    if (i == n) {
                        return false; // an unclosed quote leaves no value
                    }
                    value = text.substr(start, i - start);
                    ++i;
                    // Anything between the closing quote and the next separator is skipped.
                    while (i < n && text[i] != ',' && text[i] != ';' && text[i] != ':') {
                        ++i;
                    }
                } else {
                    const std::size_t start = i;
                    while (i < n && text[i] != ',' && text[i] != ';' && text[i] != ':') {
                        ++i;
                    }
                    value = trimBlanks(text.substr(start, i - start));
                }
                std::string decoded = carets ? decodeCarets(value) : std::string(value);
                // TYPE="work, voice" gives the values work and voice; empty pieces are dropped.
                if (parameter.name == "TYPE") {
                    // A quoted TYPE list ("work,voice") is a list all the same.
                    std::size_t from = 0;
                    for (;;) {
                        const std::size_t comma = decoded.find(',', from);
                        const std::string_view one =
                            trimBlanks(std::string_view(decoded).substr(from, comma - from));
                        if (!one.empty() && parameter.values.size() < kMaxParameters) {
                            parameter.values.emplace_back(one);
                        }
                        if (comma == std::string::npos) {
                            break;
                        }
                        from = comma + 1;
                    }
                } else if (parameter.values.size() < kMaxParameters) {
                    parameter.values.push_back(std::move(decoded));
                }
                if (i < n && text[i] == ',') {
                    ++i;
                    continue;
                }
                break;
            }
            if (line.parameters.size() < kMaxParameters) {
                line.parameters.push_back(std::move(parameter));
            }
        } else if (!paramName.empty() && line.parameters.size() < kMaxParameters) {
            line.parameters.push_back(
                {isBareEncoding(paramName) ? "ENCODING" : "TYPE", {std::string(paramName)}});
        }
    }
    // Name and parameters must end in ':'. "hello world" reads the name "hello", then stops at 'w'
    // and fails.
    if (i >= n || text[i] != ':') {
        return false;
    }
    // The value begins just after the colon; the text itself is left unchanged.
    line.valueStart = i + 1;
    return true;
}

bool VCardReader::isBegin() const
{
    // The value is compared without regard to case, after trimming blanks.
    return m_line.name == "BEGIN" && equalsIgnoringCase(trimBlanks(m_line.rawValue()), "VCARD");
}

bool VCardReader::isEnd() const
{
    return m_line.name == "END" && equalsIgnoringCase(trimBlanks(m_line.rawValue()), "VCARD");
}

// PHOTO, LOGO, SOUND and KEY, and X- properties in base64 (a picture of
// Outlook's, a megabyte on one line): judged on the line's first physical
// line, so that the rest of the value need never be held.
bool VCardReader::isBinaryValue(ContentLine& line) const
{
    // The cheap name check comes first; only X- names pay for parseHead and the parameter checks.
    const std::string_view name = leadingName(line.text);
    if (isBinaryName(name)) {
        return true;
    }
    return ascii::startsWithIgnoringCase(name, "X-") && parseHead(line) &&
           (hasParameterValue(line.parameters, "ENCODING", {"B", "BASE64"}) ||
            hasParameterValue(line.parameters, "VALUE", {"BINARY"}));
}

bool VCardReader::roomForAnother(const VCard& card, const std::string& name)
{
    // Names are counted only once the card holds kMaxPropertiesPerName properties; after that,
    // keep() updates the counts for each property kept.
    if (card.properties.size() < kMaxPropertiesPerName) {
        return true; // no name can have reached its limit yet
    }
    if (!m_countingNames) {
        m_nameCounts.clear();
        for (const VCardProperty& p : card.properties) {
            ++m_nameCounts[p.name];
        }
        m_countingNames = true;
    }
    const auto found = m_nameCounts.find(name);
    return found == m_nameCounts.end() || found->second < kMaxPropertiesPerName;
}

void VCardReader::keep(VCard& card, VCardProperty property)
{
    // A property that would push the card's estimated size past kMaxCardBytes is dropped and
    // counted, but smaller ones after it may still fit.
    const std::size_t bytes = footprint(property);
    if (m_cardBytes + bytes > kMaxCardBytes) {
        ++card.losses.valuesDropped;
        return;
    }
    m_cardBytes += bytes;
    if (m_countingNames) {
        ++m_nameCounts[property.name];
    }
    card.properties.push_back(std::move(property));
}

VCardProperty VCardReader::decodedProperty()
{
    VCardProperty property;
    // Group, name and parameters are moved out of m_line, and the raw value is read from its text
    // afterwards.
    property.group = std::move(m_line.group);
    property.name = std::move(m_line.name);
    property.parameters = std::move(m_line.parameters);
    const std::string_view raw = m_line.rawValue();
    std::string bytes;
    const std::string* encoding = firstValue(property.parameters, "ENCODING");
    // The transfer encoding is undone first, going by the first ENCODING value. Then the character
    // set named by the first CHARSET value, or none given, is converted so the value is UTF-8.
    if (encoding &&
        (equalsIgnoringCase(*encoding, "QUOTED-PRINTABLE") || equalsIgnoringCase(*encoding, "QP"))) {
        bytes = decodeQuotedPrintable(raw);
    } else if (encoding && (equalsIgnoringCase(*encoding, "B") || equalsIgnoringCase(*encoding, "BASE64"))) {
        bytes = decodeBase64(raw);
    } else {
        bytes.assign(raw);
    }
    const std::string* charset = firstValue(property.parameters, "CHARSET");
    property.value = decodeCharset(bytes, charset ? std::string_view(*charset) : std::string_view());
    return property;
}

VCardReader::Next VCardReader::skip(SkipReason reason, std::size_t ordinal, std::size_t line,
                                    std::size_t faultLine)
{
    m_skipped = SkippedCard{reason, ordinal, line, faultLine};
    return Next::Skipped;
}

void VCardReader::skipNestedCard()
{
    // Reads past an embedded card by counting BEGIN and END lines, so a card nested inside it is
    // passed over too; the end of input also stops it.
    int depth = 1;
    while (depth > 0) {
        const LineKind kind = readContentLine();
        if (kind == LineKind::End) {
            return;
        }
        if (kind == LineKind::Property && isBegin()) {
            ++depth;
        } else if (kind == LineKind::Property && isEnd()) {
            --depth;
        }
    }
}

VCardReader::Next VCardReader::next(VCard& card)
{
    // The card and the version are reset, so version-dependent folding and caret handling start
    // fresh for each card.
    card.clear();
    m_version.clear();

    // Between cards: blank lines are passed over, anything else is reported.
    std::size_t strayLine = 0;
    // Stray text is reported once, at its first line, as a skip before the card that follows it.
    // The BEGIN line is replayed so the next call starts that card.
    for (;;) {
        const LineKind kind = readContentLine();
        if (kind == LineKind::End) {
            if (m_error) {
                return Next::Failed;
            }
            if (strayLine != 0) {
                return skip(SkipReason::TextOutsideCard, 0, strayLine, strayLine);
            }
            return Next::End;
        }
        if (kind == LineKind::Blank) {
            continue;
        }
        if (kind == LineKind::Property && isBegin()) {
            if (strayLine != 0) {
                replayContentLine();
                return skip(SkipReason::TextOutsideCard, 0, strayLine, strayLine);
            }
            break;
        }
        if (strayLine == 0) {
            strayLine = m_line.number;
        }
    }

    // Ordinals count only cards that reached a BEGIN line, starting from 1.
    card.ordinal = ++m_cardCount;
    card.line = m_line.number;
    m_cardBytes = 0;
    m_countingNames = false;
    if (m_nameCounts.bucket_count() > 1024) {
        m_nameCounts = {}; // after a huge card, no clearing of its buckets for every card after it
    }
    bool afterBinary = false; // unindented base64 lines of a 2.1 binary value may follow
    bool afterAgent = false;  // a 2.1 AGENT's card follows on the next line
    for (;;) {
        const LineKind kind = readContentLine();
        switch (kind) {
        case LineKind::End:
            if (m_error) {
                return Next::Failed;
            }
            // Input ended inside a card; it is reported as unfinished, with the last line read as
            // the fault line.
            return skip(SkipReason::UnfinishedCard, card.ordinal, card.line, m_lineNumber);
        case LineKind::Blank:
            afterBinary = false;
            continue;
        case LineKind::NotAProperty:
            // Unindented base64 lines after a binary property do not parse as properties and are
            // not counted as lost; a blank line ends that state.
            if (!afterBinary) {
                ++card.losses.linesNotUnderstood;
            }
            continue;
        case LineKind::Property:
            break;
        }
        afterBinary = false;
        // A BEGIN inside a card, other than right after an AGENT, means this card had no END. It
        // is skipped, and the BEGIN is replayed so it starts the next card.
        if (isBegin()) {
            if (afterAgent) {
                afterAgent = false;
                skipNestedCard();
                continue;
            }
            replayContentLine();
            return skip(SkipReason::MissingEnd, card.ordinal, card.line, m_line.number);
        }
        if (isEnd()) {
            return Next::Card;
        }
        // An AGENT with an empty value announces a card on the following line; afterAgent holds
        // only until the next property line.
        afterAgent = m_line.name == "AGENT" && trimBlanks(m_line.rawValue()).empty();
        // Binary values are counted as losses and never kept.
        if (m_line.binary) {
            afterBinary = true;
            ++card.losses.binaryValues;
            continue;
        }
        // VERSION is recorded even when the filter will not keep it, since it decides folding and
        // caret handling for the lines that follow.
        if (m_line.name == "VERSION") {
            m_version = trimBlanks(m_line.rawValue());
            card.version = m_version;
        }
        if (m_wanted && !m_wanted(m_line.name)) {
            continue;
        }
        // A property past kMaxPropertiesPerName for its name is dropped and counted.
        if (!roomForAnother(card, m_line.name)) {
            ++card.losses.valuesDropped;
            continue;
        }
        keep(card, decodedProperty());
    }
}

} // namespace exchange
