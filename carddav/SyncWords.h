#pragma once

#include "carddav/SyncTypes.h"

#include <QString>

// What a sync is doing and what it did, in words: English by default (the
// command line's), or the words of the window's language.
namespace carddav {

// A count's words after its number (UTF-8): "1 conflict ...", "2 conflicts ...".
struct CountWords {
    const char* one;
    const char* many;
};

struct SummaryWords {
    CountWords received;
    CountWords sent;
    CountWords deletedHere;
    CountWords deletedThere;
    CountWords conflicts;
    CountWords restored;
    CountWords matched;
    CountWords unreadable;
    CountWords postponed;
};

// Each phase's line (UTF-8); "%1 of %2" in those that count.
struct ProgressWords {
    const char* connecting;
    const char* listing;
    const char* receiving;
    const char* sending;
    const char* applying;
    const char* saving;
};

const SummaryWords& englishSummaryWords();
const ProgressWords& englishProgressWords();

// "Receiving contacts: 12 of 200".
QString progressText(const SyncProgress& progress, const ProgressWords& words = englishProgressWords());
// "12 received, 3 sent, 1 deleted here, 1 conflict kept as two contacts":
// the received and sent always, the rest when there are any.
QString summaryText(const SyncSummary& summary, const SummaryWords& words = englishSummaryWords());

// Why a sync or a discovery stopped: SyncError::describe(), or in French.
QString errorText(const SyncError& error, bool french);

} // namespace carddav
