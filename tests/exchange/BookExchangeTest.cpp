// Importing into a real contact book and exporting from it: the round trip
// through the book, duplicates of the book's own contacts, a full disk part
// way, a cancelled import, and exports over an existing file or failing at
// any call.
#include "ExchangeFixtures.h"
#include "FakeMainView.h"
#include "FaultyFileSystem.h"
#include "ReplaceFaultLoop.h"
#include "TempDir.h"

#include "book/ContactBook.h"
#include "exchange/BookExchange.h"
#include "exchange/UpcomingDates.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

using book::ContactBook;
using book::ExistingFile;
using book::Field;
using exchange::DateOrder;
using exchange::ExportFormat;
using exchange::VCardVersion;

namespace {

// One record's size in bytes; the header bytes below and records() count in it.
constexpr int R = book::kRecordSize;

// The sixteen fields of every contact of a book, in no particular order.
std::multiset<std::vector<std::string>> contactsOf(const ContactBook& book)
{
    // Collects the first kContactFieldCount fields of each indexed contact; a multiset makes the
    // comparison ignore order but still count duplicates.
    std::multiset<std::vector<std::string>> contacts;
    for (const book::IndexNode* node : book.index().nodes()) {
        std::vector<std::string> fields;
        for (int i = 0; i < book::kContactFieldCount; ++i) {
            fields.emplace_back(node->fields[static_cast<Field>(i)]);
        }
        contacts.insert(std::move(fields));
    }
    return contacts;
}

// One 3.0 card with last name NameN, first name Anne and a home number; card(3) gives N:Name3 and
// TEL 555-1003. Distinct n give distinct contacts and equal n identical ones, which the duplicate
// tests rely on.
std::string card(int n)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Name" + std::to_string(n) + ";Anne;;;\r\nTEL;TYPE=home:555-" +
           std::to_string(1000 + n) + "\r\nEND:VCARD\r\n";
}

// Both ends are included: cards(1, 5) is five cards.
std::string cards(int from, int to)
{
    std::string text;
    for (int n = from; n <= to; ++n) {
        text += card(n);
    }
    return text;
}

// Copies the index's nodes into the vector form exportContacts takes.
std::vector<const book::IndexNode*> nodesOf(const ContactBook& book)
{
    const auto nodes = book.index().nodes();
    return {nodes.begin(), nodes.end()};
}

// A book opened in a folder of its own.
struct OpenBook {
    // The members are initialised in declaration order: path needs dir, and book needs view and
    // fs.
    TempDir dir;
    std::string path = dir.file("ZVM97.NAM");
    FakeMainView view;
    FaultyFileSystem fs;
    ContactBook book{view, fs};

    // Opens the path before anything was written there; the tests then count a header record in
    // the file, so opening creates the book.
    OpenBook() { EXPECT_TRUE(book.OpenFile(path)); }
    explicit OpenBook(const std::string& bytes)
    {
        writeFile(path, bytes);
        EXPECT_TRUE(book.OpenFile(path));
    }

    exchange::BookImportResult import(std::string_view vcf, const exchange::ImportHooks& hooks = {},
                                      DateOrder order = DateOrder::DayMonth)
    {
        exchange::MemoryInput input(vcf);
        exchange::VCardImporter importer(input, {order});
        return exchange::importIntoBook(book, importer, hooks);
    }
    // Whole records in the file, header included, so a book of n contacts gives n + 1.
    std::size_t records() const { return readFile(path).size() / R; }
};

} // namespace

