// The import from a vCard file into a store: duplicates, failures,
// cancelling, and the summary line.
#include "ExchangeFixtures.h"

#include "exchange/VCardImporter.h"

#include <gtest/gtest.h>

#include <cerrno>

using book::Field;
using exchange::FitCounts;
using exchange::ImportSummary;
using exchange::SummaryLanguage;
using fixtures::crlf;
using fixtures::imported;

namespace {

using TestStore = fixtures::RecordingStore;

std::string card(std::string_view last, std::string_view first, std::string_view tel = "")
{
    std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + std::string(last) + ";" + std::string(first) + ";;;\r\n";
    if (!tel.empty()) {
        text += "TEL;TYPE=home:" + std::string(tel) + "\r\n";
    }
    return text + "END:VCARD\r\n";
}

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
    const std::string vcf = card("Dupont", "Anne", "555") + card("Dupont", "Anne", "556") +
                            card("Martin", "Paul") + card("Martin", "Paul");
    const exchange::ImportResult result = run(vcf, duplicates, store);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.summary, (ImportSummary{2, 2, 0, {}, false}));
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
    const exchange::ImportResult result = run(vcf, duplicates, store);
    EXPECT_EQ(result.summary, (ImportSummary{1, 1, 0, FitCounts{1, 1, 0}, false}));
}

TEST(Import, AStoreFailurePartwayStopsAndSaysHowManyWereStored)
{
    exchange::DuplicateFilter duplicates;
    TestStore store(3);
    const std::string vcf = card("A", "") + card("B", "") + card("C", "") + card("D", "");
    const exchange::ImportResult result = run(vcf, duplicates, store);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, ENOSPC);
    EXPECT_EQ(result.summary.imported, 2u);
    EXPECT_EQ(store.records.size(), 2u);
    EXPECT_FALSE(duplicates.contains(exchange::ContactTexts::of(imported({{Field::LastName, "C"}}))));
}

TEST(Import, CancellingKeepsWhatIsStored)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    std::vector<std::uint64_t> progress;
    exchange::ImportHooks hooks;
    hooks.keepGoing = [&](std::uint64_t bytes) {
        progress.push_back(bytes);
        return progress.size() < 2;
    };
    const std::string vcf = card("A", "") + card("B", "") + card("C", "");
    const exchange::ImportResult result = run(vcf, duplicates, store, hooks);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.summary, (ImportSummary{2, 0, 0, {}, true}));
    EXPECT_EQ(progress.size(), 2u);
}

TEST(Import, SkippedCardsAreToldAsTheyAreMet)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    std::vector<std::string> told;
    exchange::ImportHooks hooks;
    hooks.skipped = [&](const exchange::SkippedCard& card) { told.push_back(card.describe()); };
    const std::string vcf = card("A", "") + crlf({"BEGIN:VCARD", "TEL:555", "END:VCARD"}) + card("B", "");
    const exchange::ImportResult result = run(vcf, duplicates, store, hooks);
    EXPECT_EQ(result.summary, (ImportSummary{2, 0, 1, {}, false}));
    EXPECT_EQ(told, (std::vector<std::string>{"Card 2 (line 5) skipped: it has no name."}));
}

TEST(ImportSummary, TheSentence)
{
    struct Case {
        ImportSummary summary;
        SummaryLanguage language;
        const char* sentence;
    } cases[] = {
        {{1234, 2, 0, FitCounts{12, 3, 0}, false},
         SummaryLanguage::English,
         "Imported 1234 contacts; 12 fields shortened to fit; 3 characters not representable replaced by ?; "
         "2 duplicates skipped"},
        {{0, 0, 0, {}, false}, SummaryLanguage::English, "Imported 0 contacts"},
        {{1, 1, 1, FitCounts{1, 1, 1}, false},
         SummaryLanguage::English,
         "Imported 1 contact; 1 field shortened to fit; 1 character not representable replaced by ?; "
         "1 duplicate skipped; 1 value left out for lack of room; 1 unusable card skipped"},
        {{120, 0, 4, FitCounts{0, 0, 2}, true},
         SummaryLanguage::English,
         "Imported 120 contacts before the import was cancelled; 2 values left out for lack of room; "
         "4 unusable cards skipped"},
        {{1234, 2, 0, FitCounts{12, 3, 0}, false},
         SummaryLanguage::French,
         "1234 contacts importés ; 12 champs raccourcis ; 3 caractères non représentables remplacés par ? ; "
         "2 doublons ignorés"},
        {{1, 0, 1, FitCounts{0, 0, 1}, true},
         SummaryLanguage::French,
         "Importation annulée après 1 contact importé ; 1 valeur omise faute de place ; 1 fiche inutilisable "
         "ignorée"},
        {{2, 0, 0, FitCounts{.droppedCharacters = 3}, false},
         SummaryLanguage::English,
         "Imported 2 contacts; 3 characters not representable dropped"},
        {{2, 0, 0, FitCounts{.replacedCharacters = 1, .droppedCharacters = 1}, false},
         SummaryLanguage::English,
         "Imported 2 contacts; 2 characters not representable replaced by ? or dropped"},
        {{3, 0, 0, FitCounts{.replacedCharacters = 2, .droppedCharacters = 1}, false},
         SummaryLanguage::French,
         "3 contacts importés ; 3 caractères non représentables remplacés par ? ou supprimés"},
        {{0, 0, 0, FitCounts{.droppedCharacters = 1}, false},
         SummaryLanguage::French,
         "0 contact importé ; 1 caractère non représentable supprimé"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::summarySentence(c.summary, c.language), c.sentence);
    }
}
