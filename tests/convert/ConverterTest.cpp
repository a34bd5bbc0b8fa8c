/*
 * Tests ConvertDatToNam, which reads the old data file's fixed-size records, drops those whose
 * name is the deletion mark @~, maps each remaining field to its offset in a contact record, and
 * appends the result to the contact file, writing a header first when that file is new or shorter
 * than a record. Files are given by relative name, so every test enters a fresh TempDir. A
 * FaultyFileSystem handed to ContactFile or OldDataFile makes chosen calls fail, which lets the
 * tests check what is left on disk, which message is given, and that both files end up closed.
 * CanOpenFile, the probe run before converting, is tested on its own.
 */
#include "convert/Converter.h"
#include "ConvertFixtures.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "NonRegularFiles.h"
#include "OldFixtures.h"
#include "TempDir.h"
#include "book/ContactFile.h"
#include "convert/OldDataFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>

using convert::ConversionResult;
using convert::ConvertDatToNam;
using convertfixtures::convertedHeader;
using convertfixtures::openDescriptors;
using fixtures::RawRecord;
using oldfixtures::oldContact;
using oldfixtures::OldRaw;
using Outcome = convert::ConversionResult::Outcome;

namespace {

const std::string kDat = "ZVM97.DAT";
const std::string kNam = "ZVM97.NAM";
const std::string kDone = "Done! you can now delete your ZVM97.DAT";
const std::string kNoDat = "I can find the file ZVM97.DAT";

// Joins contact-file records into the bytes of a contact file.
std::string nam(std::initializer_list<RawRecord> records)
{
    return fixtures::join(records);
}

// An ASSERT failure inside this void helper only returns from the helper, so the calling test goes
// on after a failed chmod.
void writeFileWithMode(const std::string& path, const std::string& bytes, mode_t mode)
{
    writeFile(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Every old field filled to its capacity with its own letter.
OldRaw everyOldField()
{
    // Each field is a length byte followed by its text, so the next field starts at offset + 1 +
    // capacity: for example 0 + 1 + 30 = 31 and 62 + 1 + 50 = 113. The last field, at 474 with a
    // capacity of 15, ends the 490-byte old record.
    OldRaw r = oldfixtures::blankOld();
    r.put(0, std::string(30, 'a'))
        .put(31, std::string(30, 'b'))
        .put(62, std::string(50, 'c'))
        .put(113, std::string(60, 'd'))
        .put(174, std::string(30, 'e'))
        .put(205, std::string(12, 'f'))
        .put(218, std::string(30, 'g'))
        .put(249, std::string(30, 'h'))
        .put(280, std::string(30, 'i'))
        .put(311, std::string(30, 'j'))
        .put(342, std::string(30, 'k'))
        .put(373, std::string(40, 'l'))
        .put(414, std::string(50, 'm'))
        .put(465, std::string(8, 'n'))
        .put(474, std::string(15, 'o'));
    return r;
}

// The same texts where the contact record keeps them: after Phone2 every
// field moves, Cell (342) stays empty and the old field 11 becomes Phone3.
RawRecord everyFieldConverted()
{
    // Fields up to offset 311 keep their offsets; from old 342 on, each moves by 31, one 30-byte
    // field plus its length byte (342 to 373, 373 to 404, 414 to 445), and the old fields at 465
    // and 474 land at 646 and 655.
    RawRecord r;
    r.put(0, std::string(30, 'a'))
        .put(31, std::string(30, 'b'))
        .put(62, std::string(50, 'c'))
        .put(113, std::string(60, 'd'))
        .put(174, std::string(30, 'e'))
        .put(205, std::string(12, 'f'))
        .put(218, std::string(30, 'g'))
        .put(249, std::string(30, 'h'))
        .put(280, std::string(30, 'i'))
        .put(311, std::string(30, 'j'))
        .put(373, std::string(30, 'k'))
        .put(404, std::string(40, 'l'))
        .put(445, std::string(50, 'm'))
        .put(646, std::string(8, 'n'))
        .put(655, std::string(15, 'o'));
    return r;
}

// Old records with damaged length bytes: the first name claims 200 bytes and
// the status word, the last field, claims 255 with the record's end behind it.
OldRaw damagedOldRecord()
{
    OldRaw r = oldContact("Damaged");
    // A first-name length of 200 would run past its 30 bytes into the fields after it; the
    // converter must stop at 30.
    r.put(0, std::string(30, 'x')).putLength(0, 200);
    r.bytes.replace(475, 15, std::string(15, 'z'));
    // A length of 255 at 474 would reach far beyond the record's end at 490; the converter must
    // keep only the 15 bytes 475 to 489.
    r.putLength(474, 255);
    return r;
}

RawRecord damagedConverted()
{
    return fixtures::contact("Damaged", std::string(30, 'x')).put(655, std::string(15, 'z'));
}

// One scenario for the fixture-file test.
struct ConversionCase {
    const char* name;
    std::optional<std::string> dat;       // no value: no old file
    std::optional<std::string> namBefore; // no value: no contact file
    mode_t datMode;
    mode_t namMode;
    bool namLocked; // a running address book holds the contact file
    // The expected outcome and message of the conversion.
    Outcome outcome;
    std::string message;
    std::optional<std::string> namAfter; // no value: still no contact file
};

// 0444 makes a file read-only for everyone.
constexpr mode_t kRw = 0644;
constexpr mode_t kRo = 0444;

// A book with a header and three contacts, used wherever a contact file already exists.
const std::string kBook = nam({fixtures::header(), fixtures::contact("Adams", "Ann"),
                               fixtures::contact("Baker", "Bob"), fixtures::contact("Clark", "Cy")});

// Besides the plain cases, these show that trailing bytes after the book's last whole record (300
// here) are overwritten so appended records stay aligned; that an empty contact file, or one of
// 100 bytes, gets a fresh header; that a comment may hold CR LF; and that a file of 489 bytes, one
// short of an old record, converts nothing.
const ConversionCase kCases[] = {
    {"no old file: nothing is created", std::nullopt, std::nullopt, kRw, kRw, false, Outcome::OldFileMissing,
     kNoDat, std::nullopt},
    {"no old file: the book is left alone", std::nullopt, kBook, kRw, kRw, false, Outcome::OldFileMissing,
     kNoDat, kBook},
    {"a read-only old file counts as missing", oldfixtures::join({oldContact("Dunn")}), std::nullopt, kRo,
     kRw, false, Outcome::OldFileMissing, kNoDat, std::nullopt},
    {"a new contact file gets the header and the live contacts",
     oldfixtures::join({oldContact("Dunn", "Dee"), oldContact("@~"), oldContact("Evans", "Eve")}),
     std::nullopt, kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(), fixtures::contact("Dunn", "Dee"), fixtures::contact("Evans", "Eve")})},
    {"an existing book gets the contacts appended, its header unchanged",
     oldfixtures::join({oldContact("Dunn", "Dee"), oldContact("Evans", "Eve")}), kBook, kRw, kRw, false,
     Outcome::Done, kDone,
     kBook + nam({fixtures::contact("Dunn", "Dee"), fixtures::contact("Evans", "Eve")})},
    {"the deletion mark is trimmed, exact and case-sensitive",
     oldfixtures::join({oldContact(" @~ "), oldContact("\t@~\r\n", "Gone"), oldContact("@~x"),
                        oldContact("@"), oldContact("@ ~"), oldContact("~@")}),
     std::nullopt, kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(), fixtures::contact("@~x"), fixtures::contact("@"), fixtures::contact("@ ~"),
          fixtures::contact("~@")})},
    {"a 50-character comment is kept whole",
     oldfixtures::join({oldContact("Long").put(414, std::string(25, 'c') + "\r\n" + std::string(23, 'C'))}),
     std::nullopt, kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(),
          fixtures::contact("Long").put(445, std::string(25, 'c') + "\r\n" + std::string(23, 'C'))})},
    {"every field is copied by the table; Cell stays empty and Phone3 holds the old fax",
     oldfixtures::join({everyOldField()}), std::nullopt, kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(), everyFieldConverted()})},
    {"a partial trailing old record is not converted",
     oldfixtures::join({oldContact("Dunn")}) + oldContact("Evans").bytes.substr(0, 100), std::nullopt, kRw,
     kRw, false, Outcome::Done, kDone, nam({convertedHeader(), fixtures::contact("Dunn")})},
    {"an old file shorter than one record converts nothing", oldContact("Dunn").bytes.substr(0, 489),
     std::nullopt, kRw, kRw, false, Outcome::Done, kDone, nam({convertedHeader()})},
    {"an empty old file gives a header-only contact file", std::string(), std::nullopt, kRw, kRw, false,
     Outcome::Done, kDone, nam({convertedHeader()})},
    {"damaged length bytes are cut to the field's capacity", oldfixtures::join({damagedOldRecord()}),
     std::nullopt, kRw, kRw, false, Outcome::Done, kDone, nam({convertedHeader(), damagedConverted()})},
    {"a partial record at the end of the book is overwritten", oldfixtures::join({oldContact("Dunn")}),
     kBook + std::string(300, '\x7f'), kRw, kRw, false, Outcome::Done, kDone,
     kBook + nam({fixtures::contact("Dunn")})},
    {"an empty contact file gets a header before any contact", oldfixtures::join({oldContact("Dunn")}),
     std::string(), kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(), fixtures::contact("Dunn")})},
    {"a contact file shorter than a record has its stub replaced by a header",
     oldfixtures::join({oldContact("Dunn")}), std::string(100, '\x7f'), kRw, kRw, false, Outcome::Done, kDone,
     nam({convertedHeader(), fixtures::contact("Dunn")})},
    {"a read-only book is reported and left as it is", oldfixtures::join({oldContact("Dunn")}), kBook, kRw,
     kRo, false, Outcome::Failed, std::string("Cannot open ZVM97.NAM: ") + std::strerror(EACCES), kBook},
    {"a book held by a running address book is reported and left as it is",
     oldfixtures::join({oldContact("Dunn")}), kBook, kRw, kRw, true, Outcome::Failed,
     std::string("Another program is using ZVM97.NAM: ") + std::strerror(EAGAIN), kBook},
};

} // namespace