TEST(BookExchange, ABookExportedAsVersion4And3ComesBackTheSameIntoAnEmptyBook)
{
    for (const VCardVersion version : {VCardVersion::V4, VCardVersion::V3}) {
        for (const DateOrder order : {DateOrder::DayMonth, DateOrder::MonthDay}) {
            SCOPED_TRACE(std::string(version == VCardVersion::V4 ? "4.0 " : "3.0 ") +
                         (order == DateOrder::DayMonth ? "day-month" : "month-day"));
            // The book, written record by record, with a few deleted slots.
            fixtures::ContactGenerator generator(97);
            // The header, then 300 records where i % 50 == 7 is a deleted slot: i = 7, 57, 107,
            // 157, 207 and 257, six in all, which leaves 294 contacts.
            std::string bytes(reinterpret_cast<const char*>(book::ContactRecord::newHeader().encode().data()),
                              R);
            for (int i = 0; i < 300; ++i) {
                const book::ContactRecord record =
                    i % 50 == 7 ? book::ContactRecord::deletedSlot() : generator.next(i, order);
                bytes.append(reinterpret_cast<const char*>(record.encode().data()), R);
            }
            OpenBook original(bytes);
            ASSERT_EQ(original.book.index().size(), 294u);

            const std::string exported = original.dir.file("book.vcf");
            const exchange::BookExportResult out =
                exchange::exportContacts(nodesOf(original.book), exported, ExportFormat::VCard,
                                         ExistingFile::Keep, {version, order, 2024});
            ASSERT_TRUE(out.saved.done());
            EXPECT_EQ(out.written, 294u);

            OpenBook copy;
            exchange::FileInput input;
            // open returns an error value that is empty on success, so this asserts the file
            // opened.
            ASSERT_FALSE(input.open(exported));
            exchange::VCardImporter importer(input, {order});
            const exchange::BookImportResult in = exchange::importIntoBook(copy.book, importer);
            EXPECT_FALSE(in.readError);
            EXPECT_FALSE(in.storeError);
            // All 294 are imported and none is a duplicate, since the copy starts empty.
            EXPECT_EQ(in.summary, (exchange::ImportSummary{294, 0, 0, {}, false}));
            EXPECT_EQ(contactsOf(copy.book), contactsOf(original.book));
            // The header plus 294 contacts: the copy has no deleted slots.
            EXPECT_EQ(copy.records(), 295u);
            EXPECT_EQ(copy.view.listCount(), 294);

            // The next start reads what the import stored.
            copy.book.CloseAll();
            FakeMainView view;
            ContactBook reopened(view);
            ASSERT_TRUE(reopened.OpenFile(copy.path));
            EXPECT_EQ(contactsOf(reopened), contactsOf(original.book));
        }
    }
}

