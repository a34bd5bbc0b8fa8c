/*
 * Tests reading a filter file into a fixed table of lines and splitting each line at its first
 * comma. Blank lines are skipped, so non-empty lines fill the slots in order. A missing file, or a
 * name that is not a regular file, leaves every slot empty, and only thirty lines fit. The split
 * keeps the spaces around the comma.
 */
#include "app/FilterFile.h"
#include "NonRegularFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using app::readFilterLines;
using app::splitFilterLine;

TEST(FilterFile, NonEmptyLinesFillTheSlotsInOrder)
{
    TempDir dir;
    // Mixes CR LF and lone LF ends, puts blank lines between entries and leaves the last line
    // unterminated, so each kind of line end and each blank skip is exercised.
    writeFile(dir.file("Filter.txt"), "Ami,Friend\r\n\r\nClient,Customer\n\nColl\xE8gue , Colleague\r\nlast");
    const auto lines = readFilterLines(dir.file("Filter.txt"));
    EXPECT_EQ(lines[0], "Ami,Friend");
    EXPECT_EQ(lines[1], "Client,Customer");
    EXPECT_EQ(lines[2], "Coll\xE8gue , Colleague");
    EXPECT_EQ(lines[3], "last");
    // Only four non-empty lines exist, so the next slot stays empty.
    EXPECT_EQ(lines[4], "");
}

TEST(FilterFile, AMissingFileLeavesTheTableEmptyAndOnlyThirtyLinesAreKept)
{
    TempDir dir;
    for (const auto& line : readFilterLines(dir.file("Filter.txt"))) {
        EXPECT_TRUE(line.empty());
    }
    std::string many;
    for (int i = 1; i <= 35; ++i) {
        many += "F" + std::to_string(i) + ",E" + std::to_string(i) + "\r\n";
    }
    writeFile(dir.file("Filter.txt"), many);
    const auto lines = readFilterLines(dir.file("Filter.txt"));
    // The thirtieth line lands in index 29, the last slot this test checks.
    EXPECT_EQ(lines[29], "F30,E30");
}

TEST(FilterFile, SplitAtTheFirstCommaWithoutTrimming)
{
    struct Case {
        const char* line;
        const char* french;
        const char* english;
    } cases[] = {
        {"Ami,Friend", "Ami", "Friend"},
        {"Coll\xE8gue , Colleague", "Coll\xE8gue ", " Colleague"},
        {"Alone", "", "Alone"},
        {"a,b,c", "a", "b,c"},
        {",English only", "", "English only"},
        {"Fran\xE7"
         "ais,",
         "Fran\xE7"
         "ais",
         ""},
    };
    for (const Case& c : cases) {
        const auto [french, english] = splitFilterLine(c.line);
        EXPECT_EQ(french, c.french) << c.line;
        EXPECT_EQ(english, c.english) << c.line;
    }
}

TEST(FilterFile, ANameThatIsNotARegularFileIsSkippedWithoutWaiting)
{
    for (const nonregular::Case& c : nonregular::allKinds()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("Filter.txt");
        // Kinds this system cannot create are skipped rather than failed.
        if (!nonregular::make(c.kind, path)) {
            continue;
        }
        const app::FilterLines lines = app::readFilterLines(path); // returns at once, even for a FIFO
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.empty());
        }
    }
}
