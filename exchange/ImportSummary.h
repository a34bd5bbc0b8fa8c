#pragma once

#include "exchange/FieldText.h"

#include <cstddef>

namespace exchange {

// What an import did, in counts; the window and the command line word it
// (locale/ImportWords.h).
struct ImportSummary {
    std::size_t imported = 0;
    std::size_t duplicates = 0;   // cards that bring nothing a contact of the book lacks
    std::size_t skippedCards = 0; // unusable cards: their BEGIN and END do not pair up, or they are empty
    FitCounts fit{};              // of the imported contacts only, as are the three counts below
    std::size_t linesNotUnderstood = 0;
    std::size_t binaryValues = 0;  // photos, sounds, keys: not imported
    std::size_t tooLargeCards = 0; // cards cut to what a card may hold; what was left is in fit.leftOut
    bool cancelled = false;        // the user stopped it; `imported` were stored
    bool fileGrew = false;         // the file grew meanwhile; only what it held at the start was read

    bool operator==(const ImportSummary&) const = default;
};

} // namespace exchange
