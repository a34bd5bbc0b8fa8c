// Contacts rewritten and deleted by record number in a batch, as a sync with a
// server applies what changed there: the file, the index and the window's
// list stay in step, the contact shown follows its record, and a failure part
// way leaves each record whole, old or new.
#include "BookContents.h"
#include "FakeMainView.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "TempDir.h"
#include "book/ContactBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using book::ContactBook;
using book::Field;
using Added = book::ContactBook::Batch::Added;
using Call = FaultyFileSystem::Call;

namespace {

// Byte length of one record; record n starts at byte n * R.
constexpr int R = book::kRecordSize;

// A record with only the two names and the blank birth set.
book::ContactRecord contact(const std::string& last, const std::string& first = {})
{
    book::ContactRecord record;
    record[Field::LastName] = last;
    record[Field::FirstName] = first;
    record[Field::Birth] = std::string(book::kBlankBirth);
    return record;
}

// Records 1 Martin Anne, 2 deleted, 3 Dupont Marc, 4 Zola.
const std::string kBook =
    fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne"), fixtures::deleted(),
                    fixtures::contact("Dupont", "Marc"), fixtures::contact("Zola")});

// SetUp writes kBook and opens it through fs for each test.
class ChangeContactsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("ZVM97.NAM");
    FakeMainView view;
    FaultyFileSystem fs;
    ContactBook book{view, fs};

    void SetUp() override
    {
        writeFile(path, kBook);
        ASSERT_TRUE(book.OpenFile(path));
    }
    std::string record(int n) const { return readFile(path).substr(n * R, R); }
    // The list and the index must both hold exactly the live records of the file on disk.
    void expectInStep() const
    {
        EXPECT_EQ(listed(view), liveContacts(readFile(path)));
        EXPECT_EQ(indexed(book), liveContacts(readFile(path)));
    }
};

} // namespace

TEST_F(ChangeContactsTest, RewritesUnderTheSameOrAnotherNameDeletesAndReusesTheSlotWithOneSync)
{
    const int syncsBefore = fs.calls(Call::Sync);
    book::ContactRecord phoned = contact("Martin", "Anne");
    phoned[Field::Phone1] = "01 23 45 67 89";
    phoned[Field::Extra1] = "not a contact field";
    // Receives the record number each add stored into; after both adds it holds Baker's.
    std::int32_t storedAt = 0;
    ContactBook::Batch::Result result;
    {
        ContactBook::Batch batch = book.ChangeContacts();
        ASSERT_TRUE(batch.accepted());
        ASSERT_NE(batch.contact(3), nullptr);
        EXPECT_EQ(batch.contact(3)->Key(), "Dupont Marc");
        // Record 2 is deleted in kBook, so the batch has no contact to give for it.
        EXPECT_EQ(batch.contact(2), nullptr) << "a deleted slot holds no contact";
        EXPECT_EQ(batch.replace(1, phoned), Added::Stored);
        EXPECT_EQ(batch.replace(3, contact("Durand", "Marc")), Added::Stored);
        EXPECT_EQ(batch.remove(4), Added::Stored);
        // Adams takes record 2, deleted before the batch, and Baker takes record 4, freed by
        // remove(4) in this same batch, so nothing is appended.
        EXPECT_EQ(batch.add(contact("Adams"), &storedAt), Added::Stored);
        EXPECT_EQ(batch.add(contact("Baker"), &storedAt), Added::Stored);
        EXPECT_EQ(fs.calls(Call::Sync), syncsBefore) << "nothing forced to the disk one by one";
        result = batch.finish();
    }
    // One sync for the whole batch, made by finish.
    EXPECT_EQ(fs.calls(Call::Sync), syncsBefore + 1);
    EXPECT_EQ(result.stored, 2u);
    EXPECT_EQ(result.replaced, 2u);
    EXPECT_EQ(result.removed, 1u);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(storedAt, 4) << "the deleted slots are taken first, the one deleted now too";

    fixtures::RawRecord expected = fixtures::contact("Martin", "Anne");
    expected.put(280, "01 23 45 67 89");
    EXPECT_EQ(record(1), expected.bytes) << "only the sixteen contact fields are stored";
    EXPECT_EQ(record(2), fixtures::contact("Adams").bytes);
    EXPECT_EQ(record(3), fixtures::contact("Durand", "Marc").bytes);
    EXPECT_EQ(record(4), fixtures::contact("Baker").bytes);
    // Still five records: the two adds reused slots.
    EXPECT_EQ(readFile(path).size(), 5u * R);
    expectInStep();
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adams ", "Baker ", "Durand Marc", "Martin Anne"}));
    // The index node carries the replaced contact's new fields, not just its key.
    EXPECT_EQ(book.index().FindNode("Martin Anne")->fields[Field::Phone1], "01 23 45 67 89");
}

