#pragma once

#include "carddav/CardMerge.h"
#include "carddav/SyncError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>

namespace carddav {

// The address book a book syncs with.
struct SyncAccount {
    QUrl addressBook; // the address book's own URL, as discovery found it
    QString user;
    // The SHA-256 fingerprint (hexadecimal) of the server certificate the user
    // accepted although the system does not trust it; empty for none.
    QByteArray acceptedCertificate;
};

struct SyncOptions {
    // How the user writes dates.
    exchange::DateOrder dateOrder = exchange::DateOrder::DayMonth;
    // Put first in the remarks of the server's version of a contact changed
    // on both sides, in the installed language.
    QString conflictMark = QCoreApplication::translate(
        "SyncOptions", "Server version, kept when both sides changed this contact");
    // A request with no answer for this long fails (a large address book's
    // first report may take a server minutes).
    int timeoutMilliseconds = 180000;
    // Requests under way at once while sending.
    int parallelRequests = 4;
    // Cards asked for in one multiget report.
    int cardsPerReport = 200;
};

// Where a sync is, for the progress line.
struct SyncProgress {
    enum class Phase {
        Connecting, // asking the server about the address book
        Listing,    // learning what changed there
        Receiving,  // fetching cards: done of total
        Sending,    // creating, changing and deleting cards: done of total
        Applying,   // changing the book
        Saving,     // saving the state file
    };
    Phase phase = Phase::Connecting;
    std::size_t done = 0;
    std::size_t total = 0;
};

// What a sync did, as counts the window words ("12 received, 3 sent, 1
// deleted here, 1 conflict kept as two contacts").
struct SyncSummary {
    std::size_t received = 0;     // contacts added to the book or changed there from the server
    std::size_t sent = 0;         // cards created or changed on the server
    std::size_t deletedHere = 0;  // contacts deleted from the book, deleted on the server
    std::size_t deletedThere = 0; // cards deleted on the server, deleted from the book
    std::size_t conflicts = 0;    // contacts changed on both sides, kept as two contacts
    std::size_t restored = 0;     // deleted on one side, changed on the other: kept
    std::size_t matched = 0;      // the same contact found on both sides and joined, not doubled
    std::size_t unreadable = 0;   // cards the book cannot take (nothing to name them by): left on the server
    std::size_t postponed = 0;    // changes left to the next sync (changed meanwhile, or not done)

    bool operator==(const SyncSummary&) const = default;
};

struct SyncResult {
    SyncSummary summary;
    std::optional<SyncError> error; // none: the sync completed
    bool firstSync = false;         // no usable state: both sides were merged
};

} // namespace carddav
