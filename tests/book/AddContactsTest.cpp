// Many contacts added at once, as an import adds them: where they go, one
// sync, one list refresh, and a book that stays whole and in step with its
// window whatever fails part way.
#include "BookContents.h"
#include "FakeMainView.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "TempDir.h"
#include "book/ContactBook.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using book::ContactBook;
using book::Field;
using Added = book::ContactBook::Batch::Added;
using Call = FaultyFileSystem::Call;

namespace {

// Byte length of one record. Record n starts at byte n * R, and record 0 is the header.
constexpr int R = book::kRecordSize;

// The window, counting how the list is filled.
class CountingView : public FakeMainView {
public:
    int listRefreshes = 0;
    int entriesAdded = 0;
    void showContacts(const book::ContactIndex& index) override
    {
        ++listRefreshes;
        FakeMainView::showContacts(index);
    }
    void addListEntry(const book::IndexNode& node) override
    {
        ++entriesAdded;
        FakeMainView::addListEntry(node);
    }
};

// A record with only the two names and the blank birth set, as an empty form gives.
book::ContactRecord contact(const std::string& last, const std::string& first = {})
{
    book::ContactRecord record;
    record[Field::LastName] = last;
    record[Field::FirstName] = first;
    record[Field::Birth] = std::string(book::kBlankBirth); // as the window's date field gives it
    return record;
}

// Header, then records 1 Martin Anne, 2 deleted, 3 Dupont Marc and 4 deleted: two holes a batch
// fills before it appends at record 5.
const std::string kBookWithHoles =
    fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne"), fixtures::deleted(),
                    fixtures::contact("Dupont", "Marc"), fixtures::deleted()});

class AddContactsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("ZVM97.NAM");
    CountingView view;
    FaultyFileSystem fs;
    // The book writes through fs, so faults can be injected; view counts how the list is updated.
    ContactBook book{view, fs};

    // Reads the file afresh and cuts record n from it; substr throws if n * R is past the end.
    std::string record(int n) const { return readFile(path).substr(n * R, R); }
};

} // namespace

// Four contacts into a book with two holes: records 2 and 4 take the first two, and 5 and 6 are
// appended, as the record checks below show.
TEST_F(AddContactsTest, DeletedSlotsFirstThenTheEndOneSyncAndOneListRefresh)
{
    writeFile(path, kBookWithHoles);
    ASSERT_TRUE(book.OpenFile(path));
    // Counted from after OpenFile, so only the refreshes and syncs of the batch are measured.
    view.listRefreshes = 0;
    const int syncsBefore = fs.calls(Call::Sync);

    book::ContactRecord full = contact("Zola", "\xC9mile");
    full[Field::Phone1] = "01 23 45 67 89";
    full[Field::Comment] = "line one\r\nline two";
    full[Field::Birth] = "24-06-61";
    // Set, but absent from the expected bytes below.
    full[Field::Extra1] = "not a contact field";
    {
        ContactBook::Batch batch = book.AddContacts();
        ASSERT_TRUE(batch.accepted());
        EXPECT_EQ(batch.add(full), Added::Stored);
        EXPECT_EQ(batch.add(contact("Adams")), Added::Stored);
        // Martin Anne already lives at record 1; the batch still stores this one.
        EXPECT_EQ(batch.add(contact("Martin", "Anne")), Added::Stored)
            << "a second contact of a name is its own";
        EXPECT_EQ(batch.add(contact("Bernard")), Added::Stored);
        EXPECT_EQ(batch.written(), 4u);
        // While the batch is open, the index holds only the two contacts the file had at opening.
        EXPECT_EQ(book.index().size(), 2u) << "the index takes them when the batch ends";
        EXPECT_EQ(fs.calls(Call::Sync), syncsBefore) << "nothing forced to the disk one by one";
        const ContactBook::Batch::Result result = batch.finish();
        EXPECT_EQ(result.stored, 4u);
        EXPECT_FALSE(result.error);
    }
    // One sync and one whole-list refresh for all four contacts, with no entry added one at a
    // time.
    EXPECT_EQ(fs.calls(Call::Sync), syncsBefore + 1);
    EXPECT_EQ(view.listRefreshes, 1);
    EXPECT_EQ(view.entriesAdded, 0);

    fixtures::RawRecord expected = fixtures::contact("Zola", "\xC9mile");
    expected.put(280, "01 23 45 67 89").put(445, "line one\r\nline two").put(646, "24-06-61");
    EXPECT_EQ(record(2), expected.bytes) << "only the sixteen contact fields are stored";
    EXPECT_EQ(record(4), fixtures::contact("Adams").bytes);
    EXPECT_EQ(record(5), fixtures::contact("Martin", "Anne").bytes);
    EXPECT_EQ(record(6), fixtures::contact("Bernard").bytes);
    // Seven records: the header, the four old ones with both holes now filled, and the two
    // appended.
    EXPECT_EQ(readFile(path).size(), 7u * R);
    EXPECT_EQ(listed(view), liveContacts(readFile(path)));
    EXPECT_EQ(indexed(book), liveContacts(readFile(path)));
    // With Martin Anne at both 1 and 5, FindNode returns the one at 5.
    EXPECT_EQ(book.index().FindNode("Martin Anne")->RecNo, 5) << "the one added last comes first";

    // The contact shown before stays shown; a later Save goes on from there.
    EXPECT_EQ(view.selectedText(), "Dupont Marc");
    book.NewButClick();
    view.fields[Field::LastName] = "Young";
    // Save after the batch goes to record 7, the first free place after the batch's appends.
    book.SaveButClick();
    EXPECT_EQ(record(7), fixtures::contact("Young").bytes);
}

