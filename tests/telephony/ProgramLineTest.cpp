/*
 * Drives ProgramLine against a recording script. Each fixture test opens a line through start(),
 * which attaches a ProviderEvents recorder to it, dials, and then checks two things: the events
 * the line reported, and the files the script left next to the record path. The fixture's
 * environment variables tell the script where to write and how to behave. The constructor sets
 * them before any line exists, and the destructor clears them only after the line is destroyed.
 * The program runs and reports asynchronously, so tests poll with waitFor and waitForEvents
 * instead of checking at once.
 */
#include "telephony/ProgramLine.h"
#include "ProviderEvents.h"
#include "TempDir.h"
#include "WaitFor.h"
#include "telephony/Telephony.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace telephony;
using namespace std::chrono_literals;

namespace {

// Path of the recording script, fixed at build time through the RECORD_CALL_SCRIPT macro; start()
// launches it, while other tests build their own ProgramLine around other programs.
const QString kScript = QStringLiteral(RECORD_CALL_SCRIPT);

// The recording stand-in for a dialling program, in a temporary folder.
class ProgramLineTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because members are built in declaration order, and dir must exist before
    // a file name is taken from it.
    std::string record = dir.file("record");
    // Reset first in the destructor, so the line is gone before the environment variables it was
    // started with are removed.
    std::unique_ptr<ProgramLine> line;
    // Created only after open() succeeds and bound to *line; it keeps every event the line
    // reports, in order, as strings.
    std::unique_ptr<ProviderEvents> reported;

    ProgramLineTest()
    {
        // The script writes its arguments to this path, and recordedArguments() reads them back
        // from it.
        qputenv("ZVM97_RECORD", QByteArray::fromStdString(record));
        // "run" is the default; tests that want the program to end on its own or to ignore SIGTERM
        // overwrite the mode before calling start().
        qputenv("ZVM97_MODE", "run");
        // Cleared in every constructor, so the descriptor named by
        // NoDescriptorOfOursReachesTheProgram is not probed in later tests.
        qunsetenv("ZVM97_LEAK_FD");
    }
    ~ProgramLineTest() override
    {
        // The line goes first; only then are the variables unset.
        line.reset();
        qunsetenv("ZVM97_RECORD");
        qunsetenv("ZVM97_MODE");
    }

    // The grace period before SIGKILL: long enough for a program that ends
    // when asked, however busy the machine.
    void start(const QString& arguments = QStringLiteral("%N"), std::chrono::milliseconds grace = 10s)
    {
        // splitArguments turns the single string into an argument list, keeping a quoted pair of
        // words as one argument; the grace period is passed on to the line unchanged.
        line = std::make_unique<ProgramLine>(kScript, ProgramLine::splitArguments(arguments), grace);
        // A line that fails to open fails the test here, before any recorder is attached to it.
        ASSERT_TRUE(line->open());
        reported = std::make_unique<ProviderEvents>(*line);
    }
    QStringList events() const { return reported->events; }
    bool waitForEvents(qsizetype count, int ms = 10000)
    {
        // Polls until at least count events have arrived or ms milliseconds have passed; it
        // returns false on timeout, so callers wrap it in ASSERT_TRUE.
        return waitUntil([&] { return reported->events.size() >= count; }, ms);
    }
    // The arguments the program was given, or nothing when it never ran.
    std::vector<std::string> recordedArguments() const
    {
        // No record file means the program never got far enough to write one.
        if (!fileExists(record)) {
            return {};
        }
        std::vector<std::string> out;
        const std::string bytes = readFile(record);
        std::size_t begin = 0;
        // Each argument is followed by a NUL. For example, "a\0bc\0" gives "a" (NUL at 1), then
        // "bc" (from 2, NUL at 4), then stops. Bytes after the last NUL are dropped, so a record
        // still being written yields only its finished arguments.
        for (std::size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', begin)) {
            out.push_back(bytes.substr(begin, end - begin));
            begin = end + 1;
        }
        return out;
    }
    // True as soon as the file exists, even before all of its arguments are written.
    bool recorded() const { return fileExists(record); }
};

// True while the process runs; a zombie that nobody has reaped yet has ended.
bool running(const std::string& pid)
{
    const std::string stat = "/proc/" + pid + "/stat";
    // An empty pid would build "/proc//stat"; that case and a process already gone both count as
    // not running.
    if (pid.empty() || !fileExists(stat)) {
        return false;
    }
    const std::string fields = readFile(stat);
    // The command name sits in parentheses and may itself hold spaces or ')', so the state is read
    // after the last ')'. For example, "42 (sh) Z 1" matches ") Z" and counts as ended.
    const std::size_t afterName = fields.rfind(')');
    return afterName != std::string::npos && fields.compare(afterName, 3, ") Z") != 0;
}

