/*
 * Exercises SafeFileWriter, which writes into a temporary file beside the target and gives it the
 * target's name only on commit. Calls go open, then any number of writes, then commit. Each write
 * returns an error when it fails and nothing otherwise. Open and commit return an outcome (done,
 * target exists or failed), and on failure an error naming the operation, the error code and the
 * target path. A FaultyFileSystem handed to the writer makes chosen calls fail, and most tests end
 * by checking that the folder holds only the target.
 */
#include "FaultyFileSystem.h"
#include "NonRegularFiles.h"
#include "TempDir.h"

#include "book/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using book::ExistingFile;
using book::SafeFileWriter;
using book::SaveOutcome;

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted, so the comparison does not depend on the order the folder lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

// The kind of thing `path` names itself, a link not followed.
mode_t kindOf(const std::string& path)
{
    struct stat st {};
    // lstat, so a link is reported as a link; 0 when nothing is there, which matches no file kind.
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::string linkTarget(const std::string& path)
{
    std::error_code error;
    // The error_code form returns an empty path instead of throwing when the name is no link, so a
    // regular file or a missing name compares as empty before and after.
    return std::filesystem::read_symlink(path, error).string();
}

// A group other than the one new files get, that the user may give a file:
// any for root, else one of the user's other groups; none when the user has no other.
std::optional<gid_t> otherGroup()
{
    if (::geteuid() == 0) {
        // Adding 4242 only has to give an id unlike the effective group.
        return ::getegid() + 4242;
    }
    // The first call, with no buffer, returns the count, and a failure (-1) is clamped to 0. The
    // second call fills the list, and resize keeps only the entries it reported.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups) {
        if (group != ::getegid()) {
            return group;
        }
    }
    return std::nullopt;
}

} // namespace

TEST(SafeFileWriter, ANewFileAppearsWholeUnderItsName)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(target, ExistingFile::Keep).done());
    // rfind at position 0 is a prefix test: the temporary path must lie in the target's folder.
    EXPECT_EQ(writer.temporaryPath().rfind(dir.path() + "/", 0), 0u) << "written in the target's folder";
    EXPECT_FALSE(fileExists(target)) << "nothing under the name until it is complete";
    const std::string big(200 * 1024, 'x'); // more than one buffer
    ASSERT_FALSE(writer.write("head\r\n"));
    ASSERT_FALSE(writer.write(big));
    ASSERT_TRUE(writer.commit().done());
    EXPECT_EQ(readFile(target), "head\r\n" + big);
    // No temporary file is left once the commit is done.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
}

