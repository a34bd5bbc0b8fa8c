/*
 * Drives ContactBook the way its window would: fields are typed into a FakeMainView, a button
 * handler is called, and the test then checks the file's bytes, the list rows, the index order,
 * the button states and any notices or errors. The book is a temporary file of fixed-size records.
 * Record 0 is the header, contacts start at record 1, and deleted slots are reused from the
 * lowest. FaultyFileSystem injects failures into reads, writes and syncs, so the failure paths can
 * be shown to leave the file, the list and the index in agreement.
 */
#include "book/ContactBook.h"
#include "FakeMainView.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "NonRegularFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using book::ContactBook;
using book::Field;
using book::ToolButton;

namespace {

// Record n starts at byte n * R, so the expected file sizes below are multiples of R.
constexpr int R = book::kRecordSize;

class ContactBookTest : public ::testing::Test {
protected:
    TempDir dir;
    // Only a name inside the temporary directory; nothing exists on disk until writeFile or
    // OpenFile creates it.
    std::string path = dir.file("ZVM97.NAM");
    FakeMainView view;
    FaultyFileSystem fs;
    // Declared last because members are built in declaration order and the book takes references
    // to view and fs, which must already exist.
    ContactBook book{view, fs};

    // Rereads the whole file on every call, so each check sees what is on disk after the step just
    // taken rather than anything the book holds in memory.
    std::string record(int n) const { return readFile(path).substr(n * R, R); }
    std::size_t fileSize() const { return readFile(path).size(); }

    // Sets only the two name fields and leaves the rest as they are. With the default empty first
    // name, the list text becomes the last name plus a space, as in "Martin ".
    void typeContact(const std::string& last, const std::string& first = {})
    {
        view.fields[Field::LastName] = last;
        view.fields[Field::FirstName] = first;
    }
    void addContact(const std::string& last, const std::string& first = {})
    {
        // New must come first because it blanks every field; typing before it would be wiped out.
        book.NewButClick();
        typeContact(last, first);
        book.SaveButClick();
    }
    void select(const std::string& text)
    {
        // find gives the row whose text matches, or a negative value; FillTextBox then copies that
        // row's contact into the fields, as a click on the list would.
        view.selected = view.find(text);
        ASSERT_GE(view.selected, 0) << text;
        book.FillTextBox();
    }
    std::vector<int> indexRecNos() const
    {
        std::vector<int> out;
        // Walks the index's linked list from head through Next, giving record numbers in index
        // order, which the tests compare with the list order.
        for (auto* n = book.index().head(); n; n = n->Next) {
            out.push_back(n->RecNo);
        }
        return out;
    }
    bool button(ToolButton b) { return view.buttons[b]; }
};

} // namespace

// With no file present, OpenFile creates one holding only the header record. An empty book leaves
// the list disabled, puts focus on the last name and turns off Save, Trash and Print.
TEST_F(ContactBookTest, StartingWithoutAFileCreatesOneHeaderRecord)
{
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_EQ(readFile(path), fixtures::header().bytes);
    EXPECT_TRUE(book.fileOpen());
    EXPECT_EQ(book.index().head(), nullptr);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.listEnabled);
    EXPECT_EQ(view.focus, "txtLastName");
    EXPECT_FALSE(button(ToolButton::Save));
    EXPECT_FALSE(button(ToolButton::Trash));
    EXPECT_FALSE(button(ToolButton::Print));
}

TEST_F(ContactBookTest, LoadingSkipsDeletedSlotsAndKeepsRecordNumbers)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne"),
                                    fixtures::deleted(" @~  "), fixtures::contact("Dupont", "Marc")}));
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Dupont Marc", "Martin Anne"}));
    EXPECT_EQ(indexRecNos(), (std::vector<int>{3, 1}));
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(view.fields[Field::LastName], "Dupont");
    EXPECT_EQ(view.focus, "lstList");
    EXPECT_TRUE(view.listEnabled);
    EXPECT_TRUE(button(ToolButton::Save));
    EXPECT_TRUE(button(ToolButton::Trash));
    EXPECT_TRUE(button(ToolButton::Print));
    EXPECT_TRUE(book.flags().PrintEnabled);
}

