// The address book's start from its command line, as a process: the folder
// whose book it opens (the current one, one named, the user's own), the
// vCard files it offers to import, and the folders it refuses, told in the
// user's language with the exit status.
#include "HelperProcess.h"

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "settings/ProgramKey.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

// What the probe told: its status, the folder it ended in, its boxes, and
// what the program itself printed.
struct Outcome {
    // Stays -1 when the probe never sends a "status " line, so a probe that stops early fails
    // every status check instead of passing as 0.
    int status = -1;
    // The folder the probe reports after the program handled its arguments; the refusal cases
    // expect it to be the folder the probe started in.
    std::string folder;
    // Dialog lines kept whole, prefix included, in the order they came, so tests can compare exact
    // texts or check only the prefix with rfind.
    std::vector<std::string> boxes;
    // Every other line, empty ones included, such as the usage text of --help.
    std::vector<std::string> printed;
};

// rfind from position 0 can only match at the start, so this is a prefix test that never searches
// the rest of the line; an empty prefix always matches.
bool startsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// Reads what `probe` tells until it ends.
Outcome finish(HelperProcess& probe)
{
    Outcome run;
    // An empty line alone does not end the loop, which stops only when an empty read comes with
    // the end of the output; blank lines the program prints still land in printed.
    for (std::string line = probe.readLine(); !line.empty() || !probe.outputEnded();
         line = probe.readLine()) {
        if (startsWith(line, "status ")) {
            // Both "status " and "folder " are seven characters long, hence substr(7); stoi throws
            // if the rest is not a number.
            run.status = std::stoi(line.substr(7));
        } else if (startsWith(line, "folder ")) {
            run.folder = line.substr(7);
        } else if (startsWith(line, "information ") || startsWith(line, "confirm ") ||
                   startsWith(line, "error ")) {
            run.boxes.push_back(line);
        } else {
            run.printed.push_back(line);
        }
    }
    // The probe's own exit code must be 0 even when the program's status is 1 or 2, since that
    // status travels as a "status " line; EXPECT rather than ASSERT, so the outcome is still
    // returned.
    EXPECT_EQ(probe.wait(), 0) << "the probe itself ended badly";
    return run;
}

Outcome start(const std::vector<std::string>& args, const std::string& folder)
{
    // The last argument is the folder the probe starts in, which relative folder and file
    // arguments in the cases resolve against.
    HelperProcess probe(ADDRESSBOOK_PROBE, args, folder);
    return finish(probe);
}

std::string bookIn(const std::string& folder)
{
    // Plain concatenation, so the folder must come without a trailing slash for the compared paths
    // to match.
    return folder + "/ZVM97.NAM";
}

// Two vCard 3.0 entries with CRLF line ends; imports are checked by finding both last names in the
// book file, and the running copy reports "Imported 2 contacts".
const char* const kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Martin;Anne;;;\r\nFN:Anne Martin\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dupont;Marc;;;\r\nFN:Marc Dupont\r\nEND:VCARD\r\n";

// Each case its own settings file, home and data home.
class StartTest : public ::testing::Test {
protected:
    TempDir dir;
    // Points the settings at a file in the temporary folder, so each case starts from its own
    // settings.
    ScopedEnvironment settingsFile{"ZVM97_REGISTRY", dir.file("registry.reg").c_str()};
    ScopedEnvironment home{"HOME", dir.file("home").c_str()};
    // Unset by default, so the --user-book cases fall back to the home folder unless a case sets
    // it.
    ScopedEnvironment dataHome{"XDG_DATA_HOME", nullptr};

    // Runs after the members are built, so dir.file already points into the temporary folder and
    // HOME names a folder that exists when a probe starts.
    StartTest() { std::filesystem::create_directories(dir.file("home")); }
};

} // namespace

