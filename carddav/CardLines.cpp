/*
 * Splits vCard text into unfolded content lines and joins them back. unfoldedLines breaks the text
 * at CR LF, LF or CR and appends each continuation line to the one before. splitCard keeps the
 * lines between the first BEGIN:VCARD and its END:VCARD, matching properties by the upper-case,
 * groupless name propertyName gives. joinCard writes the lines out folded through the exchange's
 * appendFolded.
 */
#include "carddav/CardLines.h"

#include "exchange/VCardWriter.h"

#include <cctype>

namespace carddav {
namespace {

bool equalsUpper(std::string_view text, std::string_view upper)
{
    // Only the case of `text` is ignored; `upper` must already be upper case.
    if (text.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) {
            return false;
        }
    }
    return true;
}

// The physical lines of `text`, folded ones joined to the line before.
std::vector<std::string> unfoldedLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        const std::string_view line =
            text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
        if (end == std::string_view::npos) {
            at = text.size();
        } else {
            // A CR directly followed by LF is one line end of two bytes; a lone CR or a lone LF is
            // one byte.
            at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
        // A line starting with a space or tab continues the previous one without that character:
        // "NOTE:ab" then " cd" gives "NOTE:abcd". A continuation with no line before it and every
        // empty line are dropped.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else if (!line.empty()) {
            lines.emplace_back(line);
        }
    }
    return lines;
}

} // namespace

std::string propertyName(std::string_view line)
{
    // Without ';' or ':' the whole line is the name, since substr with npos takes everything.
    const std::size_t end = line.find_first_of(";:");
    std::string_view name = line.substr(0, end);
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        // Only the text up to the first dot is the group: "item1.TEL" gives "TEL".
        name.remove_prefix(dot + 1);
    }
    std::string upper(name);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::optional<CardLines> splitCard(std::string_view text)
{
    CardLines card;
    bool inside = false;
    for (std::string& line : unfoldedLines(text)) {
        const std::string name = propertyName(line);
        const std::string_view value =
            std::string_view(line).substr(std::min(line.find(':') + 1, line.size()));
        if (!inside) {
            // Lines before BEGIN:VCARD are skipped; a second BEGIN inside a card is kept as an
            // ordinary line.
            inside = name == "BEGIN" && equalsUpper(value, "VCARD");
            continue;
        }
        if (name == "END" && equalsUpper(value, "VCARD")) {
            // The first END:VCARD ends the card; anything after it is ignored.
            return card;
        }
        if (name == "VERSION") {
            // A later VERSION line overwrites an earlier one.
            card.version = std::string(value);
            continue;
        }
        card.lines.push_back({std::move(line), name});
    }
    // Reached when no BEGIN:VCARD came, or no END:VCARD followed it.
    return std::nullopt;
}

std::string joinCard(const CardLines& card)
{
    std::string out;
    exchange::appendFolded(out, "BEGIN:VCARD");
    // An empty version writes no VERSION line, as for a card that had none.
    if (!card.version.empty()) {
        exchange::appendFolded(out, "VERSION:" + card.version);
    }
    for (const CardLine& line : card.lines) {
        exchange::appendFolded(out, line.text);
    }
    exchange::appendFolded(out, "END:VCARD");
    return out;
}

} // namespace carddav