TEST_F(ContactBookTest, AddReusesTheLowestDeletedSlotThenAppends)
{
    // The slots are 0 header, 1 A, 2 free, 3 C, 4 free. First takes 2, Second takes 4, and Third
    // finds no free slot, so it is appended at 5 and the file grows to 6 records.
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("A"), fixtures::deleted(),
                                    fixtures::contact("C"), fixtures::deleted()}));
    ASSERT_TRUE(book.OpenFile(path));
    addContact("First");
    addContact("Second");
    addContact("Third");
    EXPECT_EQ(fileSize(), 6u * R);
    EXPECT_EQ(record(2), fixtures::contact("First").bytes);
    EXPECT_EQ(record(4), fixtures::contact("Second").bytes);
    EXPECT_EQ(record(5), fixtures::contact("Third").bytes);
    EXPECT_EQ(book.index().FindNode("Third ")->RecNo, 5);
}

TEST_F(ContactBookTest, SavedContactIsStoredByteForByte)
{
    ASSERT_TRUE(book.OpenFile(path));
    book.NewButClick();
    view.fields[Field::LastName] = "Tremblay";
    view.fields[Field::FirstName] = "Fran\xE7ois";
    view.fields[Field::Cell] = "555-0199";
    view.fields[Field::Phone3] = "555-0100";
    view.fields[Field::Comment] = "line one\r\nline two";
    view.fields[Field::Birth] = "24-06-61";
    view.fields[Field::Filter] = "Not a choice";
    book.SaveButClick();
    // Each field sits at a fixed offset as a length byte followed by its text. put writes the
    // expected field into the plain contact's bytes, so any byte the book writes elsewhere would
    // break the match.
    fixtures::RawRecord expected = fixtures::contact("Tremblay", "Fran\xE7ois");
    expected.put(342, "555-0199").put(373, "555-0100").put(445, "line one\r\nline two").put(646, "24-06-61");
    // A filter text that is not one of the offered choices is still stored exactly as typed.
    expected.put(655, "Not a choice");
    EXPECT_EQ(record(1), expected.bytes);
    EXPECT_EQ(view.selectedText(), "Tremblay Fran\xE7ois");
}

TEST_F(ContactBookTest, NewBlanksTheFieldsWithTheDefaults)
{
    // The literals are split because a hex escape takes in every hex digit that follows it:
    // "\xE9al" would read the 'a' as part of the escape.
    book.setDefaults({"Montr\xE9"
                      "al",
                      "Qu\xE9"
                      "bec",
                      "Canada"});
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne")}));
    ASSERT_TRUE(book.OpenFile(path));
    // Set to show that New clears fields the defaults do not cover.
    view.fields[Field::Phone1] = "555";
    book.NewButClick();
    EXPECT_EQ(view.fields[Field::City], "Montr\xE9"
                                        "al");
    EXPECT_EQ(view.fields[Field::State], "Qu\xE9"
                                         "bec");
    EXPECT_EQ(view.fields[Field::Country], "Canada");
    EXPECT_EQ(view.fields[Field::LastName], "");
    EXPECT_EQ(view.fields[Field::Phone1], "");
    // The birth field is cleared to its input mask rather than to an empty string.
    EXPECT_EQ(view.fields[Field::Birth], "  -  -  ");
    EXPECT_EQ(view.focus, "txtLastName");
    EXPECT_TRUE(book.adding());
    EXPECT_TRUE(button(ToolButton::Save));
    EXPECT_FALSE(button(ToolButton::Trash));
    // New leaves Print and the list selection untouched; it changes only the fields, Save and
    // Trash.
    EXPECT_TRUE(button(ToolButton::Print)) << "Print is left as it was";
    EXPECT_EQ(view.selected, 0) << "the selection stays";
}

TEST_F(ContactBookTest, ALongDefaultCityIsCutWhenSaved)
{
    // The default city is 40 characters long and the field at offset 174 holds 30, so Save stores
    // length byte 0x1e (30) followed by 30 characters.
    book.setDefaults({std::string(40, 'c'), "", ""});
    ASSERT_TRUE(book.OpenFile(path));
    book.NewButClick();
    typeContact("Martin");
    book.SaveButClick();
    EXPECT_EQ(record(1).substr(174, 31), std::string(1, '\x1e') + std::string(30, 'c'));
}