TEST_F(ChangeContactsTest, TheContactShownFollowsItsRecord)
{
    struct Case {
        const char* name;
        // 1 selects Martin Anne and 3 Dupont Marc, by the lookup in the loop below.
        int shown;                                       // record shown before the batch
        std::function<void(ContactBook::Batch&)> change; // what the batch does
        std::string shownAfter;                          // the entry shown after it
        std::string lastNameField;                       // what the detail field shows
    };
    const std::vector<Case> cases = {
        {"rewritten under its name", 1,
         [](ContactBook::Batch& b) {
             book::ContactRecord r = contact("Martin", "Anne");
             r[Field::City] = "Lyon";
             b.replace(1, r);
         },
         "Martin Anne", "Martin"},
        {"renamed", 1, [](ContactBook::Batch& b) { b.replace(1, contact("Aubert", "Anne")); }, "Aubert Anne",
         "Aubert"},
        {"deleted: the entry before it", 1, [](ContactBook::Batch& b) { b.remove(1); }, "Dupont Marc",
         "Dupont"},
        {"deleted, first in the list: the new first", 3, [](ContactBook::Batch& b) { b.remove(3); },
         "Martin Anne", "Martin"},
        {"another one changed", 3, [](ContactBook::Batch& b) { b.replace(4, contact("Abel")); },
         "Dupont Marc", "Dupont"},
    };
    // Each case works on a file and book of its own, opened without the fault layer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string casePath = caseDir.file("ZVM97.NAM");
        writeFile(casePath, kBook);
        FakeMainView caseView;
        ContactBook caseBook(caseView);
        ASSERT_TRUE(caseBook.OpenFile(casePath));
        caseView.selectListEntry(caseBook.index().FindNode(c.shown == 1 ? "Martin Anne" : "Dupont Marc"));
        // Shows the selected contact's details, so the test can see whether the batch updates
        // them.
        caseBook.FillTextBox();
        {
            ContactBook::Batch batch = caseBook.ChangeContacts();
            // The batch ends when dropped at the close of this block.
            c.change(batch);
        }
        // The list is sorted Dupont Marc, Martin Anne, Zola: removing Martin Anne selects Dupont
        // Marc before it, while removing Dupont Marc, the first, selects Martin Anne.
        EXPECT_EQ(caseView.selectedText(), c.shownAfter);
        EXPECT_EQ(caseView.fields[Field::LastName], c.lastNameField);
        if (std::string(c.name) == "rewritten under its name") {
            EXPECT_EQ(caseView.fields[Field::City], "Lyon") << "the new fields are shown";
        }
        EXPECT_EQ(listed(caseView), liveContacts(readFile(casePath)));
        EXPECT_EQ(indexed(caseBook), liveContacts(readFile(casePath)));
    }
}