TEST_F(StartTest, TheBookOfTheFolderAskedFor)
{
    std::filesystem::create_directories(dir.file("start"));
    std::filesystem::create_directories(dir.file("data"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* dataHome;
        std::string folder;
    } cases[] = {
        {"no argument: the current folder, as before", {}, nullptr, dir.file("start")},
        {"a folder, relative to the current one, made with its parents",
         {"contacts/family"},
         nullptr,
         dir.file("start/contacts/family")},
        {"an absolute folder", {dir.file("elsewhere")}, nullptr, dir.file("elsewhere")},
        {"the user's book in the data home", {"--user-book"}, "data-set", dir.file("data/zvm97")},
        {"the user's book below the home folder without a data home",
         {"--user-book"},
         nullptr,
         dir.file("home/.local/share/zvm97")},
        {"the toolkit's options are let through",
         {"-style", "fusion", "styled"},
         nullptr,
         dir.file("start/styled")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's dataHome lives across iterations, so each case sets or clears it; only
        // whether the case's dataHome is null matters, the text "data-set" is never used as a
        // path.
        dataHome.set(c.dataHome ? dir.file("data").c_str() : nullptr);
        const Outcome run = start(c.args, dir.file("start"));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.folder, c.folder);
        // gtest evaluates the streamed message only on failure, so front() is called only when
        // boxes is not empty.
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        EXPECT_TRUE(fileExists(bookIn(c.folder))) << "the book is made on first start";
        if (c.folder != dir.file("start")) {
            // Asking for another folder must not also make a book in the starting folder.
            EXPECT_FALSE(fileExists(bookIn(dir.file("start"))));
        }
        // Without this the first case's book would stay in the start folder and fail the later
        // cases' check that the start folder holds no book.
        std::filesystem::remove(bookIn(c.folder));
    }
}

TEST_F(StartTest, AVCardFileNamedIsImportedOnceTheUserAgrees)
{
    std::filesystem::create_directories(dir.file("downloads"));
    writeFile(dir.file("downloads/cards.vcf"), kCards);
    writeFile(dir.file("downloads/saved-card"), kCards);
    // With a data home set, --user-book opens the book in data/zvm97, which is where the book is
    // read back from below.
    dataHome.set(dir.file("data").c_str());

    // From a file manager: the user's book, the file by its full name.
    Outcome run = start({"--user-book", dir.file("downloads/cards.vcf")}, dir.path());
    EXPECT_EQ(run.status, 0);
    // One confirmation, then one information box with the import's result; ASSERT because the
    // indexing below needs both.
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0], "confirm Import the contacts of cards.vcf into the book?");
    EXPECT_EQ(run.boxes[1].rfind("information ", 0), 0u) << run.boxes[1];
    std::string book = readFile(bookIn(dir.file("data/zvm97")));
    EXPECT_NE(book.find("Martin"), std::string::npos);
    EXPECT_NE(book.find("Dupont"), std::string::npos);

    // From a shell: a folder and the files relative to where it started,
    // whatever their names after --user-book.
    run = start({"../book", "cards.vcf"}, dir.file("downloads"));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.boxes.size(), 2u) << run.boxes.front();
    book = readFile(bookIn(dir.file("book")));
    EXPECT_NE(book.find("Martin"), std::string::npos);

    // A name without the .vcf ending is offered for import all the same, and the question shows
    // the name as typed.
    run = start({"--user-book", "saved-card"}, dir.file("downloads"));
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0], "confirm Import the contacts of saved-card into the book?");

    // A file that cannot be read is told after the question, and nothing is added.
    const std::string before = readFile(bookIn(dir.file("book")));
    run = start({"../book", "missing.vcf"}, dir.file("downloads"));
    // A file that cannot be read still leaves the status at 0; only the second box is an error,
    // and it names the file.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[1].rfind("error ", 0), 0u) << run.boxes[1];
    EXPECT_NE(run.boxes[1].find("missing.vcf"), std::string::npos) << run.boxes[1];
    EXPECT_EQ(readFile(bookIn(dir.file("book"))), before);
}

TEST_F(StartTest, ALaterStartOnTheSameBookHandsItsFilesToTheCopyRunning)
{
    std::filesystem::create_directories(dir.file("runtime"));
    std::filesystem::create_directories(dir.file("book"));
    std::filesystem::create_directories(dir.file("Téléchargements"));
    std::filesystem::create_directory_symlink(dir.file("book"), dir.file("link"));
    writeFile(dir.file("Téléchargements/anne et marc.vcf"), kCards);
    // The killed-copy check below expects the running copy's socket to be left in this folder.
    ScopedEnvironment runtime{"XDG_RUNTIME_DIR", dir.file("runtime").c_str()};

    // Runs until it has asked about the file and told what the import gave.
    ScopedEnvironment awaited{"ZVM97_PROBE_BOXES", "2"};
    // Started in dir with "book", so this copy's book is dir/book, the folder that link points to.
    HelperProcess first(ADDRESSBOOK_PROBE, {"book"}, dir.path());
    // The probe prints "shown" first; reading it makes sure the first copy is up before the later
    // start looks for it.
    ASSERT_EQ(first.readLine(), "shown");
    // Cleared right after, so the later start, which must end on its own, is not told to wait for
    // boxes.
    awaited.set(nullptr);

    // The same book by another name, the file relative to where it starts.
    const Outcome later = start({"../link", "anne et marc.vcf"}, dir.file("Téléchargements"));
    EXPECT_EQ(later.status, 0);
    EXPECT_TRUE(later.boxes.empty()) << later.boxes.front();

    // Reads the first copy's lines after "shown" until it ends, which it does once it has shown
    // its two boxes.
    const Outcome running = finish(first);
    EXPECT_EQ(running.status, 0);
    ASSERT_EQ(running.boxes.size(), 2u);
    EXPECT_EQ(running.boxes[0], "confirm Import the contacts of anne et marc.vcf into the book?");
    EXPECT_EQ(running.boxes[1], "information Imported 2 contacts");
    const std::string book = readFile(bookIn(dir.file("book")));
    EXPECT_NE(book.find("Martin"), std::string::npos);
    EXPECT_NE(book.find("Dupont"), std::string::npos);
    // The handed-off file must not make a book in the folder the later start ran from.
    EXPECT_FALSE(fileExists(bookIn(dir.file("Téléchargements"))));

    // A copy killed leaves its socket behind; the next start on the book
    // runs as its own copy all the same.
    awaited.set("1");
    HelperProcess killed(ADDRESSBOOK_PROBE, {"book"}, dir.path());
    ASSERT_EQ(killed.readLine(), "shown");
    awaited.set(nullptr);
    // SIGKILL cannot be caught, so the copy gets no chance to remove its socket.
    killed.kill(SIGKILL);
    // 128 plus the signal number, 137 where SIGKILL is 9, is what the test expects wait to report
    // for a killed process.
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    const auto left = std::filesystem::directory_iterator(dir.file("runtime"));
    // An iterator unequal to the end one means the runtime folder holds at least one entry.
    ASSERT_NE(left, std::filesystem::directory_iterator()) << "the killed copy's socket is still there";
    // With only the stale socket left, this start must run as its own copy: it asks and reports
    // itself, hence two boxes.
    const Outcome next = start({"link", "Téléchargements/anne et marc.vcf"}, dir.path());
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.boxes.size(), 2u);
}