TEST_F(ContactBookTest, SaveRefusesAnEmptyOrDeletionMarkLastName)
{
    ASSERT_TRUE(book.OpenFile(path));
    // Empty and whitespace-only names give NameRequired. The text used as the deletion mark gives
    // NameReserved, since a record carrying it would be read back as a free slot.
    for (const char* name : {"", "   ", "\t", " @~ "}) {
        book.NewButClick();
        typeContact(name, "Anne");
        book.SaveButClick();
        ASSERT_EQ(view.notices.size(), 1u) << '"' << name << '"';
        EXPECT_EQ(view.notices.back(),
                  std::string(name) == " @~ " ? book::Notice::NameReserved : book::Notice::NameRequired);
        view.notices.clear();
        // A refused Save keeps the book in adding mode, so the user can correct the name and save
        // again.
        EXPECT_TRUE(book.adding());
    }
    // None of the four attempts wrote anything; the file still holds only its header.
    EXPECT_EQ(fileSize(), static_cast<std::size_t>(R));
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(button(ToolButton::Trash));
}

TEST_F(ContactBookTest, AddingSelectsTheNewEntryAndThenSaveRewrites)
{
    ASSERT_TRUE(book.OpenFile(path));
    addContact("Martin");
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin "});
    EXPECT_EQ(view.selectedText(), "Martin ");
    EXPECT_TRUE(view.listEnabled);
    EXPECT_TRUE(button(ToolButton::Save));
    EXPECT_TRUE(button(ToolButton::Trash));
    EXPECT_TRUE(button(ToolButton::Print));
    // After the first Save the entry is no longer being added, so the next Save rewrites record 1
    // in place instead of appending.
    EXPECT_FALSE(book.adding());

    view.fields[Field::Phone1] = "555-0100";
    book.SaveButClick();
    EXPECT_EQ(fileSize(), 2u * R) << "the second Save rewrites the same record";
    // The length byte 0x08 is the length of "555-0100".
    EXPECT_EQ(record(1).substr(280, 9), "\x08"
                                        "555-0100");
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin "});
    // The index node holds a copy of the fields, refreshed by the rewrite.
    EXPECT_EQ(book.index().head()->fields[Field::Phone1], "555-0100");
}

TEST_F(ContactBookTest, RenameMovesTheEntryAndKeepsTheRecordNumber)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Adam"),
                                    fixtures::contact("Martin", "Anne"), fixtures::contact("Zola")}));
    ASSERT_TRUE(book.OpenFile(path));
    select("Martin Anne");
    view.fields[Field::LastName] = "martin"; // a change of case is a change of name
    book.SaveButClick();
    // Ordering compares bytes: 'm' (0x6d) comes after 'Z' (0x5a), so the renamed entry moves to
    // the end while keeping record 2.
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adam ", "martin Anne", "Zola "}));
    EXPECT_EQ(view.selectedText(), "martin Anne");
    EXPECT_EQ(book.index().FindNode("martin Anne")->RecNo, 2);
    EXPECT_EQ(book.index().FindNode("Martin Anne"), nullptr);
    EXPECT_EQ(indexRecNos(), (std::vector<int>{1, 3, 2})) << "byte order puts small letters last";
    // Offset 31 is where the last name is stored, as a length byte 6 followed by the new text.
    EXPECT_EQ(record(2).substr(31, 7), "\x06martin");
    EXPECT_EQ(fileSize(), 4u * R);

    // A second rename moves the same entry back to the middle of the list, and the selection
    // follows it to row 1.
    view.fields[Field::LastName] = "Bernard";
    book.SaveButClick();
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Adam ", "Bernard Anne", "Zola "}));
    EXPECT_EQ(view.selected, 1);
}

