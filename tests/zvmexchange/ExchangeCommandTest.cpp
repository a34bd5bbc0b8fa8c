// The exchange's command line on the contact file of the current folder: run
// in this process for the cases, and as the real program for what only a
// process shows (its exit status and output without a display).
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include "locale/LocaleConventions.h"
#include "settings/Scrambler.h"
#include "zvmexchange/ExchangeCommand.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <new>
#include <set>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Size of one record of the contact file; a file holds a header record followed by one record per
// contact.
constexpr int R = book::kRecordSize;

// A vCard 3.0 with CR LF line ends and an N property; `extra` lines go between N and END.
std::string card(const std::string& last, const std::string& first, const std::string& extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\n" + extra + "END:VCARD\r\n";
}

// Contacts with numbered last names, so no two are duplicates, each with a mobile number.
std::string cards(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text +=
            card("Name" + std::to_string(n), "Anne", "TEL;TYPE=cell:06 00 00 " + std::to_string(n) + "\r\n");
    }
    return text;
}

// Each test runs in a fresh temporary folder entered as the current directory, since the command
// works on ZVM97.NAM in the current folder.
class ExchangeCommandTest : public ::testing::Test {
protected:
    TempDir dir;
    zvmexchange::Environment environment;
    std::string out;
    std::string err;

    ExchangeCommandTest()
    {
        dir.enter();
        // A fixed year, so what depends on the current year is the same on every run.
        environment.currentYear = 2024;
    }

    // Runs the command in this process and keeps what it wrote to stdout and stderr until the next
    // run.
    int run(std::vector<std::string> args)
    {
        std::ostringstream o;
        std::ostringstream e;
        const int status = zvmexchange::run(args, o, e, environment);
        out = o.str();
        err = e.str();
        return status;
    }
    // The file's size in records less the header: three contacts make 4 × R bytes, giving 3.
    std::size_t contactRecords() const { return readFile("ZVM97.NAM").size() / R - 1; }
};

} // namespace

TEST_F(ExchangeCommandTest, ImportThenExportInAFreshFolder)
{
    writeFile("cards.vcf", card("Dupont", "Anne", "TEL;TYPE=home:01 23 45 67 89\r\nBDAY:1961-06-24\r\n") +
                               card("Martin", "Paul", "EMAIL:paul@example.org\r\n"));
    // An import into a folder without a book creates one.
    ASSERT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kSuccess) << err;
    EXPECT_EQ(out, "Imported 2 contacts\n");
    EXPECT_EQ(err, "");
    ASSERT_TRUE(fileExists("ZVM97.NAM")) << "the book is made when there is none";
    EXPECT_EQ(contactRecords(), 2u);

    ASSERT_EQ(run({"--export", "all.vcf"}), zvmexchange::kSuccess) << err;
    EXPECT_EQ(out, "Exported 2 contacts to all.vcf\n");
    const std::string vcf = readFile("all.vcf");
    // The export is vCard 4.0 unless asked otherwise, and begins with the first contact.
    EXPECT_EQ(vcf.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Dupont;Anne;;;\r\n", 0), 0u) << vcf;
    // The birth date 1961-06-24 goes out as month and day only, with the two-digit year in an
    // extension property.
    EXPECT_NE(vcf.find("BDAY:--0624\r\nX-ZVM97-BIRTH-YEAR:61\r\n"), std::string::npos) << vcf;

    // The "--export=FILE" form works, and --vcard3 gives version 3.0.
    ASSERT_EQ(run({"--export=old.vcf", "--vcard3"}), zvmexchange::kSuccess) << err;
    EXPECT_NE(readFile("old.vcf").find("VERSION:3.0\r\n"), std::string::npos);

    ASSERT_EQ(run({"--export", "all.csv"}), zvmexchange::kSuccess) << err;
    EXPECT_EQ(out, "Exported 2 contacts to all.csv\n");
    const std::string csv = readFile("all.csv");
    // The CSV starts with its header line; each contact follows on a CR LF line, first name first.
    EXPECT_EQ(csv.rfind("First Name,Last Name,Company,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\r\nPaul,Martin,"), std::string::npos) << csv;

    // The exported cards come back as duplicates of what the book holds.
    ASSERT_EQ(run({"--import", "all.vcf"}), zvmexchange::kSuccess) << err;
    // Every card just exported is a duplicate of a book entry, so nothing is added.
    EXPECT_EQ(out, "Imported 0 contacts; 2 duplicates skipped\n");
    EXPECT_EQ(contactRecords(), 2u);
}