TEST(ConvertDatToNam, FixtureFiles)
{
    for (const ConversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.enter();
        if (c.dat) {
            // The mode is set after the bytes are written, so a read-only file still gets its
            // contents.
            writeFileWithMode(kDat, *c.dat, c.datMode);
        }
        if (c.namBefore) {
            writeFileWithMode(kNam, *c.namBefore, c.namMode);
        }
        // The lock lives only for this iteration and is released before the next case starts.
        std::optional<LockHolder> addressBook;
        if (c.namLocked) {
            addressBook.emplace(dir.file(kNam));
            ASSERT_TRUE(addressBook->holding());
        }
        // The count is taken after the lock holder has opened its file, so the holder's descriptor
        // is counted on both sides of the comparison.
        const int descriptorsBefore = openDescriptors();

        // This overload works on the real files in the current directory.
        const ConversionResult result = ConvertDatToNam();

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(openDescriptors(), descriptorsBefore) << "both files are closed";
        if (c.dat) {
            EXPECT_EQ(readFile(kDat), *c.dat) << "the old file is only read";
        }
        if (c.namAfter) {
            ASSERT_TRUE(fileExists(kNam));
            const std::string after = readFile(kNam);
            // The size is compared first, so a length difference shows up as two numbers before
            // the long byte comparison.
            EXPECT_EQ(after.size(), c.namAfter->size());
            EXPECT_EQ(after, *c.namAfter);
        } else {
            EXPECT_FALSE(fileExists(kNam));
        }
    }
}