TEST(SafeFileWriter, AnExistingFileIsReplacedOnlyWhenAgreed)
{
    TempDir dir;
    const std::string target = dir.file("book.csv");
    writeFile(target, "old");
    // A private mode and, where possible, a group new files would not get, so the test can check
    // that the replacing file takes both over.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // A group that new files do not get, which the file is given.
    const std::optional<gid_t> group = otherGroup();
    if (group) {
        // A uid of -1 leaves the owner as it is and changes only the group.
        ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    {
        SafeFileWriter writer;
        // With Keep, an existing name is refused at open as an outcome, not an error, and nothing
        // is added to the folder.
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
    if (group) {
        EXPECT_EQ(st.st_gid, *group) << "and stays in its group";
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.csv"}));
}

TEST(SafeFileWriter, AFileThatAppearsMeanwhileIsStillKept)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.open(target, ExistingFile::Keep).done());
    ASSERT_FALSE(writer.write("mine"));
    // The target appears after open found the name free, so commit must check again and still
    // refuse.
    writeFile(target, "theirs");
    EXPECT_EQ(writer.commit().outcome, SaveOutcome::TargetExists);
    EXPECT_EQ(readFile(target), "theirs");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
}

TEST(SafeFileWriter, AFailurePartwayLeavesTheTargetAsItWas)
{
    using Call = FaultyFileSystem::Call;
    // The cases are a short write on a full disk, a failed sync and a failed close. In each,
    // commit must report that operation and code against the target path, not the temporary name.
    struct Case {
        const char* what;
        FaultyFileSystem::Fault fault;
        book::IoOperation operation;
        int code;
    } cases[] = {
        {"the disk fills up after half a write",
         {.at = 2,
          .persistent = true,
          .kind = FaultyFileSystem::Kind::ShortWrite,
          .error = ENOSPC,
          .calls = {Call::Write}},
         book::IoOperation::Write,
         ENOSPC},
        {"the data cannot be forced to the disk",
         {.error = EIO, .calls = {Call::Sync}},
         book::IoOperation::Sync,
         EIO},
        {"closing fails", {.error = EIO, .calls = {Call::Close}}, book::IoOperation::Close, EIO},
    };
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    writeFile(target, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyFileSystem fs;
        SafeFileWriter writer(fs);
        ASSERT_TRUE(writer.open(target, ExistingFile::Replace).done());
        // Injected after open, so the calls open makes to create the temporary file do not count
        // toward the fault.
        fs.inject(c.fault);
        // Writes 4096-byte chunks until one reports an error, at most 100 of them. An error may
        // show only at commit, so the commit result is what is checked.
        for (int i = 0; i < 100 && !writer.write(std::string(4096, 'x')); ++i) {
        }
        const auto result = writer.commit();
        EXPECT_EQ(result.outcome, SaveOutcome::Failed);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->operation, c.operation);
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_EQ(result.error->path, target);
        // The old contents survive and the temporary file is gone after each case, so the next
        // case starts from the same folder.
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
    }
}

TEST(SafeFileWriter, ATemporaryFileThatCannotBeMadeIsAnError)
{
    TempDir dir;
    FaultyFileSystem fs;
    // Opening the temporary file fails with EACCES; this is reported as Create, and nothing is
    // left in the folder.
    fs.inject({.error = EACCES, .calls = {FaultyFileSystem::Call::Open}});
    SafeFileWriter writer(fs);
    const auto result = writer.open(dir.file("book.vcf"), ExistingFile::Keep);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->operation, book::IoOperation::Create);
    EXPECT_EQ(result.error->code, EACCES);
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(SafeFileWriter, AWriterDroppedBeforeCommitLeavesNothing)
{
    TempDir dir;
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.open(dir.file("book.vcf"), ExistingFile::Keep).done());
        ASSERT_FALSE(writer.write("partial"));
    }
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(SafeFileWriter, AMissingFolderIsAnError)
{
    TempDir dir;
    SafeFileWriter writer;
    // The folders on the path do not exist, so creating the temporary file fails with ENOENT.
    const auto result = writer.open(dir.file("no/such/folder/book.vcf"), ExistingFile::Keep);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->operation, book::IoOperation::Create);
    EXPECT_EQ(result.error->code, ENOENT);
}

TEST(SafeFileWriter, ANameThatLeadsToAnythingButARegularFileIsRefusedAndLeftAsItIs)
{
    for (const nonregular::Case& c : nonregular::allKinds()) {
        for (ExistingFile existing : {ExistingFile::Keep, ExistingFile::Replace}) {
            SCOPED_TRACE(std::string(c.name) + (existing == ExistingFile::Keep ? ", keep" : ", replace"));
            TempDir dir;
            const std::string target = dir.file("book.vcf");
            // Kinds that cannot be made here are skipped.
            if (!nonregular::make(c.kind, target)) {
                continue;
            }
            // Kind and link target are recorded first, to check afterwards that the writer changed
            // neither.
            const mode_t kind = kindOf(target);
            const std::string link = linkTarget(target);
            SafeFileWriter writer;
            const auto result = writer.open(target, existing);
            EXPECT_EQ(result.outcome, SaveOutcome::Failed);
            ASSERT_TRUE(result.error.has_value());
            // Refused even with Replace: only a regular file may be replaced.
            EXPECT_EQ(result.error->code, book::kNotRegularFile);
            EXPECT_EQ(result.error->path, target);
            // After a refused open, write reports an error and commit fails.
            EXPECT_TRUE(writer.write("data").has_value()) << "a refused writer writes nowhere";
            EXPECT_EQ(writer.commit().outcome, SaveOutcome::Failed);
            EXPECT_EQ(kindOf(target), kind);
            EXPECT_EQ(linkTarget(target), link);
            EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
        }
    }
}

