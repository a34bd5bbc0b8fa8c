/*
 * Tests the contact file against a real temporary folder and against a file system that fails on
 * demand. Opening reports Missing, Unavailable or Opened, and create refuses to overwrite a file.
 * A lock keeps a second writer out while plain reads still work. Record writes are checked to land
 * at recNo times the record size. After a failed write, a short write or a failed sync, the file's
 * bytes are checked to be as before, or the result is checked to be Damaged, Unsafe or NotWritten.
 * Each test builds its own TempDir, so no file carries over from one test to the next.
 */
#include "book/ContactFile.h"
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "TempDir.h"
#include "book/PosixFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using book::ContactFile;
using Availability = book::ContactFile::Availability;

TEST(ContactFile, MissingFileIsReportedAsMissing)
{
    TempDir dir;
    ContactFile file;
    // A path with no file gives Missing, not Unavailable, and the object stays closed.
    EXPECT_EQ(file.openExisting(dir.file("ZVM97.NAM")).availability, Availability::Missing);
    EXPECT_FALSE(file.isOpen());
}

TEST(ContactFile, CreateNeverReplacesAnExistingFile)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, "precious");
    ContactFile file;
    // create must fail with EEXIST here; the readFile check below shows the existing bytes were
    // neither truncated nor rewritten.
    auto error = file.create(path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->operation, book::IoOperation::Create);
    EXPECT_EQ(error->code, EEXIST);
    EXPECT_EQ(readFile(path), "precious");
}

TEST(ContactFile, ReadOnlyFileIsUnavailableEvenForRoot)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, fixtures::header().bytes);
    // Mode 0444 leaves only read bits; the expectation is Unavailable with EACCES, and the test's
    // name says this holds when run as root too.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ContactFile file;
    const auto result = file.openExisting(path);
    EXPECT_EQ(result.availability, Availability::Unavailable);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, EACCES);
    // The probe through the real file system must give the same verdict as openExisting did.
    EXPECT_FALSE(book::posix::canOpenForWriting(book::FileSystem::real(), path));
}

TEST(ContactFile, ASecondWriterIsLockedOutWhileReadersAreNot)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, fixtures::header().bytes);
    EXPECT_TRUE(book::posix::canOpenForWriting(book::FileSystem::real(), path));
    // LockHolder takes the file's lock for another holder; holding() is asserted so the test
    // cannot pass for the wrong reason when the lock was never taken.
    LockHolder other(path);
    ASSERT_TRUE(other.holding());

    ContactFile file;
    const auto result = file.openExisting(path);
    EXPECT_EQ(result.availability, Availability::Unavailable);
    ASSERT_TRUE(result.error);
    // The failure is reported as a Lock operation, which tells it apart from the permission case
    // that carries EACCES.
    EXPECT_EQ(result.error->operation, book::IoOperation::Lock);
    EXPECT_FALSE(book::posix::canOpenForWriting(book::FileSystem::real(), path));
    // The lock shuts out writers only: reading the whole file still returns the header bytes.
    EXPECT_EQ(readFile(path), fixtures::header().bytes) << "other programs can still read it";
}

TEST(ContactFile, TheLockGoesWithTheFile)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    {
        ContactFile first;
        // create returns an empty optional error on success, hence ASSERT_FALSE.
        ASSERT_FALSE(first.create(path));
        ContactFile second;
        // While first holds the file, a second object in the same process is refused too, so the
        // lock belongs to the open file rather than to the process.
        EXPECT_EQ(second.openExisting(path).availability, Availability::Unavailable);
        EXPECT_FALSE(first.close());
    }
    ContactFile again;
    // Once first is closed and out of scope, nothing holds the lock and a fresh open succeeds.
    EXPECT_EQ(again.openExisting(path).availability, Availability::Opened);
}

TEST(ContactFile, RecordWritesLandAtTheirPosition)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    ContactFile file;
    ASSERT_FALSE(file.create(path));
    book::ContactRecord record;
    record[book::Field::LastName] = "Martin";
    // Writing record 2 while record 1 was never written still grows the file to three records,
    // because the position is recNo times kRecordSize rather than the end of the file.
    ASSERT_TRUE(file.writeRecord(0, book::ContactRecord::newHeader().encode()).written());
    ASSERT_TRUE(file.writeRecord(2, record.encode()).written());
    std::int64_t size = 0;
    ASSERT_FALSE(file.size(size));
    EXPECT_EQ(size, 3 * book::kRecordSize);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, book::kRecordSize), fixtures::header().bytes);
    // Record 2 starts at byte 2 times kRecordSize; the raw fixture puts "Martin" at offset 31 of a
    // blank record, which must equal what the encoder wrote.
    EXPECT_EQ(bytes.substr(2 * book::kRecordSize), fixtures::RawRecord().put(31, "Martin").bytes);
}

