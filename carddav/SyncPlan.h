#pragma once

#include "book/ContactRecord.h"
#include "carddav/CardMerge.h"
#include "carddav/SyncState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Deciding what a sync does, from what each side holds now and what the last
// sync left. Plain logic, no network and no file: the engine runs the steps.
namespace carddav {

// The book's live contacts by record number, as read when the sync began.
using BookContacts = std::map<std::int32_t, book::ContactRecord>;

// What the server's listing said.
struct ServerListing {
    // Every card of the address book is listed: a card known from the last
    // sync and not listed was deleted there. False when only the changes
    // since the last sync are listed (a sync-collection report).
    bool complete = true;
    std::map<std::string, std::string> cards; // href -> ETag: every card, or those changed
    std::set<std::string> deleted;            // hrefs reported deleted
};

// A card as fetched.
struct FetchedCard {
    std::string etag;
    std::string card;
};

// The hrefs whose cards the plan needs: those not known, those whose ETag
// changed, and those known without an ETag.
std::vector<std::string> cardsToFetch(const SyncState& state, const ServerListing& listing);

// Why an item is in the plan, for the summary.
enum class ItemKind {
    Unchanged,      // nothing to do but bring the state up to date (a new ETag, card or agreed contact)
    Received,       // a card new on the server comes into the book
    ReceivedChange, // a card changed on the server changes the contact
    DeletedHere,    // a card deleted on the server deletes the contact
    Sent,           // a contact new in the book goes to the server
    SentChange,     // a contact changed in the book changes its card
    DeletedThere,   // a contact deleted from the book deletes its card
    ConflictOwn,    // changed on both sides: the book's version goes over the card
    ConflictCopy,   // changed on both sides: the server's version becomes a second contact and card
    RestoredHere,   // deleted from the book, changed on the server: back into the book
    RestoredThere,  // deleted on the server, changed in the book: back onto the server as a new card
    Matched,        // the same contact on both sides, not known before: joined
    Merged,         // the same person on both sides with fields each other lacks: joined, both completed
    Forgotten,      // deleted on both sides
};

enum class ServerStep { None, Create, Update, Delete };
enum class BookStep { None, Add, Replace, Remove };

struct PlanItem {
    ItemKind kind = ItemKind::Unchanged;

    ServerStep server = ServerStep::None;
    std::string href;    // the card the step is on; for Create, the new card's
    std::string ifMatch; // Update and Delete: the ETag the card must still have
    std::string card;    // Create and Update: what is sent

    BookStep book = BookStep::None;
    std::int32_t recNo = 0;       // Replace and Remove: the record
    book::ContactRecord expected; // Replace and Remove: what the record must still hold
    book::ContactRecord contact;  // Add and Replace: what is stored

    // The state entry before the sync, kept when a step is not done.
    std::optional<SyncedContact> before;
    // The entry once every step is done; none when the contact is gone from
    // both sides. Its ETag comes from the server's answer to Create and
    // Update, its record number from the book's answer to Add.
    std::optional<SyncedContact> after;
    // The item whose server step must be done first (the second card of a
    // conflict before the first is overwritten); -1 for none.
    int dependsOn = -1;
    // The entry when this item's server step was tried and failed after the
    // one it depends on was done: the server's version is saved, so what it
    // is to be compared with next time is that version.
    std::optional<SyncedContact> afterServerFailure;
};

struct PlanOptions {
    CardOptions cards;
    std::string collectionPath;          // the address book's path, ending in "/", for new cards
    std::string conflictMark;            // UTF-8, put first in the remarks of the server's version
    std::function<std::string()> newUid; // a new unique identifier for each new card
};

struct SyncPlan {
    // What changes: steps to take, or state entries that change.
    std::vector<PlanItem> items;
    // The state's entries (indices into its contacts) that stay as they are,
    // unchanged on both sides: most of them in a sync of a few changes, so
    // they are not copied into items.
    std::vector<std::size_t> kept;
    std::size_t unreadable = 0; // cards on the server that give no contact
};

// The plan. `fetched` holds the cards of cardsToFetch(); a card missing
// there was deleted in the meantime.
SyncPlan planSync(const SyncState& state, const BookContacts& book, const ServerListing& listing,
                  const std::map<std::string, FetchedCard>& fetched, const PlanOptions& options);

} // namespace carddav
