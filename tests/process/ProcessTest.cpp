// The contact file between real processes: locks as a second copy of the
// program, the converter and other programs meet them, and what survives a
// process killed at a bad moment.
#include "HelperProcess.h"

#include "Fixtures.h"
#include "OldFixtures.h"
#include "TempDir.h"
#include "book/BookOpening.h"
#include "book/ContactBook.h"
#include "book/ContactFile.h"
#include "convert/Converter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// smallBook is a header record plus one contact, so it is 2 * R bytes, which the checks below rely
// on.
constexpr int R = book::kRecordSize;

std::string smallBook()
{
    return fixtures::join({fixtures::header(), fixtures::contact("Adams", "Ann")});
}

// The ContactFile lives only for this call, so the test process does not go on holding the book.
book::ContactFile::Availability openAgain(const std::string& path)
{
    book::ContactFile file;
    return file.openExisting(path).availability;
}

} // namespace

TEST(Locks, WhoMayOpenTheBookWhileAnotherProgramHasIt)
{
    using Availability = book::ContactFile::Availability;
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, smallBook());

    HelperProcess owner({"hold", path});
    // Waiting for "holding" guarantees the lock is taken before anything below tries to open the
    // book.
    ASSERT_EQ(owner.readLine(), "holding");

    // A second copy of the address book is kept out, with the reason.
    book::ContactFile second;
    const auto refused = second.openExisting(path);
    EXPECT_EQ(refused.availability, Availability::Unavailable);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->operation, book::IoOperation::Lock);
    // A copy in another process is refused too, not just a second opening in this one.
    HelperProcess thirdCopy({"hold", path});
    EXPECT_EQ(thirdCopy.readLine(), "refused");

    // So is the converter, which leaves the book as it is.
    writeFile(dir.file("ZVM97.DAT"), oldfixtures::join({oldfixtures::oldContact("Dunn")}));
    // The converter runs in the temporary folder, where it finds ZVM97.DAT next to the locked
    // book.
    HelperProcess converter({"convert"}, dir.path());
    EXPECT_EQ(converter.readLine(), "failed");
    EXPECT_EQ(readFile(path), smallBook());

    // Plain readers are never held up.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    char byte = 0;
    EXPECT_EQ(::pread(reader, &byte, 1, 0), 1);
    ::close(reader);

    // The lock ends with its owner, however it ends.
    owner.kill(SIGKILL);
    // wait reports a signal as 128 plus its number, so this proves the helper died by SIGKILL
    // rather than exiting.
    EXPECT_EQ(owner.wait(), 128 + SIGKILL);
    EXPECT_EQ(openAgain(path), Availability::Opened);
}

TEST(Locks, TheLockOutlivesAnotherOpeningOfTheFileInItsOwnProcess)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, smallBook());
    // With "reopen", the helper opens and closes the book once more before saying "holding".
    HelperProcess owner({"hold", path, "reopen"});
    ASSERT_EQ(owner.readLine(), "holding");
    EXPECT_EQ(openAgain(path), book::ContactFile::Availability::Unavailable)
        << "closing another descriptor of the file did not drop the lock";
    owner.closeInput();
    EXPECT_EQ(owner.wait(), 0);
    EXPECT_EQ(openAgain(path), book::ContactFile::Availability::Opened);
}

TEST(Locks, AProgramStartedByTheAddressBookDoesNotInheritTheBook)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, smallBook());
    HelperProcess parent({"spawn", path});
    // The spawned "fds" child prints how many of its open descriptors lead to the book. "0" means
    // the parent's descriptor did not survive into it.
    EXPECT_EQ(parent.readLine(), "0") << "no descriptor of the book reached the started program";
    EXPECT_EQ(parent.wait(), 0);
}

TEST(CrashDurability, AContactSavedIsThereAfterTheProgramIsKilled)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, smallBook());
    // Each helper appends one contact and is killed while paused after "saved", so the book grows
    // from 2 to 5 records in this order.
    for (const char* name : {"Baker", "Clark", "Dunn"}) {
        HelperProcess program({"save", path, name});
        ASSERT_EQ(program.readLine(), "saved");
        program.kill(SIGKILL);
        EXPECT_EQ(program.wait(), 128 + SIGKILL);
    }
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 5u * R);
    EXPECT_EQ(bytes.substr(2 * R, R), fixtures::contact("Baker").bytes);
    EXPECT_EQ(bytes.substr(3 * R, R), fixtures::contact("Clark").bytes);
    EXPECT_EQ(bytes.substr(4 * R, R), fixtures::contact("Dunn").bytes);
}

TEST(CrashDurability, AConverterKilledPartWayLeavesAValidBook)
{
    std::string dat;
    std::vector<std::string> converted;
    // 20000 records make the conversion long enough for most of the delays to land part way
    // through it.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "Name" + std::to_string(i);
        dat += oldfixtures::oldContact(name).bytes;
        converted.push_back(fixtures::contact(name).bytes);
    }
    for (int delay : {0, 2, 5, 10, 20, 40}) {
        SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
        TempDir dir;
        writeFile(dir.file("ZVM97.DAT"), dat);
        writeFile(dir.file("ZVM97.NAM"), smallBook());
        {
            HelperProcess converter({"convert"}, dir.path());
            // With a delay of 0 the converter may be killed before it writes anything. That must
            // also leave the book valid.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            converter.kill(SIGKILL);
            converter.wait();
        }
        const std::string bytes = readFile(dir.file("ZVM97.NAM"));
        ASSERT_GE(bytes.size(), 2u * R);
        EXPECT_EQ(bytes.substr(0, 2 * R), smallBook()) << "the book's own records are untouched";
        // whole counts only complete records. For example, 3.5 * R bytes gives 3, so only record 2
        // is compared and the half record is ignored.
        const std::size_t whole = bytes.size() / R;
        for (std::size_t i = 2; i < whole; ++i) {
            ASSERT_EQ(bytes.substr(i * R, R), converted[i - 2]) << "record " << i;
        }
        // It opens as a book: a piece of a record at the end is no record.
        book::OpenedBook opened = book::openBook(dir.file("ZVM97.NAM"));
        EXPECT_FALSE(opened.openError);
        EXPECT_EQ(opened.loaded.outcome, book::LoadedBook::Outcome::Loaded);
        // The header is not in the index, so whole records give whole - 1 entries. For example,
        // whole 3 means Adams plus one converted contact.
        EXPECT_EQ(opened.loaded.index.size(), whole - 1);
    }
}