TEST_F(AddContactsTest, AnEmptyBookShowsItsFirstContactAndEnablesPrint)
{
    // Opening a path with no file yet gives an empty book, with Print and the list off.
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_FALSE(view.buttons[book::ToolButton::Print]);
    EXPECT_FALSE(view.listEnabled);
    {
        ContactBook::Batch batch = book.AddContacts();
        batch.add(contact("Zola"));
        batch.add(contact("Adams"));
    } // finished when dropped
    // An entry is the last name, a space and the first name, so an empty first name leaves a
    // trailing space. Adams sorts first and is the one selected below.
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adams ", "Zola "}));
    EXPECT_TRUE(view.listEnabled);
    EXPECT_TRUE(view.buttons[book::ToolButton::Print]);
    EXPECT_TRUE(book.flags().PrintEnabled);
    EXPECT_EQ(view.selectedText(), "Adams ");
    EXPECT_EQ(view.fields[Field::LastName], "Adams");
    EXPECT_TRUE(view.buttons[book::ToolButton::Save]);
}

TEST_F(AddContactsTest, AContactBeingTypedIsLeftAlone)
{
    ASSERT_TRUE(book.OpenFile(path));
    // A contact typed in New mode is not saved yet; the batch must neither clear its fields nor
    // give it a slot.
    book.NewButClick();
    view.fields[Field::LastName] = "Typed";
    {
        ContactBook::Batch batch = book.AddContacts();
        batch.add(contact("Adams"));
    }
    EXPECT_EQ(view.fields[Field::LastName], "Typed");
    EXPECT_TRUE(book.adding());
    book.SaveButClick();
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adams ", "Typed "}));
    // Adams took record 1 during the batch, so the typed contact, saved afterwards, goes to record
    // 2.
    EXPECT_EQ(record(2), fixtures::contact("Typed").bytes);
}

