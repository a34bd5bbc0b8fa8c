#pragma once

#include "book/ContactRecord.h"
#include "book/IoError.h"
#include "exchange/CardMapping.h"
#include "exchange/Duplicates.h"
#include "exchange/ImportSummary.h"
#include "exchange/InputSource.h"
#include "exchange/VCardReader.h"

#include <cstdint>
#include <functional>

namespace exchange {

// The contacts of a vCard file, one at a time, each with what fitting it
// into the fields cost.
class VCardImporter {
public:
    enum class Step {
        Contact, // contact() holds the next contact
        Skipped, // a card was skipped: skipped() says which and why
        End,
        Failed, // the file could not be read on: error()
    };

    VCardImporter(InputSource& input, const MappingOptions& options);

    Step next();

    const MappedContact& contact() const { return m_contact; }
    const SkippedCard& skipped() const { return m_skipped; }
    const book::IoStatus& error() const { return m_reader.error(); }
    std::uint64_t bytesRead() const { return m_reader.bytesRead(); }
    bool inputGrew() const { return m_reader.inputGrew(); }

private:
    VCardReader m_reader;
    MappingOptions m_options;
    VCard m_card;
    MappedContact m_contact;
    SkippedCard m_skipped;
};

// Where imported contacts go: the contact book, in the program.
class ContactStore {
public:
    virtual ~ContactStore() = default;
    // False for a contact the store would never take; it is counted as an
    // unusable card.
    virtual bool accepts(const book::ContactRecord&) const { return true; }
    virtual book::IoStatus store(const book::ContactRecord& contact) = 0;
};

struct ImportHooks {
    // Told of each skipped card as it is met; may be empty.
    std::function<void(const SkippedCard&)> skipped;
    // Asked after each card with the bytes read so far; false stops the
    // import, keeping what is stored. May be empty.
    std::function<bool(std::uint64_t bytesRead)> keepGoing;
};

struct ImportResult {
    ImportSummary summary;
    // Why the import stopped before the end: the file could not be read on,
    // or a contact could not be stored. `summary.imported` were stored.
    book::IoStatus error;
};

// Stores every contact of the file that brings something the contacts
// `duplicates` holds lack, and adds it there, so the same card twice is
// stored once.
ImportResult importContacts(VCardImporter& importer, DuplicateFilter& duplicates, ContactStore& store,
                            const ImportHooks& hooks = {});

} // namespace exchange
