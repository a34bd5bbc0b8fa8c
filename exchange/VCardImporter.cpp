/*
 * Drives VCardReader card by card, turns each card into a contact with mapCard, and feeds contacts
 * to a ContactStore. next() keeps the latest card, contact and skip in members that are replaced
 * by the following call. importContacts() loops over next(), sets aside contacts the store refuses
 * or the DuplicateFilter already holds, and stores the rest. It also tallies the summary and
 * consults the hooks after each card.
 */
#include "exchange/VCardImporter.h"

namespace exchange {

// The reader is given isMappedProperty as its filter, so it keeps only properties whose names that
// function accepts.
VCardImporter::VCardImporter(InputSource& input, const MappingOptions& options)
    : m_reader(input, &isMappedProperty), m_options(options)
{
}

VCardImporter::Step VCardImporter::next()
{
    switch (m_reader.next(m_card)) {
    case VCardReader::Next::End:
        return Step::End;
    case VCardReader::Next::Failed:
        return Step::Failed;
    case VCardReader::Next::Skipped:
        // The reader's description of the skip is copied so it stays available through skipped().
        m_skipped = m_reader.skipped();
        return Step::Skipped;
    case VCardReader::Next::Card:
        break;
    }
    std::optional<MappedContact> contact = mapCard(m_card, m_options);
    if (!contact) {
        // A card that maps to no contact is reported as NoName, with its BEGIN line as both its
        // line and the fault line.
        m_skipped = SkippedCard{SkipReason::NoName, m_card.ordinal, m_card.line, m_card.line};
        return Step::Skipped;
    }
    m_contact = std::move(*contact);
    return Step::Contact;
}

ImportResult importContacts(VCardImporter& importer, DuplicateFilter& duplicates, ContactStore& store,
                            const ImportHooks& hooks)
{
    ImportResult result;
    ImportSummary& summary = result.summary;
    for (;;) {
        const VCardImporter::Step step = importer.next();
        if (step == VCardImporter::Step::End) {
            break;
        }
        if (step == VCardImporter::Step::Failed) {
            result.error = importer.error();
            break;
        }
        if (step == VCardImporter::Step::Skipped) {
            ++summary.skippedCards;
            if (hooks.skipped) {
                hooks.skipped(importer.skipped());
            }
        } else {
            const MappedContact& contact = importer.contact();
            const ContactTexts texts = ContactTexts::of(contact.record);
            // A refused contact is counted with the skipped cards, but the skipped hook is not
            // told of it.
            if (!store.accepts(contact.record)) {
                ++summary.skippedCards;
            } else if (duplicates.contains(texts)) {
                ++summary.duplicates;
            } else {
                // A failed store ends the import with its error; contacts stored before it remain
                // stored.
                if (auto error = store.store(contact.record)) {
                    result.error = std::move(error);
                    break;
                }
                // The texts are added only after a successful store, so a failed store never marks
                // the contact as seen.
                duplicates.add(texts);
                ++summary.imported;
                summary.fit += contact.fit;
                summary.linesNotUnderstood += contact.losses.linesNotUnderstood;
                summary.binaryValues += contact.losses.binaryValues;
                // This counts cards that lost something, not the number of values dropped.
                if (contact.losses.valuesDropped > 0) {
                    ++summary.tooLargeCards;
                }
            }
        }
        // Progress is reported after every card, including skipped and duplicate ones.
        if (hooks.keepGoing && !hooks.keepGoing(importer.bytesRead())) {
            summary.cancelled = true;
            break;
        }
    }
    // This is set on every way out of the loop, including errors and cancellation.
    summary.fileGrew = importer.inputGrew();
    return result;
}

} // namespace exchange