TEST(BookExchange, ABirthdayWithoutAYearIsAYearlyDateForTheNoticeTheCalendarAndTheNextExport)
{
    struct Case {
        const char* what;
        const char* version;
        const char* bday;
        DateOrder order;
        const char* field; // the date field as imported
        int daysAway;      // from 15 December 2026
        const char* start; // the calendar's first event
        const char* v4;    // BDAY as exported
        const char* v3;
    } cases[] = {
        {"vCard 4.0", "4.0", "BDAY:--1217", DateOrder::DayMonth, "17-12-  ", 2, "20001217", "--1217",
         "--12-17"},
        {"vCard 4.0, month first", "4.0", "BDAY:--1217", DateOrder::MonthDay, "12-17-  ", 2, "20001217",
         "--1217", "--12-17"},
        {"vCard 3.0", "3.0", "BDAY:--12-17", DateOrder::DayMonth, "17-12-  ", 2, "20001217", "--1217",
         "--12-17"},
        {"vCard 3.0, month first", "3.0", "BDAY:--12-17", DateOrder::MonthDay, "12-17-  ", 2, "20001217",
         "--1217", "--12-17"},
        {"a placeholder year", "3.0", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-12-17", DateOrder::DayMonth,
         "17-12-  ", 2, "20001217", "--1217", "--12-17"},
        {"across the year's end", "4.0", "BDAY:--0101", DateOrder::DayMonth, "01-01-  ", 17, "20000101",
         "--0101", "--01-01"},
    };
    // From 15 December 2026, 17 December is 2 days away and 1 January is 17 (16 days to the year's
    // end, plus one).
    const exchange::CalendarDate today{2026, 12, 15};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBook imported;
        const std::string card = std::string("BEGIN:VCARD\r\nVERSION:") + c.version +
                                 "\r\nN:Martin;Anne;;;\r\n" + c.bday + "\r\nEND:VCARD\r\n";
        ASSERT_EQ(imported.import(card, {}, c.order).summary.imported, 1u);
        const book::IndexNode* anne = imported.book.index().FindNode("Martin Anne");
        ASSERT_NE(anne, nullptr);
        // Without a year, blanks stand in its place, and day and month follow the chosen order.
        EXPECT_EQ(anne->fields[Field::Birth], c.field);
        EXPECT_EQ(anne->fields[Field::Comment], "");

        // The notice: within the week only when the date is.
        const auto upcoming = exchange::upcomingDates(imported.book.index(), today, c.order);
        // Only a date within seven days appears in the upcoming list.
        if (c.daysAway <= 7) {
            ASSERT_EQ(upcoming.size(), 1u);
            EXPECT_EQ(upcoming[0].contact, anne);
            EXPECT_EQ(upcoming[0].daysAway, c.daysAway);
        } else {
            EXPECT_TRUE(upcoming.empty());
        }

        const exchange::ExportOptions options{VCardVersion::V4, c.order, 2026};
        const std::string calendar = imported.dir.file("dates.ics");
        const auto ics = exchange::exportContacts(nodesOf(imported.book), calendar, ExportFormat::Calendar,
                                                  ExistingFile::Keep, options);
        ASSERT_TRUE(ics.saved.done());
        EXPECT_EQ(ics.written, 1u);
        // The start date from the case must be followed directly by DTEND, which pins it to the
        // event's start line.
        EXPECT_NE(readFile(calendar).find(std::string("\r\nDTSTART;VALUE=DATE:") + c.start +
                                          "\r\nDTEND;VALUE=DATE:"),
                  std::string::npos)
            << readFile(calendar);

        // Out as a day and a month alone, and back into the same field.
        for (const VCardVersion version : {VCardVersion::V4, VCardVersion::V3}) {
            const std::string path = imported.dir.file(version == VCardVersion::V4 ? "v4.vcf" : "v3.vcf");
            ASSERT_TRUE(exchange::exportContacts(nodesOf(imported.book), path, ExportFormat::VCard,
                                                 ExistingFile::Keep, {version, c.order, 2026})
                            .saved.done());
            const std::string exported = readFile(path);
            const std::string bday = version == VCardVersion::V4 ? c.v4 : c.v3;
            // The exported BDAY carries the day and month alone, in each version's own form, and
            // the X-ZVM97-BIRTH property is absent.
            EXPECT_NE(exported.find("\r\nBDAY:" + bday + "\r\n"), std::string::npos) << exported;
            EXPECT_EQ(exported.find("X-ZVM97-BIRTH"), std::string::npos) << exported;

            OpenBook again;
            ASSERT_EQ(again.import(exported, {}, c.order).summary.imported, 1u);
            // Importing the exported card gives back all sixteen fields unchanged.
            EXPECT_EQ(contactsOf(again.book), contactsOf(imported.book));
        }
    }
}

TEST(BookExchange, ContactsTheBookHoldsAreSkippedAndDeletedSlotsAreFilledFirst)
{
    OpenBook target;
    ASSERT_EQ(target.import(cards(1, 3)).summary.imported, 3u);
    // Delete the second: its slot is the first the next import fills.
    target.view.selected = target.view.find("Name2 Anne");
    target.book.FillTextBox();
    target.book.TrashButClick();
    ASSERT_EQ(target.book.index().size(), 2u);

    // Name1 and Name3 are in the book and Name5 comes twice, so three duplicates; Name2, Name4 and
    // the first Name5 are imported.
    const auto result = target.import(cards(1, 5) + card(5));
    EXPECT_EQ(result.summary.imported, 3u) << "Name2 again, Name4 and Name5";
    EXPECT_EQ(result.summary.duplicates, 3u) << "Name1 and Name3 are in the book, Name5 came twice";
    // Name2 refills the deleted slot 2, Name4 and Name5 take 4 and 5, and the file holds the
    // header and five contacts.
    EXPECT_EQ(target.book.index().FindNode("Name2 Anne")->RecNo, 2);
    EXPECT_EQ(target.book.index().FindNode("Name5 Anne")->RecNo, 5);
    EXPECT_EQ(target.records(), 6u);
    EXPECT_EQ(result.summary, (exchange::ImportSummary{.imported = 3, .duplicates = 3}));
}

