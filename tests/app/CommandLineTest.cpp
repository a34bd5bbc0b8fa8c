// The address book's command line: where the book is, the vCard files to
// import, the toolkit's options let through, and what is not understood.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::BookPlace;
using app::StartError;

namespace {

// Tests app::parseCommandLine on argument lists given without the program's name. Case holds what
// a valid line must yield and ErrorCase what an invalid one must report, and each test runs its
// table under SCOPED_TRACE. Names ending in .vcf or .vcard, in any case, are files to import. Any
// other name is the book's folder, and a second place is an error. After --user-book every name is
// a file to import, and the toolkit's own options and their values are skipped.
struct Case {
    const char* what;
    std::vector<std::string> args;
    BookPlace place;
    std::string folder;
    std::vector<std::string> vcardFiles;
    // Defaulted, so only the help cases need to name it.
    bool help = false;
};

struct ErrorCase {
    const char* what;
    std::vector<std::string> args;
    StartError::Kind kind;
    std::string subject;
};

} // namespace

TEST(CommandLine, WhereTheBookIsAndWhatToImport)
{
    // "cards.vcf/" is a folder because of its slash, and a bare "vcf" is a folder because it has
    // no dot. "-style" at the end is skipped even without its value, and "--" makes the next
    // argument a name even if it starts with dashes.
    const Case cases[] = {
        {"nothing: the current folder", {}, BookPlace::CurrentFolder, "", {}},
        {"a folder", {"contacts"}, BookPlace::NamedFolder, "contacts", {}},
        {"a folder and vCard files in any case",
         {"/tmp/book", "a.vcf", "b.VCARD", "c.Vcf"},
         BookPlace::NamedFolder,
         "/tmp/book",
         {"a.vcf", "b.VCARD", "c.Vcf"}},
        {"a vCard file first, then the folder", {"a.vcf", "book"}, BookPlace::NamedFolder, "book", {"a.vcf"}},
        {"a vCard file alone stays in the current folder",
         {"a.vcf"},
         BookPlace::CurrentFolder,
         "",
         {"a.vcf"}},
        {"a folder whose name ends like a vCard file, with a slash",
         {"cards.vcf/"},
         BookPlace::NamedFolder,
         "cards.vcf/",
         {}},
        {"not quite a vCard name", {"vcf"}, BookPlace::NamedFolder, "vcf", {}},
        {"the user's book", {"--user-book"}, BookPlace::UserFolder, "", {}},
        {"after --user-book every name is a file to import, as a file manager hands them",
         {"--user-book", "/home/a/cards.vcf", "/home/a/card-without-suffix"},
         BookPlace::UserFolder,
         "",
         {"/home/a/cards.vcf", "/home/a/card-without-suffix"}},
        {"the toolkit's options and their values are left to it",
         {"-style", "fusion", "-reverse", "-session", "1234_5", "book"},
         BookPlace::NamedFolder,
         "book",
         {}},
        {"a toolkit option at the end, without its value",
         {"book", "-style"},
         BookPlace::NamedFolder,
         "book",
         {}},
        {"-- ends the options", {"--", "--odd-folder"}, BookPlace::NamedFolder, "--odd-folder", {}},
        {"a lone dash is a name", {"-"}, BookPlace::NamedFolder, "-", {}},
        {"help", {"--help"}, BookPlace::CurrentFolder, "", {}, true},
        {"help, short", {"book", "-h"}, BookPlace::NamedFolder, "book", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const app::CommandLine line = app::parseCommandLine(c.args);
        EXPECT_FALSE(line.error);
        EXPECT_EQ(line.place, c.place);
        EXPECT_EQ(line.folder, c.folder);
        EXPECT_EQ(line.vcardFiles, c.vcardFiles);
        EXPECT_EQ(line.help, c.help);
    }
}

TEST(CommandLine, WhatIsNotUnderstood)
{
    // "--user" is refused even though it begins --user-book, so options are matched whole. A
    // folder followed by --user-book names a second place, and that option is reported as the
    // subject.
    const ErrorCase cases[] = {
        {"an unknown long option", {"--user"}, StartError::Kind::UnknownOption, "--user"},
        {"an unknown option after a folder",
         {"book", "--verbose"},
         StartError::Kind::UnknownOption,
         "--verbose"},
        {"two folders", {"one", "two"}, StartError::Kind::SecondFolder, "two"},
        {"a folder and then the user's book",
         {"one", "--user-book"},
         StartError::Kind::SecondFolder,
         "--user-book"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const app::CommandLine line = app::parseCommandLine(c.args);
        ASSERT_TRUE(line.error);
        EXPECT_EQ(line.error->kind, c.kind);
        EXPECT_EQ(line.error->subject, c.subject);
        // Errors on the command line exit with 2, while a refused folder at start exits with 1.
        EXPECT_EQ(line.error->exitStatus(), 2);
    }
}
