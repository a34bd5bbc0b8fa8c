#pragma once

#include "exchange/FieldText.h"

#include <cstddef>
#include <string>

namespace exchange {

// What an import did, for the one line that tells the user.
struct ImportSummary {
    std::size_t imported = 0;
    std::size_t duplicates = 0;   // cards equal to a contact already in the book
    std::size_t skippedCards = 0; // unusable cards: they could not be read or name no one
    FitCounts fit;                // of the imported contacts only
    bool cancelled = false;       // the user stopped it; `imported` were stored

    bool operator==(const ImportSummary&) const = default;
};

enum class SummaryLanguage { English, French };

// "Imported 1234 contacts; 12 fields shortened to fit; 3 characters not
// representable replaced by ?; 2 duplicates skipped". The count of imported
// contacts always comes first; every other part only when it is not zero.
std::string summarySentence(const ImportSummary& summary,
                            SummaryLanguage language = SummaryLanguage::English);

} // namespace exchange
