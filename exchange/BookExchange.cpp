/*
 * Connects vCard import and contact export to the book. importIntoBook opens one batch on the book
 * and fills a duplicate filter with every indexed contact. importContacts then passes each new
 * contact through BookStore into that batch. Only after batch.finish reports what reached the disk
 * does the summary count contacts as imported. exportContacts streams index nodes into a
 * ContactExport, cancels it on a write error or when keepGoing says stop, and finishes the file
 * otherwise.
 */
#include "exchange/BookExchange.h"

namespace exchange {

bool BookStore::accepts(const book::ContactRecord& contact) const
{
    // Acceptance depends on the last name alone.
    return book::isStorableLastName(contact[book::Field::LastName]);
}

book::IoStatus BookStore::store(const book::ContactRecord& contact)
{
    switch (m_batch.add(contact)) {
    case book::ContactBook::Batch::Added::Stored:
        return std::nullopt;
    case book::ContactBook::Batch::Added::Refused:
    case book::ContactBook::Batch::Added::Failed:
        break;
    }
    // A refused contact is one accepts() turns away before it gets here.
    return m_batch.error() ? m_batch.error() : book::IoError{book::IoOperation::Write, {}, EINVAL};
}

BookImportResult importIntoBook(book::ContactBook& book, VCardImporter& importer, const ImportHooks& hooks)
{
    BookImportResult result;
    book::ContactBook::Batch batch = book.AddContacts();
    // A refused batch returns with an empty summary and nothing stored.
    if (!batch.accepted()) {
        result.refused = true;
        return result;
    }
    DuplicateFilter duplicates;
    for (const book::IndexNode* node : book.index().nodes()) {
        // The filter judges incoming cards against the contacts the book already holds.
        duplicates.add(ContactTexts::of(node->fields));
    }
    BookStore store(batch);
    ImportResult imported = importContacts(importer, duplicates, store, hooks);
    result.summary = imported.summary;
    // A store error takes the place of a read error, since the book has already reported it.
    if (batch.error()) {
        result.storeError = batch.error();
    } else {
        result.readError = std::move(imported.error);
    }
    // Nothing is called imported before it is on the disk.
    const book::ContactBook::Batch::Result finished = batch.finish();
    // The count comes from what finish stored: if 10 were counted during import but 8 were stored,
    // the summary says 8.
    result.summary.imported = finished.stored;
    if (finished.error) {
        result.storeError = finished.error;
    }
    return result;
}

BookExportResult exportContacts(std::span<const book::IndexNode* const> contacts, const std::string& path,
                                ExportFormat format, book::ExistingFile existing,
                                const ExportOptions& options,
                                const std::function<bool(std::size_t written)>& keepGoing,
                                book::FileSystem& fs)
{
    BookExportResult result;
    ContactExport out(fs);
    result.saved = out.open(path, format, existing, options);
    // A refused or failed open returns at once, with `written` left at 0.
    if (!result.saved.done()) {
        return result;
    }
    for (const book::IndexNode* node : contacts) {
        if (auto error = out.write(ContactTexts::of(node->fields))) {
            // Cancelling means a failed export leaves no partial file at `path`.
            out.cancel();
            result.saved = {book::SaveOutcome::Failed, error};
            return result;
        }
        // An empty `keepGoing` never stops the loop.
        if (keepGoing && !keepGoing(out.written())) {
            out.cancel();
            result.cancelled = true;
            return result;
        }
    }
    result.saved = out.finish();
    if (result.saved.done()) {
        // `written` is set only when the file was actually put in place.
        result.written = out.written();
    }
    return result;
}

} // namespace exchange
