#pragma once

#include "book/ContactBook.h"
#include "book/ContactIndex.h"
#include "exchange/ContactExport.h"
#include "exchange/VCardImporter.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

// The book's side of the exchange: imported contacts stored the way Save
// stores a new one, and the book's contacts written out.
namespace exchange {

// Imported contacts added to the book in one batch.
class BookStore : public ContactStore {
public:
    explicit BookStore(book::ContactBook::Batch& batch) : m_batch(batch) {}
    bool accepts(const book::ContactRecord& contact) const override;
    book::IoStatus store(const book::ContactRecord& contact) override;

private:
    book::ContactBook::Batch& m_batch;
};

struct BookImportResult {
    ImportSummary summary;
    // The file could not be read on, and the import stopped there; not yet
    // told to the user.
    book::IoStatus readError;
    // A contact could not be stored, or the disk could not confirm the
    // contacts stored; the book has told the user already.
    book::IoStatus storeError;
    // The book was not open for writing (the book has told the user).
    bool refused = false;
};

// Imports the cards of `importer` into the open book: every contact it does
// not hold yet, judged against its own contacts and those imported before,
// goes where Save would put it. Once this returns, the summary is true: the
// contacts counted as imported are in the file, forced to the disk, and in
// the index and the window's list; a failure part way keeps them.
BookImportResult importIntoBook(book::ContactBook& book, VCardImporter& importer,
                                const ImportHooks& hooks = {});

struct BookExportResult {
    book::SaveResult saved;  // TargetExists: refused; Failed: see saved.error
    std::size_t written = 0; // contacts written, when the file was put in place
    bool cancelled = false;  // stopped by the user: no file was written
};

// Writes `contacts`, in the order given, to `path`; the file appears whole,
// or not at all. `keepGoing` is asked after each contact with how many are
// written so far; false stops the export. May be empty.
BookExportResult exportContacts(std::span<const book::IndexNode* const> contacts, const std::string& path,
                                ExportFormat format, book::ExistingFile existing,
                                const ExportOptions& options,
                                const std::function<bool(std::size_t written)>& keepGoing = {},
                                book::FileSystem& fs = book::FileSystem::real());

} // namespace exchange