TEST_F(AddContactsTest, NamesSaveRefusesAreRefusedAndTheBatchGoesOn)
{
    ASSERT_TRUE(book.OpenFile(path));
    ContactBook::Batch batch = book.AddContacts();
    // Names that are blank, or made only of these characters, are refused without a message, and
    // the batch carries on.
    EXPECT_EQ(batch.add(contact("  ", "Anne")), Added::Refused);
    EXPECT_EQ(batch.add(contact(" @~ ", "Anne")), Added::Refused);
    EXPECT_EQ(batch.add(contact("Adams")), Added::Stored);
    EXPECT_EQ(batch.finish().stored, 1u);
    // The header plus Adams, the one contact stored.
    EXPECT_EQ(readFile(path).size(), 2u * R);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(AddContactsTest, ABookNotOpenForWritingRefusesTheBatch)
{
    const std::string bytes = fixtures::join({fixtures::header(), fixtures::contact("Martin")});
    writeFile(path, bytes);
    // A second holder of the file's lock makes OpenFile fail, and the book then takes no changes.
    LockHolder otherCopy(path);
    ASSERT_TRUE(otherCopy.holding());
    EXPECT_FALSE(book.OpenFile(path));
    // Cleared so that only the notice the batch gives is checked.
    view.notices.clear();
    ContactBook::Batch batch = book.AddContacts();
    EXPECT_FALSE(batch.accepted());
    EXPECT_EQ(view.notices, std::vector<book::Notice>{book::Notice::NotWritable});
    EXPECT_EQ(batch.add(contact("Adams")), Added::Failed);
    EXPECT_EQ(batch.finish().stored, 0u);
    // The refused batch leaves every byte of the file as it was.
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(AddContactsTest, AFullDiskPartwayKeepsWhatWasWrittenAndTheBookGoesOn)
{
    writeFile(path, kBookWithHoles);
    ASSERT_TRUE(book.OpenFile(path));
    // Writes 1 and 2 fill the deleted slots, 3 and 4 append, the 5th finds the disk full.
    FaultyFileSystem::Fault full;
    full.at = 5;
    // persistent keeps every write from the 5th on failing, so A5 fails and so would anything
    // after it.
    full.persistent = true;
    full.error = ENOSPC;
    full.calls = {Call::Write};
    fs.inject(full);
    const int syncsBefore = fs.calls(Call::Sync);
    ContactBook::Batch batch = book.AddContacts();
    std::vector<Added> outcomes;
    // Stops at the first failure, as an importer would.
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6"}) {
        outcomes.push_back(batch.add(contact(name)));
        if (outcomes.back() == Added::Failed) {
            break;
        }
    }
    EXPECT_EQ(outcomes, (std::vector<Added>{Added::Stored, Added::Stored, Added::Stored, Added::Stored,
                                            Added::Failed}));
    // Once a write has failed, add returns Failed at once, without another write.
    EXPECT_EQ(batch.add(contact("A7")), Added::Failed) << "the batch has stopped";
    const ContactBook::Batch::Result result = batch.finish();
    EXPECT_EQ(result.stored, 4u);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, ENOSPC);
    // Exactly one error, raised at A5; neither A7 nor finish reports it again.
    ASSERT_EQ(view.errors.size(), 1u) << "reported once, when it happened";
    EXPECT_EQ(view.errors[0].code, ENOSPC);
    // finish still syncs what was stored before the fault.
    EXPECT_EQ(fs.calls(Call::Sync), syncsBefore + 1) << "what was written is forced to the disk";
    // Faults off, so the reads below see the file as written.
    fs.heal();

    // Seven records, A3 and A4 appended after the header and the four old ones; A5 left no partial
    // record behind.
    EXPECT_EQ(readFile(path).size(), 7u * R) << "no piece of the failed record is left";
    EXPECT_EQ(listed(view), liveContacts(readFile(path)));
    EXPECT_EQ(indexed(book), liveContacts(readFile(path)));
    EXPECT_EQ(view.list(),
              (std::vector<std::string>{"A1 ", "A2 ", "A3 ", "A4 ", "Dupont Marc", "Martin Anne"}));
    EXPECT_TRUE(book.writable()) << "nothing unsafe happened: the book takes changes again";

    ContactBook::Batch again = book.AddContacts();
    // A5 now goes to record 7, right after A4.
    EXPECT_EQ(again.add(contact("A5")), Added::Stored);
    again.finish();
    EXPECT_EQ(record(7), fixtures::contact("A5").bytes);
}

TEST_F(AddContactsTest, AFailedSyncIsTriedAgainThenMakesTheBookReadOnly)
{
    ASSERT_TRUE(book.OpenFile(path));

    // Once: the contacts are written again and the second sync holds.
    FaultyFileSystem::Fault once;
    once.calls = {Call::Sync};
    // fs.failures() equal to 1 below shows this fault hit one sync only; finish wrote the contacts
    // again, synced, and reported no error.
    fs.inject(once);
    {
        ContactBook::Batch batch = book.AddContacts();
        batch.add(contact("Adams"));
        batch.add(contact("Baker"));
        EXPECT_FALSE(batch.finish().error);
    }
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(book.writable());
    EXPECT_EQ(fs.failures(), 1);

    // Every time: the contacts are in the file, so they are shown, but the
    // book takes no more changes.
    fs.failSyncs(EIO);
    {
        ContactBook::Batch batch = book.AddContacts();
        batch.add(contact("Clark"));
        const auto result = batch.finish();
        EXPECT_EQ(result.stored, 1u);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->operation, book::IoOperation::Sync);
    }
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].operation, book::IoOperation::Sync);
    // The sync failure is told once as an error naming Sync, plus the DiskUnsafe notice.
    EXPECT_EQ(view.notices, std::vector<book::Notice>{book::Notice::DiskUnsafe});
    // Clark is listed because it is in the file, even though the book then became read-only.
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adams ", "Baker ", "Clark "}));
    EXPECT_FALSE(book.writable());
    EXPECT_FALSE(view.buttons[book::ToolButton::New]);
    EXPECT_FALSE(view.buttons[book::ToolButton::Save]);
    fs.heal();
    // Record 3 holds Clark because Adams and Baker took 1 and 2.
    EXPECT_EQ(record(3), fixtures::contact("Clark").bytes);
}