TEST_F(ProgramLineTest, HostileNumbersAreRefusedAndNothingRuns)
{
    start(QStringLiteral("--call %N"));
    // Shell metacharacters, a newline, a word that looks like an option and quotes. Each must be
    // refused with a reply reported at once, checked straight after dial without waiting.
    const char* hostile[] = {"; rm -rf ~",    "$(id)",  "`id`", "555\nid",
                             "555 0100 & id", "--help", "0|id", "'1'"};
    for (const char* number : hostile) {
        // Cleared per number, so each expectation sees only that number's reply.
        reported->events.clear();
        line->dial(number);
        EXPECT_EQ(events(), QStringList{replyEvent(LINEERR_INVALADDRESS)}) << number;
    }
    // Gives a wrongly started program time to write its record before the check that none exists.
    QTest::qWait(200);
    EXPECT_FALSE(recorded());
}

TEST_F(ProgramLineTest, TheNumberFillsEachArgumentAfterSplitting)
{
    start(QStringLiteral("--call %N \"two words\" x%Ny --verbose"));
    // Spaces, brackets and dashes are dropped and the leading plus is kept, giving "+15550100".
    // The number also replaces %N inside a word, as in x%Ny, and the quoted pair stays one
    // argument.
    line->dial("+1 (555) 01-00");
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events(), (QStringList{replyEvent(0), stateEvent(LINECALLSTATE_CONNECTED)}));
    // The record can exist before its arguments are written, so this waits for at least one of
    // them.
    ASSERT_TRUE(waitFor([&] { return recorded() && !recordedArguments().empty(); }));
    EXPECT_EQ(recordedArguments(),
              (std::vector<std::string>{"--call", "+15550100", "two words", "x+15550100y", "--verbose"}));
    // appName is the program file's name without its folder.
    EXPECT_EQ(line->appName(), QStringLiteral("record-call.sh"));
}

TEST_F(ProgramLineTest, NoDescriptorOfOursReachesTheProgram)
{
    // A descriptor without close-on-exec, as a library might leave one.
    const int leaked = ::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), 57);
    ASSERT_EQ(leaked, 57);
    // Names the descriptor for the script to probe; the test expects "closed" in record.fd when
    // that descriptor is not open in the program.
    qputenv("ZVM97_LEAK_FD", "57");
    start();
    line->dial("1");
    // Two waits, because the file can appear before its text is complete.
    ASSERT_TRUE(waitFor([&] { return fileExists(record + ".fd"); }));
    ASSERT_TRUE(waitFor([&] { return readFile(record + ".fd") == "closed\n"; }));
    ::close(leaked);
}

TEST_F(ProgramLineTest, TheProgramsEndIsTheFarEndsHangUp)
{
    // In "exit" mode the program ends by itself, and the line reports that as a normal disconnect
    // from the far end.
    qputenv("ZVM97_MODE", "exit");
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events(), (QStringList{replyEvent(0), stateEvent(LINECALLSTATE_CONNECTED),
                                     stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL)}));
    // Even after the far end has hung up, hangUp still answers with kHungUp.
    line->hangUp();
    EXPECT_EQ(events().last(), kHungUp);
    // And the line takes the next call.
    line->dial("2");
    ASSERT_TRUE(waitForEvents(5));
    // Index 3 is kHungUp, so index 4 is the second dial's reply, which shows the line is free
    // again.
    EXPECT_EQ(events()[4], replyEvent(0));
}

TEST_F(ProgramLineTest, HangUpEndsTheProgram)
{
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(2));
    // Waiting for the record makes sure the program has started, so hangUp has a running program
    // to ask to end.
    ASSERT_TRUE(waitFor([&] { return recorded(); }));
    line->hangUp();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events().last(), kHungUp);
    EXPECT_EQ(readFile(record + ".end"), "terminated\n"); // asked politely first
}

TEST_F(ProgramLineTest, AProgramThatIgnoresTheRequestIsKilledAfterTheGracePeriod)
{
    // In "stubborn" mode the program ignores SIGTERM, so it can only end through SIGKILL once the
    // 300 ms grace period has run out.
    qputenv("ZVM97_MODE", "stubborn");
    start(QStringLiteral("%N"), 300ms);
    line->dial("1");
    ASSERT_TRUE(waitForEvents(2));
    ASSERT_TRUE(waitFor([&] { return fileExists(record + ".fd"); })); // its trap is set
    line->hangUp();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events().last(), kHungUp);
    // A program ended by SIGKILL never gets to write its .end file.
    EXPECT_FALSE(fileExists(record + ".end"));
}

