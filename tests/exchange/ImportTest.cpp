// The import from a vCard file into a store: duplicates, failures,
// cancelling, and the summary.
#include "ExchangeFixtures.h"

#include "exchange/VCardImporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

using book::Field;
using exchange::FitCounts;
using exchange::ImportSummary;
using fixtures::crlf;
using fixtures::imported;

namespace {

using TestStore = fixtures::RecordingStore;

// Builds a minimal vCard 3.0 text with CRLF line ends: N carries the last and first name followed
// by three empty components, and a TEL line is added only for a non-empty number, so
// card("Martin", "Paul") gives exactly four lines.
std::string card(std::string_view last, std::string_view first, std::string_view tel = "")
{
    std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + std::string(last) + ";" + std::string(first) + ";;;\r\n";
    if (!tel.empty()) {
        text += "TEL;TYPE=home:" + std::string(tel) + "\r\n";
    }
    return text + "END:VCARD\r\n";
}

// Wraps the text in a MemoryInput and imports it with day-month dates; the filter and the store
// belong to the caller, so a test can check what they hold afterwards.
exchange::ImportResult run(std::string_view vcf, exchange::DuplicateFilter& duplicates, TestStore& store,
                           const exchange::ImportHooks& hooks = {})
{
    exchange::MemoryInput input(vcf);
    exchange::VCardImporter importer(input, {exchange::DateOrder::DayMonth});
    return exchange::importContacts(importer, duplicates, store, hooks);
}

} // namespace

TEST(Import, ContactsAlreadyInTheBookAndRepeatedCardsAreSkippedAndCounted)
{
    exchange::DuplicateFilter duplicates;
    const book::ContactRecord existing =
        imported({{Field::LastName, "Dupont"}, {Field::FirstName, "Anne"}, {Field::Phone1, "555"}});
    duplicates.add(exchange::ContactTexts::of(existing));
    TestStore store;
    // The first card matches the contact already in the filter, the second differs only in its
    // number and is stored, and the second Martin repeats the first, which the filter learned when
    // it was stored: two imported, two duplicates.
    const std::string vcf = card("Dupont", "Anne", "555") + card("Dupont", "Anne", "556") +
                            card("Martin", "Paul") + card("Martin", "Paul");
    const exchange::ImportResult result = run(vcf, duplicates, store);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.summary, (ImportSummary{.imported = 2, .duplicates = 2}));
    ASSERT_EQ(store.records.size(), 2u);
    EXPECT_EQ(store.records[0][Field::Phone1], "556");
    EXPECT_EQ(store.records[1][Field::LastName], "Martin");
}

TEST(Import, OnlyStoredContactsCountTheirFitting)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    const std::string longName(40, 'L');
    const std::string vcf = card(longName, "\xC5\x81") + card(longName, "\xC5\x81");
    // The two cards are identical, so only the first is stored; one shortened field and one
    // replaced character are expected, not two of each, because the duplicate's fitting is not
    // counted.
    const exchange::ImportResult result = run(vcf, duplicates, store);
    EXPECT_EQ(result.summary,
              (ImportSummary{.imported = 1,
                             .duplicates = 1,
                             .fit = FitCounts{.shortenedFields = 1, .replacedCharacters = 1}}));
}

TEST(Import, AStoreFailurePartwayStopsAndSaysHowManyWereStored)
{
    exchange::DuplicateFilter duplicates;
    // Built with 3, this store is expected to take A and B and refuse the third record, C, with
    // ENOSPC.
    TestStore store(3);
    const std::string vcf = card("A", "") + card("B", "") + card("C", "") + card("D", "");
    const exchange::ImportResult result = run(vcf, duplicates, store);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, ENOSPC);
    EXPECT_EQ(result.summary.imported, 2u);
    EXPECT_EQ(store.records.size(), 2u);
    // A contact whose storing failed must not enter the filter.
    EXPECT_FALSE(duplicates.contains(exchange::ContactTexts::of(imported({{Field::LastName, "C"}}))));
}

TEST(Import, CancellingKeepsWhatIsStored)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    std::vector<std::uint64_t> progress;
    exchange::ImportHooks hooks;
    // The hook gets a byte count and agrees to go on only on its first call; the test expects no
    // third call, two cards kept, and cancelling reported in the summary rather than as an error.
    hooks.keepGoing = [&](std::uint64_t bytes) {
        progress.push_back(bytes);
        return progress.size() < 2;
    };
    const std::string vcf = card("A", "") + card("B", "") + card("C", "");
    const exchange::ImportResult result = run(vcf, duplicates, store, hooks);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.summary, (ImportSummary{.imported = 2, .cancelled = true}));
    EXPECT_EQ(progress.size(), 2u);
}

TEST(Import, SkippedCardsAreToldAsTheyAreMet)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    using Told = std::tuple<exchange::SkipReason, std::size_t, std::size_t>; // why, the card, its line
    std::vector<Told> told;
    exchange::ImportHooks hooks;
    hooks.skipped = [&](const exchange::SkippedCard& card) {
        told.emplace_back(card.reason, card.ordinal, card.line);
    };
    const std::string vcf = card("A", "") + crlf({"BEGIN:VCARD", "VERSION:4.0", "END:VCARD"}) +
                            card("B", "") + crlf({"BEGIN:VCARD", "N:C;;;;"});
    const exchange::ImportResult result = run(vcf, duplicates, store, hooks);
    EXPECT_EQ(result.summary, (ImportSummary{.imported = 2, .skippedCards = 2}));
    EXPECT_EQ(told, (std::vector<Told>{{exchange::SkipReason::NoName, 2, 5},
                                       {exchange::SkipReason::UnfinishedCard, 4, 12}}));
}
