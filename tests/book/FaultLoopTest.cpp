// Every editing command, and the load, with a failure injected at the 1st,
// 2nd, 3rd ... file operation until the command gets through untouched: once
// failing once, once failing every call after, for a full disk, an I/O
// error, a file grown too large, a short write and a failed sync. After each
// run the file is read back: it holds whole records, the header first, every
// record its old or its new contents, no contact lost or doubled, the list
// matches the file, and the user was told of every change that did not land.
// The same for the writer that replaces whole files (ReplaceFaultLoop): the
// file holds its old contents or the new ones, and every failure is reported.
#include "BookContents.h"
#include "FakeMainView.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "ReplaceFaultLoop.h"
#include "TempDir.h"
#include "book/ContactBook.h"
#include "book/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using book::ContactBook;
using book::Field;

namespace {

// A short name for the record size, used to slice files into records.
constexpr int R = book::kRecordSize;

// One editing command run under faults, with the file it starts from and the single record it is
// expected to change.
struct Command {
    const char* name;
    std::string book;                                         // the file before
    // A record index that counts the header as 0.
    int touched;                                              // the record the command writes
    std::string written;                                      // what it writes there
    std::function<void(ContactBook&, FakeMainView&)> prepare; // before the fault is armed
    std::function<void(ContactBook&, FakeMainView&)> run;
};

void selectEntry(FakeMainView& view, ContactBook& book, const std::string& text)
{
    // Points the view's selection at the entry with this text, then calls FillTextBox so the
    // command that follows acts on that contact.
    view.selected = view.find(text);
    book.FillTextBox();
}

std::vector<Command> commands()
{
    // Header, Adams at 1, a deleted record at 2, Baker at 3 and Clark at 4, so an add is expected
    // to fill slot 2.
    const std::string withHole =
        fixtures::join({fixtures::header(), fixtures::contact("Adams", "Ann"), fixtures::deleted(),
                        fixtures::contact("Baker", "Bob"), fixtures::contact("Clark", "Cy")});
    // No deleted slot, so an add must append as record 4.
    const std::string full =
        fixtures::join({fixtures::header(), fixtures::contact("Adams", "Ann"),
                        fixtures::contact("Baker", "Bob"), fixtures::contact("Clark", "Cy")});
    auto typeNew = [](ContactBook& book, FakeMainView& view) {
        book.NewButClick();
        view.fields[Field::LastName] = "Dunn";
        view.fields[Field::FirstName] = "Di";
    };
    auto save = [](ContactBook& book, FakeMainView&) { book.SaveButClick(); };
    // A header with Extra1 set differs from the header in the file, so the header write leaves
    // bytes that can be checked.
    book::ContactRecord protectedHeader = book::ContactRecord::newHeader();
    protectedHeader[Field::Extra1] = "secret";
    return {
        {"add into a deleted slot", withHole, 2, fixtures::contact("Dunn", "Di").bytes, typeNew, save},
        {"add at the end", full, 4, fixtures::contact("Dunn", "Di").bytes, typeNew, save},
        {"rename", withHole, 3, fixtures::contact("Zola", "Bob").bytes,
         [](ContactBook& book, FakeMainView& view) {
             selectEntry(view, book, "Baker Bob");
             view.fields[Field::LastName] = "Zola";
         },
         save},
        {"modify", withHole, 3, fixtures::contact("Baker", "Bob").put(280, "555").bytes,
         [](ContactBook& book, FakeMainView& view) {
             selectEntry(view, book, "Baker Bob");
             view.fields[Field::Phone1] = "555";
         },
         save},
        {"delete", withHole, 3, fixtures::deleted().bytes,
         [](ContactBook& book, FakeMainView& view) { selectEntry(view, book, "Baker Bob"); },
         [](ContactBook& book, FakeMainView&) { book.TrashButClick(); }},
        {"header write", withHole, 0,
         std::string(reinterpret_cast<const char*>(protectedHeader.encode().data()), R),
         [protectedHeader](ContactBook& book, FakeMainView&) { book.header() = protectedHeader; },
         [](ContactBook& book, FakeMainView&) { book.WriteFirstRecord(); }},
    };
}

} // namespace