TEST_F(ChangeContactsTest, DeletingEveryContactEmptiesTheWindowAsDeleteDoes)
{
    {
        ContactBook::Batch batch = book.ChangeContacts();
        // Removes the three live contacts; record 2 is deleted already.
        for (int recNo : {1, 3, 4}) {
            EXPECT_EQ(batch.remove(recNo), Added::Stored);
        }
    }
    // Like deleting the last contact by hand, this leaves an empty, disabled list and clears the
    // detail fields, but the book stays writable.
    EXPECT_TRUE(view.list().empty());
    EXPECT_FALSE(view.listEnabled);
    EXPECT_FALSE(view.buttons[book::ToolButton::Print]);
    EXPECT_FALSE(view.buttons[book::ToolButton::Trash]);
    EXPECT_FALSE(view.buttons[book::ToolButton::Save]);
    EXPECT_EQ(view.fields[Field::LastName], "");
    EXPECT_TRUE(book.writable());
    for (int recNo : {1, 2, 3, 4}) {
        EXPECT_EQ(record(recNo), fixtures::deleted().bytes) << recNo;
    }
}

TEST_F(ChangeContactsTest, RefusesWhatSaveAndDeleteWouldAndLeavesATypedContactAlone)
{
    // A contact is being typed while the batch runs; the batch must not touch it.
    book.NewButClick();
    view.fields[Field::LastName] = "Typed";
    {
        ContactBook::Batch batch = book.ChangeContacts();
        // Refused in turn: a deleted slot, a record past the last one (the file has four), the
        // header, a blank name, a name of those characters only, and removing a deleted slot or
        // the header.
        EXPECT_EQ(batch.replace(2, contact("Deleted slot")), Added::Refused);
        EXPECT_EQ(batch.replace(9, contact("Beyond the end")), Added::Refused);
        EXPECT_EQ(batch.replace(0, contact("Header")), Added::Refused);
        EXPECT_EQ(batch.replace(1, contact("  ")), Added::Refused);
        EXPECT_EQ(batch.replace(1, contact("@~")), Added::Refused);
        EXPECT_EQ(batch.remove(2), Added::Refused);
        EXPECT_EQ(batch.remove(0), Added::Refused);
        book::ContactRecord moved = contact("Zola");
        moved[Field::City] = "Lyon";
        EXPECT_EQ(batch.replace(4, moved), Added::Stored);
        // remove finds record 4 with the fields replace gave it; after that, 4 is a deleted slot
        // and a second remove is refused.
        EXPECT_EQ(batch.remove(4), Added::Stored) << "found with its new fields";
        EXPECT_EQ(batch.remove(4), Added::Refused) << "once only";
        EXPECT_EQ(batch.replace(3, contact("Durand", "Marc")), Added::Stored);
        EXPECT_EQ(batch.contact(3), nullptr) << "under its new name it joins the index at the end";
        // With no contact to give for record 3 until the batch ends, remove(3) is refused.
        EXPECT_EQ(batch.remove(3), Added::Refused);
    }
    // The header and records 1 and 2 are byte for byte as in kBook.
    EXPECT_EQ(readFile(path).substr(0, 3 * R), kBook.substr(0, 3 * R));
    EXPECT_EQ(record(3), fixtures::contact("Durand", "Marc").bytes);
    EXPECT_EQ(record(4), fixtures::deleted().bytes);
    EXPECT_EQ(view.fields[Field::LastName], "Typed");
    EXPECT_TRUE(book.adding());
    book.SaveButClick();
    // Typed takes record 2, still free because this batch added nothing.
    EXPECT_EQ(record(2), fixtures::contact("Typed").bytes);
    expectInStep();
}

