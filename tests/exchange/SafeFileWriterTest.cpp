/*
 * Checks SafeFileWriter, which writes into a temporary file in the target's folder and only on
 * commit puts the whole content under the target name. Calls go open, then write, then commit:
 * open and commit return a result with an outcome and an optional error, while write returns a
 * status that is false on success. With ExistingFile::Keep an existing target stays as it is,
 * whether it was there at open or appeared before commit; with Replace it is replaced and keeps
 * its permissions. Failures, including those FailingFileWriter injects, and a writer dropped
 * before commit leave the target unchanged and no temporary file behind.
 */
#include "FailingFileWriter.h"
#include "TempDir.h"

#include "exchange/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using exchange::ExistingFile;
using exchange::SafeFileWriter;
using exchange::SaveOutcome;

namespace {

// Sorted names of everything in a folder, so tests can prove that no temporary file is left beside
// the target.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SafeFileWriter, ANewFileAppearsWholeUnderItsName)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(target, ExistingFile::Keep).done());
    // rfind from position 0 only matches at the start, making this a prefix test on the temporary
    // path.
    EXPECT_EQ(writer.temporaryPath().rfind(dir.path() + "/", 0), 0u) << "written in the target's folder";
    EXPECT_FALSE(fileExists(target)) << "nothing under the name until it is complete";
    const std::string big(200 * 1024, 'x'); // more than one buffer
    ASSERT_FALSE(writer.write("head\r\n"));
    ASSERT_FALSE(writer.write(big));
    ASSERT_TRUE(writer.commit().done());
    EXPECT_EQ(readFile(target), "head\r\n" + big);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
}

TEST(SafeFileWriter, AnExistingFileIsReplacedOnlyWhenAgreed)
{
    TempDir dir;
    const std::string target = dir.file("book.csv");
    writeFile(target, "old");
    // Made private first so the test can check that replacing keeps the mode.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    {
        SafeFileWriter writer;
        // Refusing is an outcome, not an error, and no temporary file is left behind.
        const auto refused = writer.open(target, ExistingFile::Keep);
        EXPECT_EQ(refused.outcome, SaveOutcome::TargetExists);
        EXPECT_FALSE(refused.error.has_value());
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.csv"}));
    }
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(target, ExistingFile::Replace).done());
    ASSERT_FALSE(writer.write("new"));
    EXPECT_EQ(readFile(target), "old") << "untouched until committed";
    ASSERT_TRUE(writer.commit().done());
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a private file stays private";
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.csv"}));
}

TEST(SafeFileWriter, AFileThatAppearsMeanwhileIsStillKept)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(target, ExistingFile::Keep).done());
    ASSERT_FALSE(writer.write("mine"));
    // Another program creates the target after open; commit must still refuse under Keep and leave
    // their content.
    writeFile(target, "theirs");
    EXPECT_EQ(writer.commit().outcome, SaveOutcome::TargetExists);
    EXPECT_EQ(readFile(target), "theirs");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
}

TEST(SafeFileWriter, AFailurePartwayLeavesTheTargetAsItWas)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    writeFile(target, "old");
    for (const bool failSync : {false, true}) {
        // With failSync false the writes are expected to fail with ENOSPC; with true, the failure
        // is expected at sync with EIO; either way commit reports it with the target's path.
        FailingFileWriter writer(failSync ? 1u << 20 : 1000, failSync);
        ASSERT_TRUE(writer.open(target, ExistingFile::Replace).done());
        book::IoStatus firstError;
        // Writing stops at the first failing status; commit is still called to collect the error
        // and remove the temporary file.
        for (int i = 0; i < 100 && !firstError; ++i) {
            firstError = writer.write(std::string(4096, 'x'));
        }
        const auto result = writer.commit();
        EXPECT_EQ(result.outcome, SaveOutcome::Failed);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->operation, failSync ? book::IoOperation::Sync : book::IoOperation::Write);
        EXPECT_EQ(result.error->code, failSync ? EIO : ENOSPC);
        EXPECT_EQ(result.error->path, target);
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
    }
}

TEST(SafeFileWriter, AWriterDroppedBeforeCommitLeavesNothing)
{
    TempDir dir;
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.open(dir.file("book.vcf"), ExistingFile::Keep).done());
        ASSERT_FALSE(writer.write("partial"));
    }
    // The writer was destroyed without commit, and its temporary file is expected gone.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(SafeFileWriter, AMissingFolderIsAnError)
{
    TempDir dir;
    SafeFileWriter writer;
    // The folder is not created: the temporary file cannot be made there, which is reported as a
    // Create failure with ENOENT.
    const auto result = writer.open(dir.file("no/such/folder/book.vcf"), ExistingFile::Keep);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->operation, book::IoOperation::Create);
    EXPECT_EQ(result.error->code, ENOENT);
}
