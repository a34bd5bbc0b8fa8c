#pragma once

#include "exchange/ImportSummary.h"
#include "exchange/VCardReader.h"

#include <QString>

namespace locale {

// What an import did, in the user's language, for the window and the command
// line alike: "Imported 1234 contacts; 12 fields shortened to fit; 3
// characters not representable replaced by ?; 2 duplicates skipped". The
// count of imported contacts always comes first; every other part only when
// it is not zero.
QString importSummaryText(const exchange::ImportSummary& summary);

// Why a card was passed over, by its position in the file: "Card 3 (line
// 25) skipped: the file ends inside it."
QString skippedCardText(const exchange::SkippedCard& card);

} // namespace locale