TEST(ConvertDatToNam, HeaderOfANewContactFileIsExact)
{
    TempDir dir;
    dir.enter();
    // An empty old file converts nothing, so the new contact file holds the header alone.
    writeFile(kDat, "");
    ASSERT_EQ(ConvertDatToNam().outcome, Outcome::Done);
    const std::string header = readFile(kNam);
    ASSERT_EQ(header.size(), 764u);
    // The first byte is the length of the version text that follows it at offsets 1 to 8.
    EXPECT_EQ(header[0], 8);
    EXPECT_EQ(header.substr(1, 8), "1.0Beta3");
    EXPECT_EQ(header[31], 21);
    EXPECT_EQ(header.substr(32, 21), "Zembrin Velmarindo 97");
    EXPECT_EQ(header[62], 17);
    EXPECT_EQ(header.substr(63, 17), "Zembrin Softwares");
    EXPECT_EQ(header[113], 17) << "the notice is seventeen characters";
    // After the notice, every byte is zero: all other fields, the password and
    // the protection field included, are empty.
    EXPECT_EQ(header.substr(131), std::string(764 - 131, '\0'));
    // These ranges are the unused tails of the first three fields: 1 + 8 = 9 up to 31, 32 + 21 =
    // 53 up to 62, and 63 + 17 = 80 up to 113.
    EXPECT_EQ(header.substr(9, 22), std::string(22, '\0'));
    EXPECT_EQ(header.substr(53, 9), std::string(9, '\0'));
    EXPECT_EQ(header.substr(80, 33), std::string(33, '\0'));
}