TEST(SafeFileWriter, ALinkAtTheTargetIsReplacedNeverWrittenThrough)
{
    struct Case {
        const char* what;
        bool dangling;
    } cases[] = {{"a link to someone's file", false}, {"a link to no file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string victim = dir.file("victim");
        if (!c.dangling) {
            writeFile(victim, "theirs");
        }
        const std::string target = dir.file("book.pdf");
        ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
        {
            SafeFileWriter writer;
            // Under Keep, a link counts as an existing file even when it points nowhere.
            EXPECT_EQ(writer.open(target, ExistingFile::Keep).outcome, SaveOutcome::TargetExists);
        }
        SafeFileWriter writer;
        ASSERT_TRUE(writer.open(target, ExistingFile::Replace).done());
        ASSERT_FALSE(writer.write("mine"));
        ASSERT_TRUE(writer.commit().done());
        // After Replace the name holds a regular file, not the link. The file the link pointed at
        // keeps its contents, and a missing one is not created.
        EXPECT_EQ(kindOf(target), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(readFile(target), "mine");
        EXPECT_EQ(fileExists(victim), !c.dangling);
        if (!c.dangling) {
            EXPECT_EQ(readFile(victim), "theirs");
        }
    }
}

TEST(SafeFileWriter, AFolderThatCannotBeForcedToTheDiskIsReported)
{
    TempDir dir;
    const std::string target = dir.file("book.vcf");
    writeFile(target, "old");
    FaultyFileSystem fs;
    SafeFileWriter writer(fs);
    ASSERT_TRUE(writer.open(target, ExistingFile::Replace).done());
    ASSERT_FALSE(writer.write("new"));
    // The first sync forces the file, the second its folder.
    fs.inject({.at = 2, .error = EIO, .calls = {FaultyFileSystem::Call::Sync}});
    const auto result = writer.commit();
    // Exactly one injected failure fired, the folder's sync; the file's own sync went through.
    EXPECT_EQ(fs.failures(), 1);
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->operation, book::IoOperation::Sync);
    EXPECT_EQ(result.error->code, EIO);
    EXPECT_EQ(result.error->path, target);
    // The failure is reported although the rename has already given the new contents the name.
    EXPECT_EQ(readFile(target), "new") << "the file took the name before";
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
}

TEST(SafeFileWriter, WithoutANoReplaceRenameAHardLinkStillKeepsAnExistingFile)
{
    struct Case {
        const char* what;
        bool appears; // a file takes the name while the writer writes
        SaveOutcome outcome;
        std::string contents;
    } cases[] = {{"the name is free", false, SaveOutcome::Done, "mine"},
                 {"a file appeared meanwhile", true, SaveOutcome::TargetExists, "theirs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.file("book.vcf");
        FaultyFileSystem fs;
        // Rename fails with EINVAL, as where a rename that refuses to replace is not supported.
        // The writer then links the temporary file to the name, and linking to a name that exists
        // fails, so Keep still holds.
        fs.inject({.error = EINVAL, .calls = {FaultyFileSystem::Call::Rename}});
        SafeFileWriter writer(fs);
        ASSERT_TRUE(writer.open(target, ExistingFile::Keep).done());
        ASSERT_FALSE(writer.write("mine"));
        if (c.appears) {
            writeFile(target, "theirs");
        }
        EXPECT_EQ(writer.commit().outcome, c.outcome);
        // Exactly one link attempt is made in both cases, and either way the temporary name is
        // removed, leaving only book.vcf.
        EXPECT_EQ(fs.calls(FaultyFileSystem::Call::Link), 1);
        EXPECT_EQ(readFile(target), c.contents);
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"book.vcf"}));
    }
}