TEST(FaultLoop, EveryCommandLeavesAWholeBookAndSaysWhatFailed)
{
    // How often the harder outcomes came up: the loop must reach them.
    std::map<std::string, int> seen;
    // The loop runs every command under every fault shape, failing once or on every call, starting
    // at call 1, 2, 3 and so on. at grows until a run meets no failure.
    for (const Command& command : commands()) {
        for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
            for (bool persistent : {false, true}) {
                for (int at = 1;; ++at) {
                    SCOPED_TRACE(std::string(command.name) + ", " + shape.name +
                                 (persistent ? ", every call" : ", once") + ", from call " +
                                 std::to_string(at));
                    TempDir dir;
                    const std::string path = dir.file("ZVM97.NAM");
                    writeFile(path, command.book);
                    FaultyFileSystem fs;
                    FakeMainView view;
                    ContactBook book(view, fs);
                    // The open happens before inject, like prepare, so neither one's file calls
                    // count toward at.
                    ASSERT_TRUE(book.OpenFile(path));
                    command.prepare(book, view);

                    fs.inject(shape.at(at, persistent));
                    command.run(book, view);
                    // Read before heal, which ends the fault for the checks that follow.
                    const int failures = fs.failures();
                    fs.heal();

                    const std::string after = readFile(path);
                    const std::vector<std::string> records = recordsOf(after);
                    const std::vector<std::string> before = recordsOf(command.book);
                    // A piece shorter than a record stays at the end only
                    // when cutting it off failed too; no reader takes it for a record.
                    if (after.size() % R != 0) {
                        ++seen["a piece left at the end"];
                        // A leftover piece takes at least two failures: the write that left it,
                        // and the attempt to cut it off.
                        EXPECT_GE(failures, 2);
                        EXPECT_LT(after.size() % R, static_cast<std::size_t>(R));
                    }
                    // At most one record more than before, since only an append adds a record.
                    ASSERT_GE(records.size(), before.size()) << "no record is lost";
                    ASSERT_LE(records.size(), before.size() + 1);
                    // A ChangeUndone notice marks the damaged case, in which the touched record is
                    // excused from the old-contents check below.
                    const bool damaged =
                        std::count(view.notices.begin(), view.notices.end(), book::Notice::ChangeUndone) > 0;
                    bool landed = false;
                    for (std::size_t i = 0; i < records.size(); ++i) {
                        const bool isTouched = static_cast<int>(i) == command.touched;
                        // The touched slot may hold the new bytes. Every other slot, and the
                        // touched one unless damaged, must hold its old bytes.
                        if (isTouched && records[i] == command.written) {
                            landed = true;
                        } else if (i < before.size()) {
                            if (!(isTouched && damaged)) {
                                EXPECT_EQ(records[i], before[i])
                                    << "record " << i << " holds its old contents";
                            }
                        } else {
                            // A slot past the old end that is not the expected new record.
                            ADD_FAILURE() << "record " << i << " is neither old nor new";
                        }
                    }
                    if (damaged) {
                        // The write stopped part way and could not be undone:
                        // the user is told, and nothing more can be changed.
                        ++seen["damaged"];
                        EXPECT_FALSE(book.writable());
                    } else {
                        // Without damage, the window's list must match the live contacts in the
                        // file.
                        EXPECT_EQ(listed(view), liveContacts(records))
                            << "the list shows what the file holds";
                    }
                    // The user must be told whenever the change did not land, and whenever a
                    // persistent fault caused any failure, even if the change landed.
                    if (!landed || (persistent && failures > 0)) {
                        EXPECT_FALSE(view.errors.empty()) << "the user is told";
                    }
                    if (landed && failures > 0) {
                        // A landed change with an error shown counts as in the file but not safe;
                        // with no error shown, it counts as recovered.
                        ++seen[view.errors.empty() ? "recovered" : "in the file, not safe"];
                    }
                    if (!landed && failures > 0) {
                        ++seen["not written"];
                    }
                    // A book that can no longer be written must leave Save and New disabled.
                    if (!book.writable()) {
                        EXPECT_FALSE(view.buttons[book::ToolButton::Save]);
                        EXPECT_FALSE(view.buttons[book::ToolButton::New]);
                    }

                    // The next start reads the same book.
                    book.CloseAll();
                    FakeMainView nextView;
                    // A fresh book on the real file system reads the file as the next program
                    // start would, and it must open with no error.
                    ContactBook next(nextView);
                    EXPECT_TRUE(next.OpenFile(path));
                    EXPECT_TRUE(nextView.errors.empty());
                    EXPECT_EQ(listed(nextView), liveContacts(records));
                    next.CloseAll();

                    // A run with no failures means at has passed every file call the command
                    // makes, so the command must succeed and the loop ends.
                    if (failures == 0) {
                        EXPECT_TRUE(landed) << "untouched, the command does its work";
                        break;
                    }
                    // Bounds the loop in case the command keeps failing.
                    ASSERT_LT(at, 50) << "the command never got through";
                }
            }
        }
    }
    // Each outcome must have come up at least once; otherwise the loop is not reaching that path.
    for (const char* outcome :
         {"not written", "recovered", "in the file, not safe", "damaged", "a piece left at the end"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}

TEST(FaultLoop, ALoadThatFailsChangesNothingAndSaysSo)
{
    std::string bytes = fixtures::header().bytes;
    // 600 records after the header, with i = 3, 10, 17 and so on deleted, so the load meets many
    // records and holes.
    for (int i = 0; i < 600; ++i) {
        bytes += (i % 7 == 3 ? fixtures::deleted() : fixtures::contact("Name" + std::to_string(i))).bytes;
    }
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        for (bool persistent : {false, true}) {
            for (int at = 1;; ++at) {
                SCOPED_TRACE(std::string(shape.name) + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                TempDir dir;
                const std::string path = dir.file("ZVM97.NAM");
                writeFile(path, bytes);
                FaultyFileSystem fs;
                // Here the fault is armed before the open, since the load is the command under
                // test.
                fs.inject(shape.at(at, persistent));
                FakeMainView view;
                ContactBook book(view, fs);
                const bool opened = book.OpenFile(path);
                const int failures = fs.failures();
                fs.heal();
                EXPECT_EQ(readFile(path), bytes) << "a load writes nothing";
                const auto live = liveContacts(recordsOf(bytes));
                for (const auto& entry : listed(view)) {
                    // A failed load may list some contacts or none, but never one the file does
                    // not hold.
                    EXPECT_EQ(live.count(entry), 1u) << "only contacts of the file are listed";
                }
                if (failures > 0) {
                    EXPECT_FALSE(opened);
                    EXPECT_FALSE(book.writable());
                    // Either an error or a notice counts as telling the user.
                    EXPECT_FALSE(view.errors.empty() && view.notices.empty()) << "the user is told";
                } else {
                    EXPECT_TRUE(opened);
                    EXPECT_EQ(listed(view), live);
                    book.CloseAll();
                    break;
                }
                book.CloseAll();
                ASSERT_LT(at, 50);
            }
        }
    }
}

TEST(FaultLoop, ANewBookWhoseHeaderCannotBeWrittenStaysEmptyAndOpensNextTime)
{
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        for (bool persistent : {false, true}) {
            for (int at = 1;; ++at) {
                SCOPED_TRACE(std::string(shape.name) + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                TempDir dir;
                const std::string path = dir.file("ZVM97.NAM");
                // No file is written first, so OpenFile must create the book.
                FaultyFileSystem fs;
                fs.inject(shape.at(at, persistent));
                FakeMainView view;
                ContactBook book(view, fs);
                const bool opened = book.OpenFile(path);
                const int failures = fs.failures();
                fs.heal();
                book.CloseAll();
                // No file, an empty one, or one holding just the header.
                const std::string bytes = fileExists(path) ? readFile(path) : std::string();
                EXPECT_TRUE(bytes.empty() || bytes == fixtures::header().bytes) << bytes.size() << " bytes";
                if (!opened) {
                    EXPECT_GT(failures, 0);
                    EXPECT_FALSE(view.errors.empty() && view.notices.empty()) << "the user is told";
                }
                // The next start makes or reads the book as usual.
                FakeMainView nextView;
                ContactBook next(nextView);
                // Whatever the failed attempt left, a later start on the real file system must
                // open without error and leave exactly the header.
                EXPECT_TRUE(next.OpenFile(path));
                EXPECT_TRUE(nextView.errors.empty());
                next.CloseAll();
                EXPECT_EQ(readFile(path), fixtures::header().bytes);
                if (failures == 0) {
                    EXPECT_TRUE(opened);
                    break;
                }
                ASSERT_LT(at, 50);
            }
        }
    }
}

TEST(FaultLoop, AReplacedFileHoldsItsOldOrItsNewContentsAndEveryFailureIsReported)
{
    std::string fresh;
    // Appends small vCards until the text passes 150 KiB, so the writer has to write it out in
    // several parts.
    for (int i = 0; fresh.size() < 150 * 1024; ++i) { // several flushes
        fresh += "BEGIN:VCARD\r\nFN:Contact " + std::to_string(i) + "\r\nEND:VCARD\r\n";
    }
    // Builds the fault loop's write step: open, write in 4000-byte pieces, commit, then report
    // whether the result failed and whether it stopped at the InPlace stage.
    auto writeWith = [fresh](book::ExistingFile existing) {
        return [fresh, existing](book::FileSystem& fs, const std::string& path) {
            book::SafeFileWriter writer(fs);
            book::SaveResult result = writer.open(path, existing);
            // Writing and commit happen only after a successful open; a failed open is reported as
            // it stands.
            if (result.done()) {
                for (std::size_t from = 0; from < fresh.size(); from += 4000) {
                    writer.write(std::string_view(fresh).substr(from, 4000));
                }
                result = writer.commit();
            }
            if (!result.done()) {
                // Any result that is not done must be Failed and must carry an error.
                EXPECT_EQ(result.outcome, book::SaveOutcome::Failed);
                EXPECT_TRUE(result.error.has_value()) << "the failure is reported";
            }
            return faultloop::Report{!result.done(), result.stage == book::SaveStage::InPlace};
        };
    };
    const faultloop::Replacement replacements[] = {
        {"a new file", "book.vcf", std::nullopt, writeWith(book::ExistingFile::Keep), {}},
        {"a file replaced", "book.vcf", "old contents", writeWith(book::ExistingFile::Replace), {}},
    };
    std::map<std::string, int> seen;
    for (const faultloop::Replacement& replacement : replacements) {
        faultloop::replaceUnderFaults(replacement, seen);
    }
    // Each listed outcome must have been reached at least once across both cases.
    for (const char* outcome : {"old file kept", "in place, folder not on disk", "temporary file left"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}