TEST(ConvertDatToNam, RunningTwiceAppendsTwice)
{
    TempDir dir;
    dir.enter();
    writeFile(kDat, oldfixtures::join({oldContact("Dunn"), oldContact("Evans")}));
    EXPECT_EQ(ConvertDatToNam().message(), kDone);
    EXPECT_EQ(ConvertDatToNam().message(), kDone);
    // The second run finds the contact file and appends to it without writing a new header.
    EXPECT_EQ(readFile(kNam), nam({convertedHeader(), fixtures::contact("Dunn"), fixtures::contact("Evans"),
                                   fixtures::contact("Dunn"), fixtures::contact("Evans")}));
}

TEST(CanOpenFile, OnlyAnExistingWritableUnlockedFile)
{
    struct Case {
        const char* name;
        bool exists;
        mode_t mode;
        bool locked;
        bool openable;
    } cases[] = {
        {"missing", false, kRw, false, false},
        {"writable", true, kRw, false, true},
        {"read-only, even for root", true, kRo, false, false},
        {"held by a running address book", true, kRw, true, false},
    };
    for (const Case& c : cases) {
        // Both file kinds must give the same answer for each case.
        for (auto kind : {convert::FileKind::OldData, convert::FileKind::Contacts}) {
            SCOPED_TRACE(std::string(c.name) +
                         (kind == convert::FileKind::OldData ? " old file" : " contact file"));
            TempDir dir;
            const std::string path = dir.file("probe");
            const std::string contents = fixtures::header().bytes;
            if (c.exists) {
                writeFileWithMode(path, contents, c.mode);
            }
            std::optional<LockHolder> holder;
            if (c.locked) {
                holder.emplace(path);
                ASSERT_TRUE(holder->holding());
            }
            // Each case runs in its own TempDir, so the locked or read-only probe file does not
            // carry into the next case.
            EXPECT_EQ(convert::CanOpenFile(path, kind), c.openable);
            EXPECT_EQ(fileExists(path), c.exists) << "the probe never creates a file";
            if (c.exists) {
                EXPECT_EQ(readFile(path), contents) << "nor changes one";
            }
        }
    }
    // An empty path is never openable.
    EXPECT_FALSE(convert::CanOpenFile("", convert::FileKind::Contacts));
}