TEST_F(ExchangeCommandTest, TheSummaryLineCountsWhatDidNotFitAndUnreadableCardsAreToldOnStderr)
{
    writeFile("cards.vcf", card("Dupont", "Anne") + card("Dupont", "Anne") +
                               card("Wu", "\xE4\xB8\xAD") +         // a character outside Windows-1252
                               card(std::string(40, 'L'), "Long") + // a last name over 30 characters
                               card("Berg", "Eva", "FN\r\n") +      // a line that is no property
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken;;;;\r\n" + card("After", ""));
    ASSERT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kSuccess) << err;
    // Five of the seven cards are stored; the repeated Dupont and the unfinished card are not.
    // Only the unfinished card gets a line of its own on stderr.
    EXPECT_EQ(out,
              "Imported 5 contacts; 1 field shortened to fit; 1 character not representable replaced by ?; "
              "1 duplicate skipped; 1 line not understood; 1 unusable card skipped\n");
    EXPECT_EQ(err, "zvmexchange: cards.vcf: Card 6 (line 22) skipped: it has no END:VCARD before line 25.\n");
}

TEST_F(ExchangeCommandTest, ExitStatusesOfACommandLineNotUnderstood)
{
    writeFile("cards.vcf", card("Dupont", "Anne"));
    // In order: no action; no file; two actions; an unknown option; a bare file name; an export to
    // a format other than vCard or CSV; --vcard3 with CSV; --force on an import; an empty value
    // after "=".
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--import"},
        {"--import", "cards.vcf", "--export", "out.vcf"},
        {"--frobnicate"},
        {"cards.vcf"},
        {"--export", "out.txt"},
        {"--export", "out.csv", "--vcard3"},
        {"--import", "cards.vcf", "--force"},
        {"--import="},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& arg : args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        // Each one exits with the usage status, prints nothing on stdout, and tells on stderr why,
        // followed by the usage text.
        EXPECT_EQ(run(args), zvmexchange::kUsage);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err.rfind("zvmexchange: ", 0), 0u);
        EXPECT_NE(err.find("Usage: zvmexchange"), std::string::npos);
    }
    // No case got far enough to create a book.
    EXPECT_FALSE(fileExists("ZVM97.NAM")) << "nothing was done";
    // --help succeeds and prints the usage on stdout.
    EXPECT_EQ(run({"--help"}), zvmexchange::kSuccess);
    EXPECT_EQ(out, zvmexchange::usage());
}

TEST_F(ExchangeCommandTest, FailuresSayWhyOnStderrAndExitWithOne)
{
    // A vCard file that is not there: the folder is left as it was.
    EXPECT_EQ(run({"--import", "missing.vcf"}), zvmexchange::kFailed);
    EXPECT_EQ(out, "");
    // The message carries the system's text for the error.
    EXPECT_EQ(err, "zvmexchange: Cannot open missing.vcf: " + std::string(std::strerror(ENOENT)) + "\n");
    EXPECT_FALSE(fileExists("ZVM97.NAM"));

    // An export with no book.
    EXPECT_EQ(run({"--export", "out.vcf"}), zvmexchange::kFailed);
    EXPECT_EQ(err, "zvmexchange: there is no contact file ZVM97.NAM in this folder\n");
    EXPECT_FALSE(fileExists("out.vcf"));

    // A file that is not a contact file.
    writeFile("ZVM97.NAM", "short");
    EXPECT_EQ(run({"--export", "out.vcf"}), zvmexchange::kFailed);
    // A file shorter than one record is refused as a contact file.
    EXPECT_EQ(err, "zvmexchange: ZVM97.NAM is not a contact file: it is shorter than one record\n");
    writeFile("cards.vcf", card("Dupont", "Anne"));
    // The import is refused too, and the file is left exactly as it was.
    EXPECT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kFailed);
    EXPECT_EQ(readFile("ZVM97.NAM"), "short");
}

