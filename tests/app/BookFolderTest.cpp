// The book's folder at start: where the user's own book lives, making and
// entering the folder named, what is refused, and the vCard files named
// before the folder changed.
#include "TempDir.h"

#include "app/BookFolder.h"
#include "app/StartTexts.h"
#include "locale/Translations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

using app::StartError;

namespace {

// Tests how the program finds and enters the address book's folder at start. userBookFolder builds
// the per-user folder from the data home and home values passed to it. enterBookFolder makes and
// changes into a folder or returns a StartError, and prepareStart applies a parsed CommandLine,
// resolving vCard names against the folder the program started in. The tests move the process's
// current folder with TempDir::enter, so reading it back here shows where each call left the
// program. Errors carry a kind, the folder as given, an errno code and an exit status, and
// startErrorText words them in both languages.
std::string currentFolder()
{
    return std::filesystem::current_path().string();
}

} // namespace

TEST(UserBookFolder, FromTheDataHomeOrTheHomeFolder)
{
    struct Case {
        const char* what;
        const char* xdgDataHome;
        const char* home;
        std::string folder;
    };
    // A data home is used only when it is absolute and not empty. Otherwise the folder is
    // .local/share/zvm97 below the home folder.
    const Case cases[] = {
        {"the data home", "/data/home", "/home/ann", "/data/home/zvm97"},
        {"no data home: below the home folder", nullptr, "/home/ann", "/home/ann/.local/share/zvm97"},
        {"an empty data home counts as none", "", "/home/ann", "/home/ann/.local/share/zvm97"},
        {"a relative data home is passed over", "data", "/home/ann", "/home/ann/.local/share/zvm97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::userBookFolder(c.xdgDataHome, c.home), c.folder);
    }
    // Without HOME, the account's home folder.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(app::userBookFolder(nullptr, nullptr), std::string(account->pw_dir) + "/.local/share/zvm97");
    EXPECT_EQ(app::userBookFolder(nullptr, ""), std::string(account->pw_dir) + "/.local/share/zvm97");
}

TEST(EnterBookFolder, AFolderIsEnteredAndMadeWhenMissing)
{
    TempDir dir;
    dir.enter();
    std::filesystem::create_directory(dir.file("existing"));
    // The link is resolved, so entering it ends in the real folder.
    std::filesystem::create_directory_symlink(dir.file("existing"), dir.file("link"));
    const struct {
        const char* what;
        std::string folder;
        std::string entered;
    } cases[] = {
        {"an existing folder", dir.file("existing"), dir.file("existing")},
        {"a symbolic link to a folder", dir.file("link"), dir.file("existing")},
        {"a missing folder and its parents, relative to the current folder", "made/below/here",
         dir.file("made/below/here")},
        {"a missing folder, absolute", dir.file("absolute"), dir.file("absolute")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the temporary folder, since the previous case moved away
        // from it. That also gives the relative case its base.
        dir.enter();
        const auto error = app::enterBookFolder(c.folder);
        // gtest evaluates the streamed message only when the check fails, so *error is
        // dereferenced only when an error was returned.
        EXPECT_FALSE(error) << app::startErrorText(*error).toStdString();
        // Compared in canonical form because links in either path would otherwise make equal
        // folders look different.
        EXPECT_EQ(currentFolder(), std::filesystem::canonical(c.entered).string());
    }
}

TEST(EnterBookFolder, WhatCannotBeTheBooksFolderIsRefusedAndTheFolderStays)
{
    TempDir dir;
    dir.enter();
    writeFile(dir.file("file"), "not a folder");
    std::filesystem::create_symlink(dir.file("file"), dir.file("link-to-file"));
    const struct {
        const char* what;
        std::string folder;
        StartError::Kind kind;
        // No code is fixed for an empty name, since the error it meets depends on the system.
        int code; // -1: any
    } cases[] = {
        {"a file", dir.file("file"), StartError::Kind::NotAFolder, 0},
        {"a symbolic link to a file", dir.file("link-to-file"), StartError::Kind::NotAFolder, 0},
        {"a folder below a file", dir.file("file/book"), StartError::Kind::CannotMake, ENOTDIR},
        {"a file named as a folder", dir.file("file/"), StartError::Kind::CannotMake, ENOTDIR},
        {"an empty name", "", StartError::Kind::CannotMake, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = app::enterBookFolder(c.folder);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, c.kind);
        // The subject is the name exactly as given, not a resolved path.
        EXPECT_EQ(error->subject, c.folder);
        if (c.code >= 0) {
            EXPECT_EQ(error->code, c.code);
        }
        EXPECT_EQ(error->exitStatus(), 1);
        // A refused folder must leave the process where it was.
        EXPECT_EQ(currentFolder(), dir.path());
    }
    // The file that was mistaken for a folder is not touched.
    EXPECT_EQ(readFile(dir.file("file")), "not a folder");
}

TEST(PrepareStart, TheVCardFilesKeepMeaningWhatTheyNamedBeforeTheFolderChanged)
{
    TempDir started;
    TempDir book;
    started.enter();
    app::CommandLine line;
    line.place = app::BookPlace::NamedFolder;
    line.folder = book.path();
    // Relative names are made absolute against the folder the program started in, with "." and
    // ".." removed lexically. So "./sub/../more.vcf" becomes more.vcf there. Absolute names stay
    // as they are.
    line.vcardFiles = {"cards.vcf", "./sub/../more.vcf", "/elsewhere/other.vcf"};
    // The user folder argument is not used, since the line names its own folder.
    const app::PreparedStart start = app::prepareStart(line, "/unused");
    ASSERT_FALSE(start.error);
    EXPECT_EQ(currentFolder(), book.path());
    EXPECT_EQ(start.vcardFiles, (std::vector<std::string>{started.file("cards.vcf"), started.file("more.vcf"),
                                                          "/elsewhere/other.vcf"}));
}

TEST(PrepareStart, TheUserBookIsMadeWhereTheDataHomeSays)
{
    TempDir started;
    TempDir data;
    started.enter();
    app::CommandLine line;
    line.place = app::BookPlace::UserFolder;
    // With no home value, the data home decides: the result is the data folder followed by zvm97.
    const std::string userFolder = app::userBookFolder(data.path().c_str(), nullptr);
    EXPECT_FALSE(app::prepareStart(line, userFolder).error);
    EXPECT_EQ(currentFolder(), data.file("zvm97"));

    // No home folder at all: nowhere to put the user's book.
    started.enter();
    // An empty user folder means no home could be found; prepareStart reports NoHome and stays
    // where it started.
    const app::PreparedStart homeless = app::prepareStart(line, "");
    ASSERT_TRUE(homeless.error);
    EXPECT_EQ(homeless.error->kind, StartError::Kind::NoHome);
    EXPECT_EQ(currentFolder(), started.path());
}

TEST(PrepareStart, ACommandLineNotUnderstoodChangesNothing)
{
    TempDir started;
    started.enter();
    // The bad option comes after the folder name, and still nothing is made.
    app::CommandLine line = app::parseCommandLine({started.file("new-book"), "--bogus"});
    const app::PreparedStart start = app::prepareStart(line, "");
    ASSERT_TRUE(start.error);
    EXPECT_EQ(start.error->kind, StartError::Kind::UnknownOption);
    EXPECT_EQ(currentFolder(), started.path());
    // The line's error is acted on before any folder is created.
    EXPECT_FALSE(std::filesystem::exists(started.file("new-book")));
}

TEST(StartTexts, EveryErrorNamesItsSubjectAndReasonInBothLanguages)
{
    // Only the last three kinds carry an errno code. NoHome has an empty subject, which every text
    // trivially contains.
    const StartError errors[] = {
        {StartError::Kind::UnknownOption, "--bogus"},
        {StartError::Kind::SecondFolder, "second"},
        {StartError::Kind::NoHome, ""},
        {StartError::Kind::NotAFolder, "/tmp/file"},
        {StartError::Kind::CannotMake, "/tmp/file/book", ENOTDIR},
        {StartError::Kind::CannotEnter, "/root/book", EACCES},
        {StartError::Kind::NoAnswer, "/home/anne/book"},
    };
    locale::Translations translations;
    auto inLanguage = [&translations](const StartError& error, int language) {
        translations.setLanguage(language);
        return app::startErrorText(error);
    };
    for (const StartError& error : errors) {
        SCOPED_TRACE(error.subject);
        const QString english = inLanguage(error, 0);
        const QString french = inLanguage(error, 1);
        EXPECT_FALSE(english.isEmpty());
        // The two languages must differ, which catches a text that has not been translated.
        EXPECT_NE(english, french);
        for (const QString& text : {english, french}) {
            EXPECT_TRUE(text.contains(QString::fromStdString(error.subject)));
            if (error.code != 0) {
                // The system's own wording of the errno code must appear, in the same form
                // std::strerror gives it.
                EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(error.code))));
            }
        }
    }
    // One French text is pinned in full.
    EXPECT_EQ(inLanguage({StartError::Kind::NotAFolder, "/tmp/file"}, 1),
              QStringLiteral("/tmp/file n'est pas un dossier : le carnet ne peut pas s'y ouvrir."));
}