TEST_F(ContactBookTest, EachEntryOfTheSameNameIsItsOwnContact)
{
    // Three contacts named alike, told apart by their phone numbers.
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne").put(280, "111"),
                                    fixtures::contact("Martin", "Anne").put(280, "222"),
                                    fixtures::contact("Martin", "Anne").put(280, "333")}));
    ASSERT_TRUE(book.OpenFile(path));
    ASSERT_EQ(view.list(), (std::vector<std::string>(3, "Martin Anne")));
    // Entries of one text keep the index's order: the one read last first.
    const std::vector<std::string> phoneOfRow = {"333", "222", "111"};
    // Maps each list row to the record it came from. The fields cannot tell the rows apart, so
    // only the row index picks the contact.
    const std::vector<int> recordOfRow = {3, 2, 1};

    for (int row = 0; row < 3; ++row) {
        view.selected = row;
        book.FillTextBox();
        EXPECT_EQ(view.fields[Field::Phone1], phoneOfRow[row]) << "row " << row;
    }
    for (int row = 0; row < 3; ++row) {
        view.selected = row;
        book.FillTextBox();
        view.fields[Field::Email] = "row" + std::to_string(row) + "@example.org";
        book.SaveButClick();
        // A rewrite keeps the row position, even though two other rows have identical text.
        EXPECT_EQ(view.selected, row) << "the entry stays selected";
        EXPECT_EQ(record(recordOfRow[row]).substr(404, 17), "\x10row" + std::to_string(row) + "@example.org");
    }
    // Record 1 keeps its phone "111", so no Save landed on a neighbour that shares the name.
    EXPECT_EQ(record(1).substr(280, 4), "\x03"
                                        "111")
        << "each Save rewrote its own contact only";

    view.selected = 1;
    book.FillTextBox();
    // Deletes row 1, which is record 2. The index drops only that node, and the entry above it
    // becomes selected and shown.
    book.TrashButClick();
    EXPECT_EQ(record(2), fixtures::deleted().bytes) << "the middle one is the one deleted";
    EXPECT_EQ(indexRecNos(), (std::vector<int>{3, 1}));
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(view.fields[Field::Phone1], "333") << "the entry above is shown";
    view.selected = 1;
    book.FillTextBox();
    EXPECT_EQ(view.fields[Field::Phone1], "111");

    // Renaming one of the two leaves the other where it was.
    view.fields[Field::FirstName] = "Bea";
    book.SaveButClick();
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Martin Anne", "Martin Bea"}));
    EXPECT_EQ(book.index().FindNode("Martin Bea")->RecNo, 1);
    EXPECT_EQ(book.index().FindNode("Martin Anne")->RecNo, 3);
}

TEST_F(ContactBookTest, DeleteSelectsTheNeighbourAndNeverShortensTheFile)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("A"), fixtures::contact("B"),
                                    fixtures::contact("C"), fixtures::contact("D"), fixtures::contact("E")}));
    ASSERT_TRUE(book.OpenFile(path));

    select("C ");
    // Trash first asks about the selected entry's list text, then overwrites its slot with the
    // deleted-record bytes. The file keeps its length.
    book.TrashButClick();
    EXPECT_EQ(view.questions.back(), "C ");
    EXPECT_EQ(view.list(), (std::vector<std::string>{"A ", "B ", "D ", "E "}));
    EXPECT_EQ(view.selectedText(), "B ");
    EXPECT_EQ(view.fields[Field::LastName], "B");
    EXPECT_EQ(record(3), fixtures::deleted().bytes);
    EXPECT_EQ(fileSize(), 6u * R);

    select("A ");
    // Deleting the first row leaves nothing above it, so the new first row, B, is selected.
    book.TrashButClick();
    EXPECT_EQ(view.selectedText(), "B ") << "deleting the first selects the new first";

    // Each delete selects a neighbour, so three more calls remove the three remaining entries in
    // turn.
    for (int i = 0; i < 3; ++i) {
        book.TrashButClick();
    }
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(book.index().empty());
    EXPECT_FALSE(view.listEnabled);
    EXPECT_FALSE(button(ToolButton::Save));
    EXPECT_FALSE(button(ToolButton::Trash));
    EXPECT_FALSE(button(ToolButton::Print));
    EXPECT_FALSE(book.flags().PrintEnabled);
    EXPECT_EQ(view.fields[Field::LastName], "");
    // With the book empty, the fields are blanked the same way New blanks them, birth mask
    // included.
    EXPECT_EQ(view.fields[Field::Birth], "  -  -  ");
    EXPECT_EQ(fileSize(), 6u * R);

    addContact("Again");
    // Slots 1 to 5 are all free after the deletions, and the lowest, 1, is taken.
    EXPECT_EQ(record(1), fixtures::contact("Again").bytes) << "the freed slots are reused from the lowest";
}

