/*
 * Connects the sync engine and the book. contactsOf copies each indexed contact, keyed by its
 * record number, into a plain record. applyBookChanges makes adds, replaces and removes inside one
 * Batch and finishes it once. A replace or remove is made only when the record still equals what
 * it held when the sync began.
 */
#include "carddav/BookSync.h"

namespace carddav {
namespace {

book::ContactRecord recordOf(const book::IndexNode& node)
{
    book::ContactRecord record;
    // Every field of the node is copied, indexed by the Field enum from 0 up to
    // kContactFieldCount.
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<book::Field>(i);
        record[field] = std::string(node.fields[field]);
    }
    return record;
}

} // namespace

BookContacts contactsOf(const book::ContactBook& book)
{
    BookContacts contacts;
    for (const book::IndexNode* node : book.index().nodes()) {
        contacts.emplace(node->RecNo, recordOf(*node));
    }
    return contacts;
}

AppliedChanges applyBookChanges(book::ContactBook& book, const std::vector<BookChange>& changes)
{
    AppliedChanges applied;
    // One slot per change, 0 until that change is stored, so skipped and failed changes read as
    // not made.
    applied.records.assign(changes.size(), 0);
    if (changes.empty()) {
        return applied;
    }
    book::ContactBook::Batch batch = book.ChangeContacts();
    // A batch the book refuses makes nothing; every slot stays 0.
    if (!batch.accepted()) {
        applied.refused = true;
        return applied;
    }
    using Added = book::ContactBook::Batch::Added;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const BookChange& change = changes[i];
        Added outcome = Added::Refused;
        // For Add, batch.add writes the new record number here; for Replace and Remove the
        // change's own number stays.
        std::int32_t recNo = change.recNo;
        if (change.step == BookStep::Add) {
            outcome = batch.add(change.contact, &recNo);
        } else {
            const book::IndexNode* now = batch.contact(change.recNo);
            if (!now || !sameContact(recordOf(*now), change.expected)) {
                continue; // changed here meanwhile: the next sync sees it
            }
            outcome = change.step == BookStep::Replace ? batch.replace(change.recNo, change.contact)
                                                       : batch.remove(change.recNo);
        }
        // Failed ends the loop, and the later changes are neither tried nor recorded; Refused only
        // skips this change.
        if (outcome == Added::Failed) {
            break;
        }
        if (outcome == Added::Stored) {
            applied.records[i] = recNo;
        }
    }
    // Reached after a break too, so changes made before a failure still end the batch.
    const book::ContactBook::Batch::Result result = batch.finish();
    applied.error = result.error;
    if (result.error) {
        // Unsafe on the disk: the changes are in the file, but the book says
        // it may not keep them. Nothing is recorded as synced.
        if (!book.writable()) {
            applied.records.assign(changes.size(), 0);
        }
    }
    return applied;
}

} // namespace carddav
