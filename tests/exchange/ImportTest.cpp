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
    const exchange::ImportResult result = run(vcf, duplicates, store);
    EXPECT_EQ(result.summary,
              (ImportSummary{.imported = 1,
                             .duplicates = 1,
                             .fit = FitCounts{.shortenedFields = 1, .replacedCharacters = 1}}));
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
    EXPECT_EQ(result.summary, (ImportSummary{.imported = 2, .cancelled = true}));
    EXPECT_EQ(progress.size(), 2u);
}

TEST(Import, SkippedCardsAreToldAsTheyAreMet)
{
    exchange::DuplicateFilter duplicates;
    TestStore store;
    std::vector<std::string> told;
    exchange::ImportHooks hooks;
    hooks.skipped = [&](const exchange::SkippedCard& card) { told.push_back(card.describe()); };
    const std::string vcf = card("A", "") + crlf({"BEGIN:VCARD", "VERSION:4.0", "END:VCARD"}) +
                            card("B", "") + crlf({"BEGIN:VCARD", "N:C;;;;"});
    const exchange::ImportResult result = run(vcf, duplicates, store, hooks);
    EXPECT_EQ(result.summary, (ImportSummary{.imported = 2, .skippedCards = 2}));
    EXPECT_EQ(told,
              (std::vector<std::string>{"Card 2 (line 5) skipped: it holds nothing to name a contact by.",
                                        "Card 4 (line 12) skipped: the file ends inside it."}));
}

TEST(ImportSummary, TheSentence)
{
    struct Case {
        ImportSummary summary;
        SummaryLanguage language;
        const char* sentence;
    } cases[] = {
        {{.imported = 1234, .duplicates = 2, .fit = {.shortenedFields = 12, .replacedCharacters = 3}},
         SummaryLanguage::English,
         "Imported 1234 contacts; 12 fields shortened to fit; 3 characters not representable replaced by ?; "
         "2 duplicates skipped"},
        {{}, SummaryLanguage::English, "Imported 0 contacts"},
        {{.imported = 1,
          .duplicates = 1,
          .skippedCards = 1,
          .fit = {.shortenedFields = 1, .replacedCharacters = 1, .leftOut = 1},
          .linesNotUnderstood = 1,
          .binaryValues = 1,
          .tooLargeCards = 1,
          .fileGrew = true},
         SummaryLanguage::English,
         "Imported 1 contact; 1 field shortened to fit; 1 character not representable replaced by ?; "
         "1 duplicate skipped; 1 value left out for lack of room; 1 line not understood; "
         "1 photo, sound or key not imported; 1 card too large, cut short; 1 unusable card skipped; "
         "the file grew during the import: only what it held at the start was read"},
        {{.imported = 120, .skippedCards = 4, .fit = {.leftOut = 2}, .cancelled = true},
         SummaryLanguage::English,
         "Imported 120 contacts before the import was cancelled; 2 values left out for lack of room; "
         "4 unusable cards skipped"},
        {{.imported = 2, .fit = {.droppedCharacters = 3}},
         SummaryLanguage::English,
         "Imported 2 contacts; 3 characters not representable dropped"},
        {{.imported = 2, .fit = {.replacedCharacters = 1, .droppedCharacters = 1}},
         SummaryLanguage::English,
         "Imported 2 contacts; 2 characters not representable replaced by ? or dropped"},
        {{.imported = 1234, .duplicates = 2, .fit = {.shortenedFields = 12, .replacedCharacters = 3}},
         SummaryLanguage::French,
         "1234 contacts importés ; 12 champs raccourcis ; 3 caractères non représentables remplacés par ? ; "
         "2 doublons ignorés"},
        {{.imported = 1, .skippedCards = 1, .fit = {.leftOut = 1}, .cancelled = true},
         SummaryLanguage::French,
         "Importation annulée après 1 contact importé ; 1 valeur omise faute de place ; 1 fiche inutilisable "
         "ignorée"},
        {{.imported = 3,
          .fit = {.replacedCharacters = 2, .droppedCharacters = 1},
          .linesNotUnderstood = 2,
          .binaryValues = 3,
          .tooLargeCards = 2,
          .fileGrew = true},
         SummaryLanguage::French,
         "3 contacts importés ; 3 caractères non représentables remplacés par ? ou supprimés ; "
         "2 lignes non comprises ; 3 photos, sons ou clés non importés ; 2 fiches trop grandes, tronquées ; "
         "le fichier a grandi pendant l'importation : seul ce qu'il contenait au début a été lu"},
        {{.fit = {.droppedCharacters = 1}},
         SummaryLanguage::French,
         "0 contact importé ; 1 caractère non représentable supprimé"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::summarySentence(c.summary, c.language), c.sentence);
    }
}