TEST_F(ContactBookTest, CancelledDeleteChangesNothing)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne")}));
    ASSERT_TRUE(book.OpenFile(path));
    const std::string before = readFile(path);
    // The view answers its next question with no, so Trash stops before touching the list, the
    // fields or the file.
    view.answers = {false};
    book.TrashButClick();
    EXPECT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.fields[Field::LastName], "Martin");
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ContactBookTest, DamagedFiles)
{
    // A length byte above its capacity, then a trailing partial record.
    fixtures::RawRecord damaged = fixtures::contact("Martin", "Anne");
    // Gives the city 30 real characters but a length byte of 250. The load reads no more than the
    // field's 30 characters.
    damaged.put(174, std::string(30, 'v')).putLength(174, 250);
    // The 100 extra bytes form a partial record at the end of the file.
    writeFile(path, fixtures::join({fixtures::header(), damaged}) + std::string(100, 'x'));
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_EQ(view.fields[Field::City], std::string(30, 'v'));
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin Anne"});

    addContact("Next");
    // The next contact is placed at slot 2, where the partial record began, so the file ends at
    // exactly 3 records.
    EXPECT_EQ(fileSize(), 3u * R) << "the partial record is overwritten";
    EXPECT_EQ(record(2), fixtures::contact("Next").bytes);
}

TEST_F(ContactBookTest, AnEmptyFileGetsAFreshHeader)
{
    // An empty file is handled like a missing one: a fresh header is written into it.
    writeFile(path, "");
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_EQ(readFile(path), fixtures::header().bytes);
    addContact("Martin");
    EXPECT_EQ(record(1), fixtures::contact("Martin").bytes);
}

TEST_F(ContactBookTest, AFileShorterThanOneRecordIsTheWrongFormatAndLeftAlone)
{
    // Each size is more than zero and less than one record, so every case is refused as
    // WrongFormat. Each loop pass uses a new book built without the fault-injecting file system.
    for (int size : {1, 300, R - 1}) {
        const std::string bytes(size, 'q');
        writeFile(path, bytes);
        FakeMainView freshView;
        ContactBook freshBook(freshView);
        EXPECT_FALSE(freshBook.OpenFile(path));
        EXPECT_EQ(freshView.notices, std::vector<book::Notice>{book::Notice::WrongFormat});
        EXPECT_FALSE(freshBook.fileOpen());
        EXPECT_EQ(freshView.fields[Field::Birth], "  -  -  ") << "cleared with CloseAll";
        freshBook.NewButClick();
        freshView.fields[Field::LastName] = "Martin";
        freshBook.SaveButClick();
        // The book is not open, so neither New nor Save writes anything, and the file keeps its
        // original bytes.
        EXPECT_EQ(readFile(path), bytes) << "size " << size;
        EXPECT_TRUE(freshView.rows.empty());
        EXPECT_FALSE(freshView.buttons[ToolButton::New]) << "nothing can be added to a book not open";
    }
}

TEST_F(ContactBookTest, HeaderOfAnyOriginIsAcceptedAndKept)
{
    fixtures::RawRecord odd;
    // A header with an empty field 0, odd text in the last-name field at offset 31 and raw bytes,
    // including a zero, at offset 671.
    odd.put(0, "").put(31, "@~").put(671, std::string("\x01\x00\xff", 3));
    writeFile(path, fixtures::join({odd, fixtures::contact("Martin")}));
    ASSERT_TRUE(book.OpenFile(path));
    // The header's bytes are kept as loaded, including the embedded zero byte.
    EXPECT_EQ(book.header()[Field::Extra1], std::string("\x01\x00\xff", 3));
    addContact("Zola");
    // Zola goes to record 2, after Martin, and the header slot is never offered for reuse.
    EXPECT_EQ(record(0), odd.bytes) << "record 0 is never a free slot";
    EXPECT_EQ(record(2), fixtures::contact("Zola").bytes);
    // Writing the header back reproduces the same bytes.
    ASSERT_TRUE(book.WriteFirstRecord());
    EXPECT_EQ(record(0), odd.bytes);
}