TEST(BookExchange, AFullDiskPartwayKeepsTheContactsStoredAndSaysHowMany)
{
    OpenBook target;
    // From the 20th write call on, every write fails with ENOSPC, as on a disk that stays full.
    FaultyFileSystem::Fault full;
    full.at = 20;
    full.persistent = true;
    full.error = ENOSPC;
    full.calls = {FaultyFileSystem::Call::Write};
    target.fs.inject(full);
    const auto result = target.import(cards(1, 50));
    // Healed before the checks, so reading the book back and the second import are not hit by the
    // fault.
    target.fs.heal();

    EXPECT_EQ(result.summary.imported, 19u);
    ASSERT_TRUE(result.storeError);
    EXPECT_EQ(result.storeError->code, ENOSPC);
    EXPECT_FALSE(result.readError);
    ASSERT_EQ(target.view.errors.size(), 1u) << "the book told the user";
    EXPECT_EQ(target.records(), 20u) << "the header and 19 whole contacts";
    EXPECT_EQ(target.view.listCount(), 19);
    // A failed store does not leave the book closed to writing.
    EXPECT_TRUE(target.book.writable());
    EXPECT_EQ(result.summary, (exchange::ImportSummary{.imported = 19}));

    // Once there is room again, importing the file again adds the rest.
    const auto again = target.import(cards(1, 50));
    EXPECT_EQ(again.summary.imported, 31u);
    EXPECT_EQ(again.summary.duplicates, 19u);
    EXPECT_EQ(target.records(), 51u);
}

TEST(BookExchange, ACancelledImportKeepsWhatItStored)
{
    OpenBook target;
    exchange::ImportHooks hooks;
    int asked = 0;
    // The tenth call is the first to return false; ten contacts are kept and stay in both the file
    // and the list.
    hooks.keepGoing = [&asked](std::uint64_t) { return ++asked < 10; };
    const auto result = target.import(cards(1, 50), hooks);
    EXPECT_TRUE(result.summary.cancelled);
    EXPECT_EQ(result.summary.imported, 10u);
    EXPECT_EQ(target.records(), 11u);
    EXPECT_EQ(target.view.listCount(), 10);
    EXPECT_EQ(result.summary, (exchange::ImportSummary{.imported = 10, .cancelled = true}));
}

TEST(BookExchange, AFileThatCannotBeReadOnStopsTheImportWithWhatWasStored)
{
    OpenBook target;
    const std::string vcf = target.dir.file("many.vcf");
    // Large enough that reading it takes several read calls.
    writeFile(vcf, cards(1, 3000)); // several blocks
    FaultyFileSystem failing;
    // The input reads through its own faulty file system, separate from the book's, so the fault
    // hits reading only.
    exchange::FileInput input(failing);
    ASSERT_FALSE(input.open(vcf));
    FaultyFileSystem::Fault fault;
    // The second read call fails; no error code is set here, and the import reports EIO.
    fault.at = 2;
    fault.calls = {FaultyFileSystem::Call::Read};
    failing.inject(fault);
    exchange::VCardImporter importer(input, {DateOrder::DayMonth});
    const auto result = exchange::importIntoBook(target.book, importer);
    ASSERT_TRUE(result.readError);
    EXPECT_EQ(result.readError->code, EIO);
    EXPECT_FALSE(result.storeError);
    // Some but not all cards are stored, and the file holds exactly those plus the header.
    EXPECT_GT(result.summary.imported, 0u);
    EXPECT_LT(result.summary.imported, 3000u);
    EXPECT_EQ(target.records(), result.summary.imported + 1);
    EXPECT_TRUE(target.view.errors.empty()) << "the reading error is the caller's to tell";
}