TEST(ConvertDatToNam, AWriteFailureStopsAndKeepsWhatWasAppended)
{
    using Call = FaultyFileSystem::Call;
    auto text = [](const char* what, int error) { return std::string(what) + std::strerror(error); };
    struct Case {
        const char* name;
        std::optional<std::string> namBefore;
        Call call;
        // at counts only calls of the given kind, starting from 1.
        int failingCall; // counting that kind of call only
        int error;
        std::string message;
        std::string namAfter;
    } cases[] = {
        {"the header write of a new file", std::nullopt, Call::Write, 1, ENOSPC,
         text("Cannot write ZVM97.NAM: ", ENOSPC), ""},
        {"the second appended contact", kBook, Call::Write, 2, ENOSPC,
         text("Cannot write ZVM97.NAM: ", ENOSPC), kBook + nam({fixtures::contact("Dunn")})},
        {"forcing the contacts to the disk", kBook, Call::Sync, 1, EIO,
         text("Cannot save to disk ZVM97.NAM: ", EIO),
         kBook + nam({fixtures::contact("Dunn"), fixtures::contact("Evans"), fixtures::contact("Ford")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.enter();
        writeFile(kDat, oldfixtures::join({oldContact("Dunn"), oldContact("Evans"), oldContact("Ford")}));
        if (c.namBefore) {
            writeFile(kNam, *c.namBefore);
        }
        const int descriptorsBefore = openDescriptors();
        FaultyFileSystem fs;
        // The fault fires on the failingCall-th call of the listed kind and returns the given
        // errno.
        FaultyFileSystem::Fault fault;
        fault.at = c.failingCall;
        fault.error = c.error;
        fault.calls = {c.call};
        fs.inject(fault);
        // Only the contact file goes through the faulty file system; the old file is read
        // normally.
        book::ContactFile contacts(fs);
        convert::OldDataFile oldData;

        const ConversionResult result = ConvertDatToNam(contacts, oldData);

        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.message(), c.message);
        // The call count matching the failing index shows no retry and no later write of that
        // kind.
        EXPECT_EQ(fs.calls(c.call), c.failingCall) << "nothing is tried after the failure";
        EXPECT_FALSE(contacts.isOpen());
        EXPECT_FALSE(oldData.isOpen());
        // The descriptor count was taken before either file was opened, so it must match once both
        // are closed.
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
        ASSERT_TRUE(fileExists(kNam));
        EXPECT_EQ(readFile(kNam), c.namAfter) << "whole records only, each whole";
    }
}

TEST(ConvertDatToNam, AReadFailureStopsOnceWithAMessage)
{
    TempDir dir;
    dir.enter();
    writeFile(kDat, oldfixtures::join({oldContact("Dunn"), oldContact("Evans"), oldContact("Ford")}));
    const int descriptorsBefore = openDescriptors();
    book::ContactFile contacts;
    FaultyFileSystem fs;
    FaultyFileSystem::Fault fault;
    // error is left at its default, which the expected message shows to be EIO.
    fault.at = 2; // the second record cannot be read
    fault.calls = {FaultyFileSystem::Call::Read};
    fs.inject(fault);
    // Here only the old file goes through the faulty file system.
    convert::OldDataFile oldData(fs);

    const ConversionResult result = ConvertDatToNam(contacts, oldData);

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message(), std::string("Cannot read ZVM97.DAT: ") + std::strerror(EIO));
    EXPECT_EQ(fs.calls(FaultyFileSystem::Call::Read), 2) << "a failing read is never repeated";
    EXPECT_FALSE(contacts.isOpen());
    EXPECT_FALSE(oldData.isOpen());
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    // Dunn was appended after the first successful read, before the failing second read.
    EXPECT_EQ(readFile(kNam), nam({convertedHeader(), fixtures::contact("Dunn")}));
}

TEST(ConvertDatToNam, OnlyRegularFilesAreReadOrWritten)
{
    for (const nonregular::Case& c : nonregular::allKinds()) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("as the old data file");
            TempDir dir;
            dir.enter();
            // make may fail to create a kind in this environment; that kind is then skipped.
            if (nonregular::make(c.kind, kDat)) {
                const ConversionResult result =
                    convert::ConvertDatToNam(); // returns at once, even for a FIFO
                EXPECT_EQ(result.outcome, Outcome::Failed);
                ASSERT_TRUE(result.error);
                EXPECT_EQ(result.error->code, book::kNotRegularFile);
                EXPECT_EQ(result.message(), "Cannot open ZVM97.DAT: not a regular file");
                EXPECT_FALSE(fileExists(kNam)) << "no contact file is made";
            }
        }
        {
            SCOPED_TRACE("as the contact file");
            TempDir dir;
            dir.enter();
            writeFile(kDat, oldfixtures::join({oldContact("Dunn")}));
            if (nonregular::make(c.kind, kNam)) {
                const ConversionResult result = convert::ConvertDatToNam();
                EXPECT_EQ(result.outcome, Outcome::Failed);
                ASSERT_TRUE(result.error);
                // A directory can be refused by open itself with EISDIR before the regular-file
                // check is reached.
                EXPECT_TRUE(result.error->code == book::kNotRegularFile || result.error->code == EISDIR)
                    << result.message();
            }
        }
    }
    struct stat zero {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode));
}