TEST_F(ContactBookTest, AccessCheckRefusalLoadsNoContact)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin")}));
    int checks = 0;
    // The check is called once, with the header record, before any contact is loaded. Returning
    // false refuses access.
    book.setAccessCheck([&checks](const book::ContactRecord& header) {
        ++checks;
        EXPECT_EQ(header[Field::LastName], "Zembrin Softwares");
        return false;
    });
    // OpenFile still succeeds, but it loads no contact and records that access was refused.
    ASSERT_TRUE(book.OpenFile(path));
    EXPECT_TRUE(book.accessRefused());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(book.index().empty());
}

// Failure paths: nothing lost, and the list and the index claim nothing the file lacks.

TEST_F(ContactBookTest, ReadOnlyBookIsReportedAndUntouched)
{
    const std::string bytes = fixtures::join({fixtures::header(), fixtures::contact("Martin")});
    writeFile(path, bytes);
    // With write permission removed, opening for writing fails with EACCES and the file is left
    // alone.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(book.OpenFile(path));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].code, EACCES);
    EXPECT_FALSE(book.fileOpen());
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(ContactBookTest, BookLockedByAnotherCopyIsReportedAndUntouched)
{
    const std::string bytes = fixtures::join({fixtures::header(), fixtures::contact("Martin")});
    writeFile(path, bytes);
    // Holds the file's lock, as another running copy would, so the book's lock attempt fails.
    LockHolder otherCopy(path);
    ASSERT_TRUE(otherCopy.holding());
    EXPECT_FALSE(book.OpenFile(path));
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].operation, book::IoOperation::Lock);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(ContactBookTest, FailedWritesLeaveListIndexAndFileAsTheyWere)
{
    writeFile(path,
              fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne"), fixtures::deleted()}));
    ASSERT_TRUE(book.OpenFile(path));
    const std::string before = readFile(path);
    // From here on every write fails with ENOSPC until heal is called.
    fs.failWrites(ENOSPC);

    // Add
    book.NewButClick();
    typeContact("Zola");
    book.SaveButClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors.back().code, ENOSPC);
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin Anne"});
    EXPECT_EQ(book.index().size(), 1u);
    // A failed add stays in adding mode with the typed fields kept, and the list gains no row.
    EXPECT_TRUE(book.adding()) << "Save can be tried again";
    EXPECT_FALSE(button(ToolButton::Trash));

    // Rename
    select("Martin Anne");
    view.fields[Field::LastName] = "Bernard";
    // The rename's write fails, so both the list and the index node keep the old last name.
    book.SaveButClick();
    EXPECT_EQ(view.errors.size(), 2u);
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin Anne"});
    EXPECT_EQ(book.index().head()->fields[Field::LastName], "Martin");

    // Delete
    select("Martin Anne");
    book.TrashButClick();
    EXPECT_EQ(view.errors.size(), 3u);
    EXPECT_EQ(view.list(), std::vector<std::string>{"Martin Anne"});
    // After the failed delete, the contact is restored to the fields as well as kept in the list.
    EXPECT_EQ(view.fields[Field::LastName], "Martin") << "the contact is shown again";
    EXPECT_EQ(readFile(path), before);

    // Once the disk has room again, the free slot is still the one used.
    fs.heal();
    book.NewButClick();
    typeContact("Zola");
    book.SaveButClick();
    // The failed add did not use up the free slot, so after heal the same slot 2 is taken.
    EXPECT_EQ(record(2), fixtures::contact("Zola").bytes);
}

TEST_F(ContactBookTest, CloseAllEmptiesTheWindowAndClosesTheFile)
{
    writeFile(path, fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne")}));
    ASSERT_TRUE(book.OpenFile(path));
    book.CloseAll();
    EXPECT_FALSE(book.fileOpen());
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.fields[Field::LastName], "");
    EXPECT_EQ(view.fields[Field::Birth], "  -  -  ");
    book::ContactFile again;
    // A separate ContactFile can open the book, so CloseAll released the lock.
    EXPECT_EQ(again.openExisting(path).availability, book::ContactFile::Availability::Opened)
        << "the lock went with the file";
}

