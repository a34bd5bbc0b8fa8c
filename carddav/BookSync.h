#pragma once

#include "book/ContactBook.h"
#include "book/IoError.h"
#include "carddav/SyncPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The book's side of a sync, on the thread the book belongs to: what it
// holds when the sync begins, and the changes the server brought, applied
// through the book so that its file, index and window stay in step.
namespace carddav {

// The book's live contacts, for the engine to compare.
BookContacts contactsOf(const book::ContactBook& book);

// One change to make in the book.
struct BookChange {
    BookStep step = BookStep::None;
    std::int32_t recNo = 0;       // Replace and Remove
    book::ContactRecord expected; // Replace and Remove: what the record held when the sync began
    book::ContactRecord contact;  // Add and Replace
};

struct AppliedChanges {
    // For each change, in order: the record it is in (Add, Replace) or was in
    // (Remove); 0 when it was not made: the record no longer holds what it
    // held when the sync began (the user changed it meanwhile), or the book
    // stopped taking changes.
    std::vector<std::int32_t> records;
    book::IoStatus error; // the failure that stopped the changes (the book has told the user)
    bool refused = false; // the book was not writable (the book has told the user)
};

// Makes the changes in one batch, forced to the disk once.
AppliedChanges applyBookChanges(book::ContactBook& book, const std::vector<BookChange>& changes);

} // namespace carddav