// A fault at each file operation of a batch in turn, once and for good: the
// file always holds whole records, the old contacts untouched, and exactly
// the contacts the batch says it stored; the list and the index show the
// file; every failure is told.
TEST(AddContactsFaults, EveryFailureLeavesAWholeBookInStepWithItsWindow)
{
    // A fault kind, its error number, and the file calls it may hit.
    struct Shape {
        const char* name;
        FaultyFileSystem::Kind kind;
        int error;
        std::set<Call> calls;
    };
    const Shape shapes[] = {
        {"disk full",
         FaultyFileSystem::Kind::Error,
         ENOSPC,
         {Call::Write, Call::Read, Call::Truncate, Call::Sync}},
        {"short write", FaultyFileSystem::Kind::ShortWrite, EIO, {Call::Write, Call::Read, Call::Truncate}},
        {"failed sync", FaultyFileSystem::Kind::Error, EIO, {Call::Sync}},
    };
    const std::vector<std::string> names = {"N1", "N2", "N3", "N4", "N5"};
    std::map<std::string, int> seen;
    for (const Shape& shape : shapes) {
        for (bool persistent : {false, true}) {
            // Moves the fault one call later each round, starting from the first file call after
            // opening, until a round sees no failure, meaning at has passed the batch's last call.
            for (int at = 1;; ++at) {
                SCOPED_TRACE(std::string(shape.name) + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                // Each round starts from a fresh copy of kBookWithHoles in a folder of its own.
                TempDir dir;
                const std::string path = dir.file("ZVM97.NAM");
                writeFile(path, kBookWithHoles);
                FaultyFileSystem fs;
                FakeMainView view;
                ContactBook book(view, fs);
                ASSERT_TRUE(book.OpenFile(path));
                FaultyFileSystem::Fault fault;
                fault.at = at;
                fault.kind = shape.kind;
                fault.error = shape.error;
                fault.persistent = persistent;
                fault.calls = shape.calls;
                fs.inject(fault);

                ContactBook::Batch::Result result;
                {
                    ContactBook::Batch batch = book.AddContacts();
                    for (const std::string& name : names) {
                        if (batch.add(contact(name)) != Added::Stored) {
                            break;
                        }
                    }
                    result = batch.finish();
                }
                // Read before heal.
                const int failures = fs.failures();
                fs.heal();

                const std::string after = readFile(path);
                const auto live = liveContacts(after);
                const auto old = liveContacts(kBookWithHoles);
                std::size_t added = 0;
                // Each old contact must still be there exactly once.
                for (const auto& entry : old) {
                    EXPECT_EQ(live.count(entry), 1u) << "old contacts stay";
                }
                // New entries are visited by record number (2, 4, 5, 6, 7, holes first), so the
                // k-th new one must be the k-th name given.
                for (const auto& entry : live) {
                    if (old.count(entry) == 0) {
                        ++added;
                        EXPECT_EQ(entry.second, names[added - 1] + " ") << "in the order given";
                    }
                }
                // A ChangeUndone notice marks a round where the book could not be kept in step;
                // then only read-only is required and the count checks are skipped.
                const bool damaged =
                    std::count(view.notices.begin(), view.notices.end(), book::Notice::ChangeUndone) > 0;
                if (damaged) {
                    ++seen["damaged"];
                    EXPECT_FALSE(book.writable());
                } else {
                    EXPECT_EQ(added, result.stored) << "the count told is what the file holds";
                    EXPECT_EQ(listed(view), live);
                    EXPECT_EQ(indexed(book), live);
                }
                // Fewer stored than given, or a persistent fault that hit at least once, must both
                // be told to the user and be returned in the result.
                if (result.stored < names.size() || (persistent && failures > 0)) {
                    EXPECT_FALSE(view.errors.empty()) << "the user is told";
                    EXPECT_TRUE(result.error);
                }
                if (failures > 0) {
                    // Failure with an error and the book still writable is stopped, with an error
                    // and read-only is read-only, and with no error at all is recovered.
                    ++seen[result.error ? (book.writable() ? "stopped" : "read-only") : "recovered"];
                }

                // The next start reads the same book.
                book.CloseAll();
                FakeMainView nextView;
                // Reopened without the fault layer, the book must list exactly what the file held.
                ContactBook next(nextView);
                EXPECT_TRUE(next.OpenFile(path));
                EXPECT_EQ(listed(nextView), live);
                next.CloseAll();

                // A round with no failure means the fault's position lay beyond the batch, so all
                // five must be stored and the search ends.
                if (failures == 0) {
                    EXPECT_EQ(result.stored, names.size());
                    break;
                }
                // Bounds the search so a batch that never gets through fails instead of looping.
                ASSERT_LT(at, 60) << "the batch never got through";
            }
        }
    }
    // Every outcome must turn up in at least one round, so the shapes are shown to reach each
    // path.
    for (const char* outcome : {"stopped", "read-only", "recovered", "damaged"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}