TEST_F(ExchangeCommandTest, AnExportOverAnExistingFileNeedsForce)
{
    writeFile("ZVM97.NAM", fixtures::join({fixtures::header(), fixtures::contact("Dupont", "Anne")}));
    writeFile("out.csv", "the user's own");
    // An export never replaces an existing file unless --force is given.
    EXPECT_EQ(run({"--export", "out.csv"}), zvmexchange::kFailed);
    EXPECT_EQ(err, "zvmexchange: out.csv already exists; add --force to replace it\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile("out.csv"), "the user's own");

    // --force may come before the action.
    EXPECT_EQ(run({"--force", "--export", "out.csv"}), zvmexchange::kSuccess) << err;
    EXPECT_EQ(out, "Exported 1 contact to out.csv\n");
    EXPECT_NE(readFile("out.csv").find("Anne,Dupont,"), std::string::npos);
}

TEST_F(ExchangeCommandTest, ABookOpenInTheAddressBookIsRefusedAndLeftAlone)
{
    const std::string book = fixtures::join({fixtures::header(), fixtures::contact("Dupont", "Anne")});
    writeFile("ZVM97.NAM", book);
    writeFile("cards.vcf", card("Martin", "Paul"));
    // Holds the book's lock as an open address book would.
    LockHolder window("ZVM97.NAM");
    ASSERT_TRUE(window.holding());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--import", "cards.vcf"},
                                                 std::vector<std::string>{"--export", "out.vcf"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run(args), zvmexchange::kFailed);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "zvmexchange: ZVM97.NAM is in use by another program, most likely the address book: "
                       "close the book there and try again\n");
    }
    // Neither command changed the book or created the export.
    EXPECT_EQ(readFile("ZVM97.NAM"), book);
    EXPECT_FALSE(fileExists("out.vcf"));
}

TEST_F(ExchangeCommandTest, ABookProtectedByAPasswordIsRefused)
{
    fixtures::RawRecord header = fixtures::header();
    // The header gets a scrambled password, and at 702 a scrambled "1" that switches the
    // protection on.
    header.put(671, settings::Scramble("secret")).put(702, settings::Scramble("1"));
    const std::string book = fixtures::join({header, fixtures::contact("Dupont", "Anne")});
    writeFile("ZVM97.NAM", book);
    writeFile("cards.vcf", card("Martin", "Paul"));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--import", "cards.vcf"},
                                                 std::vector<std::string>{"--export", "out.vcf"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run(args), zvmexchange::kFailed);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find("ZVM97.NAM is protected by a password"), std::string::npos) << err;
    }
    EXPECT_EQ(readFile("ZVM97.NAM"), book);
    EXPECT_FALSE(fileExists("out.vcf"));

    // Protection turned off ("0") lets both through.
    header.put(702, settings::Scramble("0"));
    writeFile("ZVM97.NAM", fixtures::join({header, fixtures::contact("Dupont", "Anne")}));
    EXPECT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kSuccess) << err;
    EXPECT_EQ(run({"--export", "out.vcf"}), zvmexchange::kSuccess) << err;
}

