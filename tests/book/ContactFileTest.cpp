#include "book/ContactFile.h"
#include "FailingContactFile.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "book/PosixFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using book::ContactFile;
using Availability = book::ContactFile::Availability;

TEST(ContactFile, MissingFileIsReportedAsMissing)
{
    TempDir dir;
    ContactFile file;
    EXPECT_EQ(file.openExisting(dir.file("ZVM97.NAM")).availability, Availability::Missing);
    EXPECT_FALSE(file.isOpen());
}

TEST(ContactFile, CreateNeverReplacesAnExistingFile)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, "precious");
    ContactFile file;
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
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ContactFile file;
    const auto result = file.openExisting(path);
    EXPECT_EQ(result.availability, Availability::Unavailable);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, EACCES);
    EXPECT_FALSE(book::posix::canOpenForWriting(path));
}

TEST(ContactFile, ASecondWriterIsLockedOutWhileReadersAreNot)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    writeFile(path, fixtures::header().bytes);
    EXPECT_TRUE(book::posix::canOpenForWriting(path));
    LockHolder other(path);
    ASSERT_TRUE(other.holding());

    ContactFile file;
    const auto result = file.openExisting(path);
    EXPECT_EQ(result.availability, Availability::Unavailable);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->operation, book::IoOperation::Lock);
    EXPECT_FALSE(book::posix::canOpenForWriting(path));
    EXPECT_EQ(readFile(path), fixtures::header().bytes) << "other programs can still read it";
}

TEST(ContactFile, TheLockGoesWithTheFile)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.NAM");
    {
        ContactFile first;
        ASSERT_FALSE(first.create(path));
        ContactFile second;
        EXPECT_EQ(second.openExisting(path).availability, Availability::Unavailable);
        EXPECT_FALSE(first.close());
    }
    ContactFile again;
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
    ASSERT_FALSE(file.writeRecord(0, book::ContactRecord::newHeader().encode()));
    ASSERT_FALSE(file.writeRecord(2, record.encode()));
    std::int64_t size = 0;
    ASSERT_FALSE(file.size(size));
    EXPECT_EQ(size, 3 * book::kRecordSize);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, book::kRecordSize), fixtures::header().bytes);
    EXPECT_EQ(bytes.substr(2 * book::kRecordSize), fixtures::RawRecord().put(31, "Martin").bytes);
}

TEST(ContactFile, FailedWritesAndSyncsAreReported)
{
    TempDir dir;
    FailingContactFile file;
    ASSERT_FALSE(file.create(dir.file("ZVM97.NAM")));
    file.failWritesWith = ENOSPC;
    auto error = file.writeRecord(1, book::ContactRecord{}.encode());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->operation, book::IoOperation::Write);
    EXPECT_EQ(error->code, ENOSPC);
    EXPECT_NE(error->describe().find("ZVM97.NAM"), std::string::npos);
    EXPECT_NE(error->describe().find("No space left on device"), std::string::npos);

    file.failWritesWith = 0;
    file.failSyncWith = EIO;
    error = file.writeRecord(1, book::ContactRecord{}.encode());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->operation, book::IoOperation::Sync);
}

TEST(ContactFile, AFileSizeLimitFailsTheAppend)
{
    TempDir dir;
    ContactFile file;
    ASSERT_FALSE(file.create(dir.file("ZVM97.NAM")));
    ASSERT_FALSE(file.writeRecord(0, book::ContactRecord::newHeader().encode()));

    // Like a full disk: the file may not grow past one record.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = book::kRecordSize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto error = file.writeRecord(1, book::ContactRecord{}.encode());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EFBIG);
    EXPECT_EQ(readFile(dir.file("ZVM97.NAM")), fixtures::header().bytes);
}
