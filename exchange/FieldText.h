#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Fitting imported texts into the contact file's Windows-1252 fields.
namespace exchange {

// What fitting one or more contacts into their fields cost.
struct FitCounts {
    std::size_t shortenedFields = 0;    // fields cut to their capacity
    std::size_t replacedCharacters = 0; // stored as "?": Windows-1252 cannot hold them
    std::size_t leftOut = 0;            // values with no field and no room left in the remarks
    std::size_t droppedCharacters = 0;  // control characters no field can hold

    FitCounts& operator+=(const FitCounts& other);
    bool operator==(const FitCounts&) const = default;
};

// A text converted to Windows-1252.
struct Cp1252Text {
    std::string bytes;
    std::size_t replaced = 0; // characters that became "?"
    std::size_t dropped = 0;  // control characters left out
    bool shortened = false;   // text was left out to stay within the limit
};

// Converts UTF-8 text to Windows-1252, keeping at most `limit` bytes. A letter
// followed by a combining accent (as some systems write "é") is stored as the
// accented letter when the code page has it; zero-width characters and
// variation selectors are dropped; so are control characters (NUL, ESC and
// the like; not a tab or a line break), which no field can hold, and they
// are counted; every other character the code page cannot hold becomes "?",
// counted when it was kept.
Cp1252Text toCp1252(std::string_view utf8, std::size_t limit = std::string_view::npos);

// The text of a multi-line field: each line break (CR LF, CR or LF) as CR LF.
std::string withCrLf(std::string_view text);
// The text of a one-line field: each line break as ", ".
std::string onOneLine(std::string_view text);

// Converts and cuts `utf8` to `capacity` bytes, counting in `counts`. A cut
// never leaves half of a CR LF pair.
std::string fitField(std::string_view utf8, std::size_t capacity, FitCounts& counts);

} // namespace exchange