TEST_F(ExchangeCommandTest, AFullDiskPartwayKeepsWhatWasStoredAndSaysHowMany)
{
    writeFile("cards.vcf", cards(30));
    FaultyFileSystem fs;
    // Sends the command's file operations through the faulty file system.
    environment.fs = &fs;
    // Write 1 is the new book's header; the 11th contact finds the disk full.
    FaultyFileSystem::Fault full;
    // Write 1 is the new book's header and writes 2 to 11 store ten contacts, so write 12 fails.
    full.at = 12;
    // Every write from the 12th on fails too, not just that one.
    full.persistent = true;
    full.error = ENOSPC;
    full.calls = {FaultyFileSystem::Call::Write};
    fs.inject(full);
    EXPECT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kFailed);
    EXPECT_EQ(out, "Imported 10 contacts\n");
    EXPECT_EQ(err, "zvmexchange: Cannot write ZVM97.NAM: " + std::string(std::strerror(ENOSPC)) + "\n");
    // Lets writes through again, so the book can be read back and the second run can finish.
    fs.heal();
    EXPECT_EQ(contactRecords(), 10u);
    // The book holds whole records only.
    EXPECT_EQ(readFile("ZVM97.NAM").size() % R, 0u);

    // With room again, the same command adds the rest.
    EXPECT_EQ(run({"--import", "cards.vcf"}), zvmexchange::kSuccess) << err;
    // The ten contacts stored by the first run count as duplicates; the other twenty are added.
    EXPECT_EQ(out, "Imported 20 contacts; 10 duplicates skipped\n");
    EXPECT_EQ(contactRecords(), 30u);
}

TEST_F(ExchangeCommandTest, ExportsFollowTheListOrderGiven)
{
    writeFile("ZVM97.NAM", fixtures::join({fixtures::header(), fixtures::contact("b"), fixtures::contact("A"),
                                           fixtures::contact("C")}));
    // Sorts by the first letter of each key without case, giving A, b, C where byte order would
    // give A, C, b.
    environment.listOrder = [](std::vector<const book::IndexNode*>& nodes) {
        std::sort(nodes.begin(), nodes.end(), [](const book::IndexNode* x, const book::IndexNode* y) {
            return std::tolower(static_cast<unsigned char>(x->Key()[0])) <
                   std::tolower(static_cast<unsigned char>(y->Key()[0]));
        });
    };
    ASSERT_EQ(run({"--export", "out.csv"}), zvmexchange::kSuccess) << err;
    const std::string csv = readFile("out.csv");
    EXPECT_LT(csv.find(",A,"), csv.find(",b,"));
    EXPECT_LT(csv.find(",b,"), csv.find(",C,"));
}

TEST(ExchangeEdge, WhatACommandThrowsEndsItWithALineAndTheFailureStatus)
{
    struct Case {
        const char* name;
        std::function<int()> command;
        int status;
        const char* told; // empty: nothing told
    };
    const Case cases[] = {
        {"a status passes through", [] { return static_cast<int>(zvmexchange::kUsage); }, zvmexchange::kUsage,
         ""},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, zvmexchange::kFailed,
         "zvmexchange: Not enough memory: the command stopped before its end\n"},
        {"another error", []() -> int { throw std::runtime_error("thread could not start"); },
         zvmexchange::kFailed, "zvmexchange: The command stopped on an error: thread could not start\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        // runToTheEnd passes the command's status through; a thrown bad_alloc or other exception
        // becomes the failure status with one line on `err`.
        EXPECT_EQ(zvmexchange::runToTheEnd(c.command, err), c.status);
        EXPECT_EQ(err.str(), c.told);
    }
}

TEST(LocaleConventions, TheDateOrderFollowsTheLocalesShortDate)
{
    struct Case {
        QLocale locale;
        exchange::DateOrder order;
    } cases[] = {
        {QLocale(QLocale::French, QLocale::France), exchange::DateOrder::DayMonth},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), exchange::DateOrder::DayMonth},
        {QLocale(QLocale::German, QLocale::Germany), exchange::DateOrder::DayMonth},
        {QLocale(QLocale::English, QLocale::UnitedStates), exchange::DateOrder::MonthDay},
        {QLocale(QLocale::Japanese, QLocale::Japan), exchange::DateOrder::MonthDay},
        {QLocale(QLocale::Swedish, QLocale::Sweden), exchange::DateOrder::MonthDay},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locale::dateOrderOf(c.locale), c.order) << c.locale.name().toStdString();
    }
}