// A book that is not open for writing offers no way to change it.
namespace {
// Checks every way of changing the book: New, Save, Save after showing a contact, Trash and
// writing the header. Each must be refused, and the file must end unchanged.
void expectNothingCanBeSaved(ContactBook& book, FakeMainView& view, const std::string& path)
{
    const std::string before = readFile(path);
    EXPECT_FALSE(book.writable());
    EXPECT_FALSE(view.buttons[ToolButton::New]);
    EXPECT_FALSE(view.buttons[ToolButton::Save]);
    EXPECT_FALSE(view.buttons[ToolButton::Trash]);
    book.NewButClick();
    view.fields[Field::LastName] = "Intruder";
    book.SaveButClick();
    if (!view.rows.empty()) {
        view.selected = 0;
        book.FillTextBox();
        EXPECT_FALSE(view.buttons[ToolButton::Save]) << "showing a contact does not make it editable";
        book.SaveButClick();
        book.TrashButClick();
    }
    // Cleared so that only the notice from WriteFirstRecord is compared below.
    view.notices.clear();
    EXPECT_FALSE(book.WriteFirstRecord());
    EXPECT_EQ(view.notices, std::vector<book::Notice>{book::Notice::NotWritable});
    EXPECT_EQ(readFile(path), before);
}
} // namespace

TEST_F(ContactBookTest, AFailedLoadLeavesTheBookClosedForWriting)
{
    // 600 contacts are read in several pieces; the second piece fails.
    std::string bytes = fixtures::header().bytes;
    // Enough contacts that loading takes more than one read, so a fault on read 2 falls in the
    // middle of the load.
    for (int i = 0; i < 600; ++i) {
        bytes += fixtures::contact("Name" + std::to_string(i)).bytes;
    }
    struct Case {
        const char* what;
        FaultyFileSystem::Kind kind;
        // How many rows should remain shown after the failure.
        std::size_t listed;
    };
    const Case cases[] = {
        {"memory runs out", FaultyFileSystem::Kind::OutOfMemory, 0},
        {"a read fails", FaultyFileSystem::Kind::Error, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, bytes);
        FaultyFileSystem failing;
        FakeMainView freshView;
        ContactBook freshBook(freshView, failing);
        FaultyFileSystem::Fault fault;
        // at = 2 makes the second Read call fail; reads before it succeed.
        fault.at = 2;
        fault.kind = c.kind;
        fault.calls = {FaultyFileSystem::Call::Read};
        failing.inject(fault);
        EXPECT_FALSE(freshBook.OpenFile(path));
        EXPECT_FALSE(freshBook.fileOpen());
        // Running out of memory is reported as a notice with no I/O error; a failed read is
        // reported as an EIO error.
        if (c.kind == FaultyFileSystem::Kind::OutOfMemory) {
            EXPECT_EQ(freshView.notices, std::vector<book::Notice>{book::Notice::OutOfMemory});
            EXPECT_TRUE(freshView.errors.empty());
        } else {
            ASSERT_EQ(freshView.errors.size(), 1u);
            EXPECT_EQ(freshView.errors[0].code, EIO);
        }
        EXPECT_EQ(freshView.rows.size(), c.listed) << "what was read before the failure is shown";
        // Healing first shows that the book refuses changes because of the failed load, not
        // because of the fault still in place.
        failing.heal();
        expectNothingCanBeSaved(freshBook, freshView, path);
        EXPECT_EQ(readFile(path), bytes);
        book::ContactFile again;
        EXPECT_EQ(again.openExisting(path).availability, book::ContactFile::Availability::Opened)
            << "the file is not left locked";
    }
}