// The conversion with a failure at its 1st, 2nd, 3rd ... file call, until it
// gets through: whatever happens, the contact file holds whole records, its
// own first, then converted contacts in order, none twice; and a failure is
// said, unless the conversion got over it.
TEST(ConvertDatToNam, AFailureAnywhereLeavesAValidBook)
{
    // Four old records with the third marked deleted, so a full run appends three contacts.
    const std::string dat =
        oldfixtures::join({oldContact("Dunn"), oldContact("Evans"), oldContact("@~"), oldContact("Ford")});
    const std::vector<std::string> converted = {
        fixtures::contact("Dunn").bytes, fixtures::contact("Evans").bytes, fixtures::contact("Ford").bytes};
    for (const bool newBook : {true, false}) {
        // before is what ZVM97.NAM held before the run, empty when there was no file.
        const std::string before = newBook ? std::string() : kBook;
        // own is what the contact file must start with after a run: the fresh header, or the
        // existing book.
        const std::string own = newBook ? nam({convertedHeader()}) : kBook;
        for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
            for (const bool persistent : {false, true}) {
                // at moves the first failing call forward one step at a time until a run meets no
                // failure at all.
                for (int at = 1;; ++at) {
                    SCOPED_TRACE(std::string(newBook ? "new book, " : "existing book, ") + shape.name +
                                 (persistent ? ", every call" : ", once") + ", from call " +
                                 std::to_string(at));
                    TempDir dir;
                    dir.enter();
                    writeFile(kDat, dat);
                    if (!newBook) {
                        writeFile(kNam, before);
                    }
                    FaultyFileSystem fs;
                    fs.inject(shape.at(at, persistent));
                    book::ContactFile contacts(fs);
                    convert::OldDataFile oldData(fs);
                    const ConversionResult result = ConvertDatToNam(contacts, oldData);
                    // The failure count is read before heal.
                    const int failures = fs.failures();
                    fs.heal();

                    const std::string after = fileExists(kNam) ? readFile(kNam) : std::string();
                    // The size is rounded down to whole records; for example 3 × 764 + 100 bytes
                    // gives 3 × 764.
                    const std::size_t whole = after.size() / book::kRecordSize * book::kRecordSize;
                    if (whole != after.size()) {
                        EXPECT_GE(failures, 2) << "a piece is left only when cutting it off failed too";
                    }
                    if (whole == 0) {
                        EXPECT_TRUE(newBook) << "an existing book never loses its records";
                    } else {
                        ASSERT_GE(whole, own.size());
                        EXPECT_EQ(after.substr(0, own.size()), own);
                        // Then a first few of the converted contacts, in order.
                        const std::size_t added = (whole - own.size()) / book::kRecordSize;
                        ASSERT_LE(added, converted.size());
                        for (std::size_t i = 0; i < added; ++i) {
                            EXPECT_EQ(after.substr(own.size() + i * book::kRecordSize, book::kRecordSize),
                                      converted[i]);
                        }
                    }
                    if (result.outcome == Outcome::Done) {
                        // A finished run leaves exactly the three converted contacts after the
                        // file's own records.
                        EXPECT_EQ(after.size(), own.size() + 3u * book::kRecordSize);
                    } else if (result.outcome == Outcome::OldFileMissing) {
                        // The probe of the old file failed and a second look found it:
                        // nothing was touched, and the user was told there is no file to convert.
                        EXPECT_EQ(after, before);
                        EXPECT_GT(failures, 0);
                    } else {
                        EXPECT_GT(failures, 0);
                        EXPECT_FALSE(result.message().empty());
                    }
                    if (failures == 0) {
                        // A run that met no failure must have finished, and the loop ends there.
                        EXPECT_EQ(result.outcome, Outcome::Done);
                        break;
                    }
                    // This bound stops the loop if faults keep firing at every later call.
                    ASSERT_LT(at, 60);
                }
            }
        }
    }
}
