#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carddav {

// One content line of a card as it stands, unfolded: whatever the book
// cannot hold (a photo, a nickname, a fifth number) is kept this way and
// written back unchanged.
struct CardLine {
    std::string text; // without its line end
    std::string name; // the property name, upper case, without its group

    bool operator==(const CardLine&) const = default;
};

// A card as lines, between its BEGIN and END; VERSION is kept apart.
struct CardLines {
    std::string version; // "3.0", "4.0", ... ; empty when the card has none
    std::vector<CardLine> lines;
};

// The lines of the first card of `text` (a folded line is unfolded; CR LF,
// LF or CR end a line); nothing when there is no whole card.
std::optional<CardLines> splitCard(std::string_view text);

// The card again: BEGIN, VERSION, the lines folded at 75 bytes, END, CR LF.
std::string joinCard(const CardLines& card);

// The property name of a content line: "item1.TEL;TYPE=cell:..." gives "TEL".
std::string propertyName(std::string_view line);

} // namespace carddav