TEST_F(ContactBookTest, ABookTooLargeToHoldIsRefusedBeforeItIsRead)
{
    const std::string bytes = fixtures::join(
        {fixtures::header(), fixtures::contact("A"), fixtures::contact("B"), fixtures::contact("C")});
    writeFile(path, bytes);
    // Opening and loading are done separately here so the load can be given a limit of 2 contacts.
    book::OpenedBook opened = book::openBook(path, fs);
    const int readsBefore = fs.calls(FaultyFileSystem::Call::Read);
    // The file holds 3 contacts against a limit of 2. The size is known from the file alone, so
    // the load stops with TooLarge before any Read call.
    opened.loaded = book::loadContactFile(*opened.file, 2);
    EXPECT_EQ(opened.loaded.outcome, book::LoadedBook::Outcome::TooLarge);
    EXPECT_EQ(fs.calls(FaultyFileSystem::Call::Read), readsBefore) << "nothing is read";
    // Handing over the refused load leaves the book shown as too large and not writable.
    EXPECT_FALSE(book.OpenFile(std::move(opened)));
    EXPECT_EQ(view.notices, std::vector<book::Notice>{book::Notice::TooLarge});
    expectNothingCanBeSaved(book, view, path);
    // The real limit is more than a million contacts, far above any ordinary book.
    EXPECT_GT(book::loadableContacts(), 1000000u) << "a real book fits easily";
}

TEST_F(ContactBookTest, OnlyARegularFileIsTakenForTheBook)
{
    for (const nonregular::Case& c : nonregular::allKinds()) {
        SCOPED_TRACE(c.name);
        TempDir other;
        const std::string name = other.file("ZVM97.NAM");
        // Some kinds cannot be created in every environment; those are skipped.
        if (!nonregular::make(c.kind, name)) {
            continue; // not allowed here
        }
        FakeMainView freshView;
        ContactBook freshBook(freshView);
        EXPECT_FALSE(freshBook.OpenFile(name)); // returns at once, even for a FIFO
        ASSERT_EQ(freshView.errors.size(), 1u);
        // The check gives either the book's own not-a-regular-file code or EISDIR, depending on
        // which check rejects the name first.
        EXPECT_TRUE(freshView.errors[0].code == book::kNotRegularFile || freshView.errors[0].code == EISDIR)
            << freshView.errors[0].describe();
        EXPECT_FALSE(freshView.buttons[ToolButton::New]);
    }
    struct stat zero {};
    // Checks afterwards that /dev/zero is still a character device.
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode)) << "the device is still what it was";
}

TEST_F(ContactBookTest, AFileNotOpenedOffersNoWayToSave)
{
    const std::string bytes = fixtures::join({fixtures::header(), fixtures::contact("Martin")});
    writeFile(path, bytes);
    LockHolder otherCopy(path);
    ASSERT_TRUE(otherCopy.holding());
    // Opening fails on the lock, and the book must then offer no way to write.
    EXPECT_FALSE(book.OpenFile(path));
    expectNothingCanBeSaved(book, view, path);
}

TEST_F(ContactBookTest, AFailedSyncIsTriedAgainAndThenMakesTheBookReadOnly)
{
    ASSERT_TRUE(book.OpenFile(path));

    // One failed sync: the record is written again and the second sync holds.
    FaultyFileSystem::Fault once;
    // A fault with only its calls set makes one Sync fail. The book writes the record again, the
    // second sync succeeds, and no error is reported.
    once.calls = {FaultyFileSystem::Call::Sync};
    fs.inject(once);
    addContact("Martin");
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(book.writable());
    EXPECT_EQ(record(1), fixtures::contact("Martin").bytes);

    // Every sync fails: the change is in the file, so the window shows it, and
    // the book stops taking changes, with the typed contact left in the fields.
    fs.failSyncs(EIO);
    book.NewButClick();
    typeContact("Zola", "Emile");
    book.SaveButClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].operation, book::IoOperation::Sync);
    EXPECT_EQ(view.notices, std::vector<book::Notice>{book::Notice::DiskUnsafe});
    // The new contact is listed because its bytes are already in the file.
    EXPECT_EQ(view.list(), (std::vector<std::string>{"Martin ", "Zola Emile"}));
    EXPECT_EQ(view.fields[Field::LastName], "Zola");
    // After the failure the book stops taking changes and turns off New, Save and Trash, while the
    // typed contact stays in the fields.
    EXPECT_FALSE(book.writable());
    EXPECT_FALSE(view.buttons[ToolButton::New]);
    EXPECT_FALSE(view.buttons[ToolButton::Save]);
    EXPECT_FALSE(view.buttons[ToolButton::Trash]);
    EXPECT_EQ(record(2), fixtures::contact("Zola", "Emile").bytes) << "what the next start reads";
}