// A wrapper script that starts the real call tool in the background: Hangup
// ends the tool too, whether it ends when asked or only when killed, and also
// when the wrapper has already left (the far end's hang-up, then the drop).
TEST_F(ProgramLineTest, HangUpEndsWhatTheProgramStarted)
{
    const std::string wrapper = dir.file("wrapper");
    // The background tool writes its pid through a temporary file and a rename, so the pid file
    // only ever appears complete. With "stubborn" the tool ignores TERM; with "leave" the wrapper
    // exits as soon as the pid file exists.
    writeFile(wrapper,
              "#!/bin/sh\n"
              "sh -c '[ \"$2\" = stubborn ] && trap \"\" TERM; echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\";"
              " while :; do sleep 0.05; done' tool \"$1\" \"$2\" &\n"
              "[ \"$3\" = leave ] && { while [ ! -e \"$1\" ]; do sleep 0.05; done; exit 0; }\n"
              "wait\n");
    // owner_all gives the owner read, write and execute, which is enough for the line to run the
    // script.
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    struct Case {
        const char* tool;    // "stubborn" ignores SIGTERM
        const char* wrapper; // "leave": ends once the tool runs; otherwise waits for it
    };
    // A tool that ends on SIGTERM, one that needs SIGKILL, and one whose wrapper has already
    // exited so that only the tool remains.
    const Case cases[] = {{"obedient", "wait"}, {"stubborn", "wait"}, {"stubborn", "leave"}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.tool) + "-" + c.wrapper;
        const std::string pidFile = dir.file(name + ".pid");
        // Each case builds its own line without the fixture's start(); the line goes out of scope
        // at the end of the iteration.
        ProgramLine wrapped(QString::fromStdString(wrapper),
                            {QString::fromStdString(pidFile), QString::fromLatin1(c.tool),
                             QString::fromLatin1(c.wrapper), QStringLiteral("%N")},
                            300ms);
        ASSERT_TRUE(wrapped.open());
        ProviderEvents seen(wrapped);
        wrapped.dial("1");
        ASSERT_TRUE(waitFor([&] { return fileExists(pidFile); })) << name;
        std::string pid = readFile(pidFile);
        // Strips the newline that echo wrote, so "4321\n" becomes "4321".
        pid.erase(pid.find_last_not_of('\n') + 1);
        ASSERT_TRUE(running(pid)) << name;
        // Once the wrapper has left, the line reports reply, connected and disconnected; hangUp is
        // called only after that third event.
        if (std::string(c.wrapper) == "leave") {
            ASSERT_TRUE(waitFor([&] { return seen.events.size() == 3; })) << name; // disconnected
        }
        wrapped.hangUp();
        EXPECT_TRUE(waitFor([&] { return seen.events.contains(kHungUp); })) << name;
        EXPECT_TRUE(waitFor([&] { return !running(pid); })) << name << ": the tool still runs";
        if (running(pid)) {
            ::kill(std::stoi(pid), SIGKILL); // leave nothing behind when the test fails
        }
    }
}

TEST_F(ProgramLineTest, ClosingTheLineEndsTheProgramWithoutReports)
{
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(2));
    // record.fd appears once the program is set up, as the stubborn case notes, so close has a
    // running program to end.
    ASSERT_TRUE(waitFor([&] { return fileExists(record + ".fd"); }));
    line->close();
    // The .end file shows the program was asked to end even though the line was closed rather than
    // hung up.
    EXPECT_TRUE(waitFor([&] { return fileExists(record + ".end"); }));
    // A short pause lets any late report arrive; the count must stay at the reply and the
    // connected state.
    QTest::qWait(50);
    EXPECT_EQ(events().size(), 2);
}

TEST_F(ProgramLineTest, TheLineOpensOnlyForAProgramThatCanRun)
{
    writeFile(dir.file("plain"), "#!/bin/sh\n");
    // open checks the program before any call. A file without execute permission, a missing file,
    // an empty name and an unknown bare name all fail, while a bare name is looked up on the PATH.
    EXPECT_FALSE(ProgramLine(QString::fromStdString(dir.file("plain")), {}).open()); // not executable
    EXPECT_FALSE(ProgramLine(QString::fromStdString(dir.file("missing")), {}).open());
    EXPECT_FALSE(ProgramLine(QString(), {}).open());
    EXPECT_FALSE(ProgramLine(QStringLiteral("zvm97-no-such-program"), {}).open());
    EXPECT_TRUE(ProgramLine(QStringLiteral("sh"), {}).open()); // found on the PATH
}

} // namespace