// A fault at each file operation of a batch that rewrites, deletes and adds,
// once and for good: every record is whole, either as it was or as the batch
// wrote it; the counts told are what the file holds; the list and the index
// show the file; the next start reads the same book.
TEST(ChangeContactsFaults, EveryFailureLeavesWholeRecordsInStepWithTheWindow)
{
    const book::ContactRecord renamed = contact("Durand", "Marc");
    book::ContactRecord phoned = contact("Martin", "Anne");
    phoned[Field::Phone1] = "555";
    std::map<std::string, int> seen;
    // The fault shapes come from FaultyFileSystem::shapes(), and each is tried once and for good.
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        for (bool persistent : {false, true}) {
            for (int at = 1;; ++at) {
                SCOPED_TRACE(std::string(shape.name) + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                TempDir dir;
                const std::string path = dir.file("ZVM97.NAM");
                writeFile(path, kBook);
                FaultyFileSystem fs;
                FakeMainView view;
                ContactBook book(view, fs);
                ASSERT_TRUE(book.OpenFile(path));
                // The fault for this shape at file call number at, once or from there on.
                fs.inject(shape.at(at, persistent));

                ContactBook::Batch::Result result;
                {
                    ContactBook::Batch batch = book.ChangeContacts();
                    // Each step runs only if the one before was stored, so a failure ends the
                    // sequence; Adams is added only after all three changes.
                    if (batch.replace(1, phoned) == Added::Stored &&
                        batch.replace(3, renamed) == Added::Stored && batch.remove(4) == Added::Stored) {
                        batch.add(contact("Adams"));
                    }
                    result = batch.finish();
                }
                const int failures = fs.failures();
                fs.heal();

                const std::vector<std::string> records = recordsOf(readFile(path));
                // No partial record, and at least the header plus the four records kBook starts
                // with.
                ASSERT_EQ(readFile(path).size() % R, 0u) << "no piece of a record";
                ASSERT_GE(records.size(), 5u);
                fixtures::RawRecord phonedBytes = fixtures::contact("Martin", "Anne");
                phonedBytes.put(280, "555");
                const bool damaged =
                    std::count(view.notices.begin(), view.notices.end(), book::Notice::ChangeUndone) > 0;
                // Checks that record n is either old or changed (any bytes when damaged), and
                // returns 1 when it is the changed form, so the sums below count what reached the
                // file.
                auto either = [&](int n, const std::string& old, const std::string& changed) {
                    EXPECT_TRUE(damaged || records[n] == old || records[n] == changed) << "record " << n;
                    return records[n] == changed;
                };
                std::size_t replaced =
                    either(1, fixtures::contact("Martin", "Anne").bytes, phonedBytes.bytes);
                replaced += either(3, fixtures::contact("Dupont", "Marc").bytes,
                                   fixtures::contact("Durand", "Marc").bytes);
                const std::size_t removed =
                    either(4, fixtures::contact("Zola").bytes, fixtures::deleted().bytes);
                // Adams would fill record 2, the first deleted slot.
                const std::size_t added =
                    either(2, fixtures::deleted().bytes, fixtures::contact("Adams").bytes);
                if (damaged) {
                    ++seen["damaged"];
                    EXPECT_FALSE(book.writable());
                } else {
                    // Unless damaged, the counts the result reports must match what the file
                    // holds.
                    EXPECT_EQ(replaced, result.replaced);
                    EXPECT_EQ(removed, result.removed);
                    EXPECT_EQ(added, result.stored);
                    EXPECT_EQ(listed(view), liveContacts(records));
                    EXPECT_EQ(indexed(book), liveContacts(records));
                }
                // If a fault hit and either the result counts fewer than four changes or the fault
                // persisted, the user must have been told and the result must carry the error.
                if (failures > 0 && (result.stored + result.replaced + result.removed < 4 || persistent)) {
                    EXPECT_FALSE(view.errors.empty()) << "the user is told";
                    EXPECT_TRUE(result.error);
                }
                if (failures > 0) {
                    ++seen[result.error ? (book.writable() ? "stopped" : "read-only") : "recovered"];
                }

                book.CloseAll();
                FakeMainView nextView;
                ContactBook next(nextView);
                EXPECT_TRUE(next.OpenFile(path));
                EXPECT_EQ(listed(nextView), liveContacts(records));
                next.CloseAll();

                if (failures == 0) {
                    // With no failure, all four changes went through: two replaced, one removed
                    // and one stored.
                    EXPECT_EQ(result.stored + result.replaced + result.removed, 4u);
                    break;
                }
                ASSERT_LT(at, 60) << "the batch never got through";
            }
        }
    }
    // Each of these three outcomes must turn up in at least one round.
    for (const char* outcome : {"stopped", "read-only", "recovered"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}
