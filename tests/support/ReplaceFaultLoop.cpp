/*
 * Drives a whole-file replacement under injected faults. A first run on the real file system gives
 * the expected new contents. Then, for each fault shape, both once and persistent, a fault is
 * injected at call 1, 2, 3 and so on, each time in a fresh temporary folder, until a run meets no
 * failure. Every run checks that the file is wholly old or wholly new and that the report agrees
 * with what is on disk. It also checks that at most one stray file remains, and counts each
 * outcome in seen.
 */
#include "ReplaceFaultLoop.h"

#include "FaultyFileSystem.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace faultloop {

namespace {

// The file as the replacement leaves it when nothing fails.
std::string replacedUntouched(const Replacement& replacement)
{
    TempDir dir;
    const std::string path = dir.file(replacement.fileName);
    if (replacement.old) {
        writeFile(path, *replacement.old);
    }
    EXPECT_FALSE(replacement.run(book::FileSystem::real(), path).failed);
    return readFile(path);
}

} // namespace

void replaceUnderFaults(const Replacement& replacement, std::map<std::string, int>& seen)
{
    using Call = FaultyFileSystem::Call;
    const std::string fresh = replacedUntouched(replacement);
    // A replacement that left the file as it was could not tell old from new, and the loop would
    // prove nothing.
    ASSERT_NE(std::optional<std::string>(fresh), replacement.old) << "the replacement changes the file";
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        for (bool persistent : {false, true}) {
            for (int at = 1;; ++at) {
                SCOPED_TRACE(replacement.what + ", " + shape.name + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                TempDir dir;
                const std::string path = dir.file(replacement.fileName);
                if (replacement.old) {
                    writeFile(path, *replacement.old);
                }
                FaultyFileSystem fs;
                fs.inject(shape.at(at, persistent));
                const Report report = replacement.run(fs, path);
                // The failure count is read before heal is called.
                const int failures = fs.failures();
                fs.heal();

                const bool present = fileExists(path);
                const std::string after = present ? readFile(path) : std::string();
                // With no old file, a run that did not produce the new contents must leave no file
                // at all.
                EXPECT_TRUE(after == fresh || (replacement.old ? after == *replacement.old : !present))
                    << "old or new, whole: " << after.size() << " bytes";
                if (report.failed) {
                    // A failed run that still shows the new contents means the rename took effect
                    // and a later step failed; any other failure kept the old file.
                    ++seen[after == fresh ? "in place, folder not on disk" : "old file kept"];
                    if (after == fresh) {
                        EXPECT_TRUE(report.inPlace) << "only forcing the folder to the disk failed";
                    }
                } else {
                    EXPECT_EQ(after, fresh) << "a replacement that reports no failure is done";
                }
                // Only the writer's own temporary file may stay, and only
                // when removing it failed as well.
                std::size_t others = 0;
                for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                    const std::string name = entry.path().filename().string();
                    // Any name other than the target and its expected companions counts as a
                    // leftover; the bool adds 0 or 1.
                    others += name != replacement.fileName && !replacement.alsoThere.count(name);
                }
                if (others > 0) {
                    ++seen["temporary file left"];
                    // A leftover is accepted only when faults persist, so that removing the
                    // temporary file failed too, and never more than one.
                    EXPECT_TRUE(persistent);
                    EXPECT_EQ(others, 1u);
                }
                // A run with no failures means the fault point lies past the replacement's last
                // call, so the loop moves to the next mode. Checking for Rename calls shows the
                // replacement really went through fs, without which every run would pass
                // trivially.
                if (failures == 0) {
                    EXPECT_FALSE(report.failed) << "untouched, the file is replaced";
                    EXPECT_GT(fs.calls(Call::Rename), 0) << "every call goes through the file system";
                    break;
                }
                // Caps the search at 50 calls, so a replacement that never gets through ends the
                // test instead of looping forever.
                ASSERT_LT(at, 50) << "the replacement never got through";
            }
        }
    }
}

} // namespace faultloop