TEST(ContactFile, AFailedWriteLeavesTheFileAsItWas)
{
    using State = book::WriteResult::State;
    using Kind = FaultyFileSystem::Kind;
    book::ContactRecord old;
    old[book::Field::LastName] = "Old";
    book::ContactRecord changed;
    changed[book::Field::LastName] = "Changed";
    // The starting file is a header plus record 1 holding "Old"; every case must leave exactly
    // these bytes.
    const std::string before = fixtures::header().bytes + fixtures::RawRecord().put(31, "Old").bytes;

    // One scenario: a position paired with a fault shape that is applied to Write calls only.
    struct Case {
        const char* what;
        std::int32_t recNo; // 1 rewrites, 2 appends
        Kind kind;
        int times; // 0: every call from the first
    };
    const Case cases[] = {
        {"rewrite, write fails", 1, Kind::Error, 1},
        {"rewrite, short write then failure", 1, Kind::ShortWrite, 2},
        {"append, write fails", 2, Kind::Error, 1},
        {"append, short write then failure", 2, Kind::ShortWrite, 2},
        {"append, short write and every call after fails", 2, Kind::ShortWrite, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("ZVM97.NAM");
        writeFile(path, before);
        FaultyFileSystem fs;
        ContactFile file(fs);
        ASSERT_EQ(file.openExisting(path).availability, Availability::Opened);
        FaultyFileSystem::Fault fault;
        fault.kind = c.kind;
        fault.error = ENOSPC;
        fault.times = c.times;
        // persistent is set exactly for the times-0 case, the one in which every call fails.
        fault.persistent = c.times == 0;
        // Only Write calls are faulted, so the unchanged-file expectation after a short write
        // rests on the writer undoing its partial bytes.
        fault.calls = {FaultyFileSystem::Call::Write};
        fs.inject(fault);
        const book::WriteResult result = file.writeRecord(c.recNo, changed.encode());
        EXPECT_EQ(result.state, State::NotWritten);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->operation, book::IoOperation::Write);
        EXPECT_EQ(result.error->code, ENOSPC);
        // describe() must contain the system's text for ENOSPC, so the message names the cause.
        EXPECT_NE(result.error->describe().find(std::strerror(ENOSPC)), std::string::npos);
        EXPECT_EQ(readFile(path), before) << "no partial record, no half-changed one";

        // heal removes the fault, and the same ContactFile must then write normally: a failed
        // write leaves it open and usable.
        fs.heal();
        EXPECT_TRUE(file.writeRecord(c.recNo, changed.encode()).written()) << "and it can be tried again";
    }
}

TEST(ContactFile, ARewriteThatCannotBeUndoneIsDamage)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, fixtures::header().bytes + fixtures::RawRecord().put(31, "Old").bytes);
    FaultyFileSystem fs;
    ContactFile file(fs);
    ASSERT_EQ(file.openExisting(path).availability, Availability::Opened);
    FaultyFileSystem::Fault fault;
    fault.kind = FaultyFileSystem::Kind::ShortWrite;
    fault.persistent = true;
    fault.calls = {FaultyFileSystem::Call::Write};
    fs.inject(fault);
    book::ContactRecord changed;
    changed[book::Field::LastName] = "Changed";
    // The fault is a persistent short write on a rewrite, so the record is partly overwritten and
    // restoring its old bytes would itself need Write calls that keep failing. The result is
    // therefore Damaged, not NotWritten.
    EXPECT_EQ(file.writeRecord(1, changed.encode()).state, book::WriteResult::State::Damaged);
}

TEST(ContactFile, AFailedSyncWritesTheRecordAgain)
{
    using State = book::WriteResult::State;
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "every sync fails" : "one sync fails");
        TempDir dir;
        const std::string path = dir.file("ZVM97.NAM");
        FaultyFileSystem fs;
        ContactFile file(fs);
        ASSERT_FALSE(file.create(path));
        FaultyFileSystem::Fault fault;
        fault.persistent = persistent;
        fault.calls = {FaultyFileSystem::Call::Sync};
        fs.inject(fault);
        // The counts are taken after create, which already synced once, so only the calls made by
        // writeRecord are compared.
        const int writesBefore = fs.calls(FaultyFileSystem::Call::Write);
        const int syncsBefore = fs.calls(FaultyFileSystem::Call::Sync); // the new file's folder
        const book::WriteResult result = file.writeRecord(0, book::ContactRecord::newHeader().encode());
        // Two writes and two syncs: the first sync fails, and the record is written and synced
        // again. With one failing sync the second succeeds and the state is Written. When every
        // sync fails, the state is Unsafe, still inFile, and carries a Sync error.
        EXPECT_EQ(fs.calls(FaultyFileSystem::Call::Write) - writesBefore, 2) << "written, then written again";
        EXPECT_EQ(fs.calls(FaultyFileSystem::Call::Sync) - syncsBefore, 2);
        EXPECT_EQ(result.state, persistent ? State::Unsafe : State::Written);
        EXPECT_TRUE(result.inFile());
        if (persistent) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->operation, book::IoOperation::Sync);
        }
        // Either way the header appears once, since the second write goes to the same position.
        EXPECT_EQ(readFile(path), fixtures::header().bytes);
    }
}

TEST(ContactFile, AFileSizeLimitFailsTheAppend)
{
    TempDir dir;
    ContactFile file;
    ASSERT_FALSE(file.create(dir.file("ZVM97.NAM")));
    ASSERT_TRUE(file.writeRecord(0, book::ContactRecord::newHeader().encode()).written());

    // Like a full disk: the file may not grow past one record.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // A soft limit of kRecordSize bytes keeps the header but forbids any byte of record 1, which
    // would start at offset kRecordSize.
    small.rlim_cur = book::kRecordSize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const book::WriteResult result = file.writeRecord(1, book::ContactRecord{}.encode());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, EFBIG);
    // No partial record 1 is left behind; the file is still just the header.
    EXPECT_EQ(readFile(dir.file("ZVM97.NAM")), fixtures::header().bytes);
}