// The program itself run in `folder` without a display or a terminal, as a script runs it:
// its exit status, and what it wrote to stdout and stderr.
struct ProgramRun {
    // Stays -1 when the pipes or the spawn fail, or the child does not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::string& folder, std::vector<std::string> args,
                      const std::vector<std::string>& locale = {})
{
    ProgramRun run;
    int outPipe[2];
    int errPipe[2];
    // With close-on-exec the original pipe descriptors vanish in the child at exec; it keeps only
    // the stdout and stderr copies the dup2 actions make.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0); // no terminal
    // The program's path comes from the ZVMEXCHANGE macro given at build time.
    std::string program = ZVMEXCHANGE;
    // The strings of `program` and `args` belong to this function and outlive the spawn, so their
    // mutable data can serve as argv.
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    // Copies this process's environment without the display variables, so the child has no
    // display, and without every variable named in `locale`. A given variable matches on its name
    // with the "=": "LC_ALL=" removes LC_ALL and adds it back empty.
    for (char** v = environ; *v; ++v) {
        const std::string variable = *v;
        const bool replaced =
            std::any_of(locale.begin(), locale.end(), [&variable](const std::string& given) {
                return variable.rfind(given.substr(0, given.find('=') + 1), 0) == 0;
            });
        if (variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            variable.rfind("QT_QPA_PLATFORM=", 0) != 0 && !replaced) {
            variables.push_back(variable);
        }
    }
    variables.insert(variables.end(), locale.begin(), locale.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    };
    drain(outPipe[0], run.out); // the program says little: one pipe at a time does
    // Reading stdout to its end before stderr relies on the child's stderr fitting in its pipe
    // meanwhile.
    drain(errPipe[0], run.err);
    int status = 0;
    // The status is kept only when the spawn succeeded, the child was reaped and it exited
    // normally.
    if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

TEST(ExchangeProgram, RunsWithoutADisplayAndAnswersWithItsExitStatus)
{
    TempDir dir;
    writeFile(dir.file("cards.vcf"), cards(3));
    ProgramRun run = runProgram(dir.path(), {"--import", "cards.vcf"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 3 contacts\n");
    // Three contacts and the header make four records.
    EXPECT_EQ(readFile(dir.file("ZVM97.NAM")).size(), 4u * R);

    {
        LockHolder window(dir.file("ZVM97.NAM"));
        ASSERT_TRUE(window.holding());
        run = runProgram(dir.path(), {"--export", "out.vcf"});
        // Failures exit with 1, and a command line not understood with 2.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("in use by another program"), std::string::npos) << run.err;
    }
    run = runProgram(dir.path(), {"--export", "out.vcf"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Exported 3 contacts to out.vcf\n");
    EXPECT_EQ(runProgram(dir.path(), {"--export"}).status, 2);
}

TEST(ExchangeProgram, TheSyncWithoutATerminalOrAnAccountSaysWhatIsMissing)
{
    TempDir dir;
    // The registry is looked for in the empty temporary folder, so no sync account exists; the
    // child inherits the variable from this process.
    ScopedEnvironment registry("ZVM97_REGISTRY", dir.file("registry.reg").c_str());
    ProgramRun run = runProgram(dir.path(), {"--sync"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "zvmexchange: no sync account is set up: run zvmexchange --sync-setup URL USER first\n");
    run = runProgram(dir.path(), {"--sync-setup", "http://127.0.0.1:9/", "anne"});
    EXPECT_EQ(run.status, 1);
    // The setup asks for a password, but stdin is /dev/null.
    EXPECT_NE(run.err.find("there is no terminal to ask for it on"), std::string::npos) << run.err;
    // This command line exits with the usage status 2.
    EXPECT_EQ(runProgram(dir.path(), {"--sync", "--address-book", "Work"}).status, 2);
}

// Runs the calendar reader on `path`: its lines, or what went wrong.
std::vector<std::string> readCalendar(const std::string& path)
{
    std::vector<std::string> lines;
    // The path is quoted for the shell, and the reader's stderr is merged into what is read back.
    const std::string command = std::string(DEBIAN_PYTHON3) + " " + CALENDAR_READER + " '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return {"cannot run the reader"};
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    // A reader that fails adds a last line, so the size check fails and shows it.
    const int status = ::pclose(pipe);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    if (status != 0) {
        lines.push_back("reader failed");
    }
    return lines;
}

TEST(ExchangeProgram, TheYearlyDatesGoToACalendarThatAnotherParserReadsBack)
{
    TempDir dir;
    // 27 bytes in the book's own encoding; the summary line then has to be folded.
    const std::string longFirst(27, '\xE9'); // 54 bytes in UTF-8
    // The dates are written in day-month-year form; two lines make no event (blank, and 31
    // February), and a date without a year still makes one.
    writeFile(dir.file("ZVM97.NAM"),
              fixtures::join({
                  fixtures::header(), fixtures::contact("Martin", "Anne").put(646, "24-06-61"),
                  fixtures::contact("Dupont", "Marc").put(646, "29-02-60"),
                  fixtures::contact("Roy", "Paul"),                       // blank: no event
                  fixtures::contact("Vidal", "Luc").put(646, "31-02-61"), // no such day: no event
                  fixtures::contact("Lef\xE8vre; Co", longFirst + ",\\x").put(646, " 4- 3-  "),
                  fixtures::contact("Martin", "Anne").put(646, "02-01-  "), // the same name again
              }));
    const ProgramRun run = runProgram(dir.path(), {"--export", "dates.ics"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Exported the yearly dates of 4 contacts to dates.ics\n");

    // Every line ends in CR LF and holds at most 75 bytes.
    const std::string ics = readFile(dir.file("dates.ics"));
    ASSERT_TRUE(ics.ends_with("END:VCALENDAR\r\n")) << ics;
    // Walks each CR LF line: at most 75 bytes before its CR LF, and no bare LF inside.
    for (std::size_t at = 0; at < ics.size();) {
        const std::size_t end = ics.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << ics.substr(at);
        EXPECT_LE(end - at, 75u) << ics.substr(at, end - at);
        EXPECT_EQ(ics.substr(at, end - at).find('\n'), std::string::npos);
        at = end + 2;
    }
    // A folded line goes on after CR LF and a space.
    EXPECT_NE(ics.find("\r\n "), std::string::npos) << "the long name is folded";

    const std::vector<std::string> read = readCalendar(dir.file("dates.ics"));
    // One version line and four events; on failure the last line read is shown, often the reader's
    // error.
    ASSERT_EQ(read.size(), 5u) << (read.empty() ? "" : read.back());
    EXPECT_EQ(read[0], "VERSION 2.0 PRODID -//Zembrin//Velmarindo 97//EN");
    struct Event {
        std::string uid, summary, start, end, stamp, rule, days;
    };
    std::vector<Event> events;
    for (std::size_t i = 1; i < read.size(); ++i) {
        std::vector<std::string> parts;
        std::istringstream line(read[i]);
        for (std::string part; std::getline(line, part, '\t');) {
            parts.push_back(part);
        }
        // Each event line has seven tab-separated fields, in the order of Event.
        ASSERT_EQ(parts.size(), 7u) << read[i];
        events.push_back({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]});
    }
    // In the list's order; every event starts in 2000 (the reader writes the
    // rule's parts in its own order).
    const std::string e = "\xC3\xA9";
    std::string longName;
    for (int i = 0; i < 27; ++i) {
        longName += e;
    }
    const std::vector<std::array<std::string, 5>> expected = {
        {"Marc Dupont", "2000-02-29", "2000-03-01", "FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2",
         "2027-02-28 2028-02-29"},
        {longName + ",\\x Lef\xC3\xA8vre; Co", "2000-03-04", "2000-03-05", "FREQ=YEARLY",
         "2027-03-04 2028-03-04"},
        {"Anne Martin", "2000-01-02", "2000-01-03", "FREQ=YEARLY", "2027-01-02 2028-01-02"},
        {"Anne Martin", "2000-06-24", "2000-06-25", "FREQ=YEARLY", "2027-06-24 2028-06-24"},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(events[i].summary);
        EXPECT_EQ(events[i].summary, expected[i][0]);
        EXPECT_EQ(events[i].start, expected[i][1]);
        EXPECT_EQ(events[i].end, expected[i][2]);
        EXPECT_EQ(events[i].rule, expected[i][3]);
        EXPECT_EQ(events[i].days, expected[i][4]);
        // Each time stamp is in UTC.
        EXPECT_TRUE(events[i].stamp.ends_with("+00:00")) << events[i].stamp;
    }
    // One UID for each contact, the same in the next export.
    std::vector<std::string> uids;
    for (const Event& event : events) {
        uids.push_back(event.uid);
    }
    // The set is as large as the list, so no UID repeats.
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
    ASSERT_EQ(runProgram(dir.path(), {"--export", "again.ics"}).status, 0);
    const std::vector<std::string> again = readCalendar(dir.file("again.ics"));
    ASSERT_EQ(again.size(), read.size());
    for (std::size_t i = 1; i < again.size(); ++i) {
        // The second export gives each event the UID it had in the first, in the same order.
        EXPECT_EQ(again[i].substr(0, again[i].find('\t')), uids[i - 1]);
    }
}

TEST(ExchangeProgram, SpeaksFrenchWhereTheUsersMessagesAreFrench)
{
    TempDir dir;
    writeFile(dir.file("cards.vcf"), cards(3) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bad;;;;\r\n");
    // LC_ALL and LC_MESSAGES are emptied, so LANG chooses the language.
    const std::vector<std::string> french = {"LC_ALL=", "LC_MESSAGES=", "LANG=fr_FR.UTF-8"};
    ProgramRun run = runProgram(dir.path(), {"--import", "cards.vcf"}, french);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 contacts import\u00e9s ; 1 fiche inutilisable ignor\u00e9e\n");
    EXPECT_EQ(run.err,
              "zvmexchange: cards.vcf : Fiche 4 (ligne 16) ignor\u00e9e : le fichier se termine au milieu de "
              "la fiche.\n");
    {
        LockHolder window(dir.file("ZVM97.NAM"));
        ASSERT_TRUE(window.holding());
        run = runProgram(dir.path(), {"--export", "out.vcf"}, french);
        EXPECT_EQ(run.err,
                  "zvmexchange: ZVM97.NAM est utilis\u00e9 par un autre programme, sans doute le carnet "
                  "d'adresses : fermez-y le carnet et r\u00e9essayez\n");
    }
    run = runProgram(dir.path(), {"--export", "out.vcf"}, french);
    EXPECT_EQ(run.out, "3 contacts export\u00e9s dans out.vcf\n");
    run = runProgram(dir.path(), {"--bogus"}, french);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(
                  "zvmexchange: option inconnue --bogus\n\nUsage : zvmexchange --import FICHIER.vcf\n", 0),
              0u)
        << run.err;
    // The sync's command line too, with the sync's own words.
    {
        ScopedEnvironment registry("ZVM97_REGISTRY", dir.file("registry.reg").c_str());
        run = runProgram(dir.path(), {"--sync"}, french);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "zvmexchange: aucun compte de synchronisation n'est configur\u00e9 : lancez d'abord "
                  "zvmexchange --sync-setup URL UTILISATEUR\n");
        run = runProgram(dir.path(), {"--sync-setup", "dav.example.org", "anne"}, french);
        // An address without a scheme is a command line not understood, with status 2.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("zvmexchange: pas une adresse de serveur : dav.example.org (", 0), 0u)
            << run.err;
    }

    // The messages' locale is the first of LC_ALL, LC_MESSAGES and LANG that is set.
    const std::vector<std::string> english[] = {
        {"LC_ALL=C.UTF-8", "LC_MESSAGES=fr_FR.UTF-8", "LANG=fr_FR.UTF-8"},
        {"LC_ALL=", "LC_MESSAGES=en_GB.UTF-8", "LANG=fr_FR.UTF-8"},
        {"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"},
    };
    for (const std::vector<std::string>& variables : english) {
        run = runProgram(dir.path(), {"--bogus"}, variables);
        EXPECT_EQ(run.err.rfind("zvmexchange: unknown option --bogus\n\nUsage: zvmexchange", 0), 0u)
            << run.err;
    }
}