TEST(BookExchange, ABookNotOpenForWritingTakesNothing)
{
    OpenBook target;
    // Once CloseAll has run, the book refuses the import, gives the NotWritable notice and leaves
    // the file's size as it was.
    target.book.CloseAll();
    const std::size_t before = readFile(target.path).size();
    const auto result = target.import(cards(1, 3));
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.summary.imported, 0u);
    EXPECT_EQ(target.view.notices, std::vector<book::Notice>{book::Notice::NotWritable});
    EXPECT_EQ(readFile(target.path).size(), before);
}

TEST(BookExchange, AnExportOverAnExistingFileNeedsConsentAndACancelledOneLeavesNoFile)
{
    OpenBook source;
    source.import(cards(1, 5));
    const std::string target = source.dir.file("out.csv");
    writeFile(target, "the user's own file");

    // Exports the book's five contacts as CSV over the user's file, with the chosen policy for an
    // existing file and an optional cancel test.
    auto run = [&](ExistingFile existing, std::function<bool(std::size_t)> keepGoing = {}) {
        return exchange::exportContacts(nodesOf(source.book), target, ExportFormat::Csv, existing,
                                        {VCardVersion::V4, DateOrder::DayMonth, 2024}, keepGoing);
    };
    // Keep refuses to touch the existing file and reports TargetExists.
    const auto refused = run(ExistingFile::Keep);
    EXPECT_EQ(refused.saved.outcome, book::SaveOutcome::TargetExists);
    EXPECT_EQ(readFile(target), "the user's own file");

    // Cancelling after two contacts leaves the old contents as they were.
    const auto cancelled = run(ExistingFile::Replace, [](std::size_t written) { return written < 2; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(readFile(target), "the user's own file");

    const auto agreed = run(ExistingFile::Replace);
    ASSERT_TRUE(agreed.saved.done());
    EXPECT_EQ(agreed.written, 5u);
    const std::string csv = readFile(target);
    // rfind from position 0 checks a prefix: the file starts with the CSV header row.
    EXPECT_EQ(csv.rfind("First Name,Last Name,", 0), 0u);
    // First name before last name: Anne, then Name3.
    EXPECT_NE(csv.find("Anne,Name3,"), std::string::npos);

    // No temporary file is left behind.
    std::set<std::string> names;
    // Only the book and the export remain in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(source.dir.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"ZVM97.NAM", "out.csv"}));
}

TEST(BookExchange, AnExportThatFailsAtAnyCallLeavesTheOldFileWholeAndSaysSo)
{
    OpenBook source;
    source.import(cards(1, 60));
    const std::vector<const book::IndexNode*> nodes = nodesOf(source.book);
    // Builds the function the fault loop calls with a file system and a path. A failed export must
    // report Failed with an error; the report says whether it failed and whether the save was at
    // the InPlace stage.
    auto exportAs = [&nodes](ExportFormat format, ExistingFile existing) {
        return [&nodes, format, existing](book::FileSystem& fs, const std::string& path) {
            const exchange::BookExportResult result = exchange::exportContacts(
                nodes, path, format, existing, {VCardVersion::V4, DateOrder::DayMonth, 2024}, {}, fs);
            if (!result.saved.done()) {
                EXPECT_EQ(result.saved.outcome, book::SaveOutcome::Failed);
                EXPECT_TRUE(result.saved.error.has_value()) << "the failure is reported";
            }
            return faultloop::Report{!result.saved.done(), result.saved.stage == book::SaveStage::InPlace};
        };
    };
    // Two runs: replacing an existing vCard file with known contents, and writing a new CSV file
    // where none existed.
    const faultloop::Replacement exports[] = {
        {"a vCard file replaced",
         "all.vcf",
         "the user's own file",
         exportAs(ExportFormat::VCard, ExistingFile::Replace),
         {}},
        {"a new CSV file", "all.csv", std::nullopt, exportAs(ExportFormat::Csv, ExistingFile::Keep), {}},
    };
    // Counts each outcome by name across both runs; each of the three must occur at least once.
    std::map<std::string, int> seen;
    for (const faultloop::Replacement& replacement : exports) {
        faultloop::replaceUnderFaults(replacement, seen);
    }
    for (const char* outcome : {"old file kept", "in place, folder not on disk", "temporary file left"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}