TEST_F(StartTest, AFolderThatCannotHoldTheBookIsToldAndTheProgramEnds)
{
    writeFile(dir.file("file"), "not a folder");
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* dataHome; // relative to the test's folder
        int status;
        std::string box;
    } cases[] = {
        {"a file", {"file"}, nullptr, 1, "error file is not a folder, so the book cannot open there."},
        {"a folder below a file",
         {"file/book"},
         nullptr,
         1,
         "error Cannot make the folder file/book: Not a directory"},
        {"the user's book below a data home that is a file",
         {"--user-book"},
         "file",
         1,
         "error Cannot make the folder " + dir.file("file/zvm97") + ": Not a directory"},
        {"an unknown option",
         {"--bogus"},
         nullptr,
         2,
         "error Unknown option: --bogus | See \"addressbook --help\"."},
        {"two folders",
         {"one", "two"},
         nullptr,
         2,
         "error One book opens at a time: two names a second one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resolved against the test folder; with "file" the data home is a plain file, so making
        // zvm97 below it fails with Not a directory.
        dataHome.set(c.dataHome ? dir.file(c.dataHome).c_str() : nullptr);
        const Outcome run = start(c.args, dir.path());
        // Folder problems end with status 1, argument problems (an unknown option, a second
        // folder) with 2.
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.folder, dir.path());
        // Exactly one box, the error, with no confirmation before it.
        EXPECT_EQ(run.boxes, std::vector<std::string>{c.box});
        EXPECT_FALSE(fileExists(bookIn(dir.path())));
        // In the two-folders case neither name may become a folder; checking "one" holds for every
        // case.
        EXPECT_FALSE(fileExists(dir.file("one")));
    }
    // Being named as a folder must leave the file's content untouched.
    EXPECT_EQ(readFile(dir.file("file")), "not a folder");
}

TEST_F(StartTest, TheHelpIsPrintedAndNothingElseDone)
{
    // --help sits between a folder and a file and still wins over both: no folder made, no import
    // offered, status 0.
    const Outcome run = start({"new-folder", "--help", "cards.vcf"}, dir.path());
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.printed.empty());
    EXPECT_EQ(run.printed.front(), "Usage: addressbook [FOLDER] [FILE.vcf...]");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.folder, dir.path());
    EXPECT_FALSE(fileExists(dir.file("new-folder")));
    EXPECT_FALSE(fileExists(bookIn(dir.path())));
}

TEST_F(StartTest, TheHelpAndTheErrorsAreInTheLanguageOfTheSettings)
{
    {
        // The block ends the component's life before the probe starts, so its write is done when
        // the probe reads the settings.
        settings::DefaultUserRegistryComponent key;
        settings::useProgramKey(key);
        // With Language set to 1 the probe answers in the French texts expected below.
        key.WriteInteger(QStringLiteral("Language"), 1);
    }
    // Only that it is a file matters, not its content.
    writeFile(dir.file("file"), "");
    Outcome run = start({"file"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.boxes, std::vector<std::string>{
                             "error file n'est pas un dossier : le carnet ne peut pas s'y ouvrir."});

    run = start({"--help"}, dir.path());
    ASSERT_FALSE(run.printed.empty());
    EXPECT_EQ(run.printed.front(), "Usage : addressbook [DOSSIER] [FICHIER.vcf...]");
}
