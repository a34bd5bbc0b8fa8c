// The settings store: the REGEDIT4 file behind the registry accessor.
#include "settings/Registry.h"
#include "LockHolder.h"
#include "NonRegularFiles.h"
#include "ReplaceFaultLoop.h"
#include "ScopedEnvironment.h"
#include "SettingsText.h"
#include "TempDir.h"
#include "settings/RegistryFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using settings::Registry;
using settings::RegistryError;
using settings::RegistryRoot;
using settings::regstore::Fault;

namespace {

// What `read` gives, or the message of the registry error it raises.
std::string outcome(const std::function<std::string()>& read)
{
    // The lambda's text is returned as it is; only a RegistryError is turned into its message, so
    // any other exception still escapes and fails the test.
    try {
        return read();
    } catch (const RegistryError& error) {
        return error.what();
    }
}

// Gives the C library's message for an errno value, which is the wording the registry's detail
// lines are expected to end with, e.g. for ENOTDIR or EACCES.
std::string systemText(int code)
{
    return std::strerror(code);
}

// The settings-file fault behind the registry error `action` raises.
std::optional<Fault> faultOf(const std::function<void()>& action)
{
    // Gives a fault only when a RegistryError is raised and carries a cause; no exception, or an
    // error without a cause, both give nullopt, so a comparison with any Fault then fails.
    try {
        action();
    } catch (const RegistryError& error) {
        return error.cause() ? std::optional<Fault>(error.cause()->fault) : std::nullopt;
    }
    return std::nullopt;
}

// A user other than the one running the tests, who owns none of their files.
constexpr uid_t kOtherUser = 4242;

// Key and value of the program, as regedit exports them.
const std::string kProgramKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0";

// Fixture giving each test a fresh temporary folder and the name of a settings file in it; the
// file itself is not created here.
class RegistryTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from `dir`, so `dir` must stay declared above it, because members are built in
    // declaration order.
    std::string store = dir.file("registry.reg");

    // An accessor on the test's file with the program's key open.
    std::unique_ptr<Registry> openProgramKey()
    {
        auto registry = std::make_unique<Registry>(store);
        registry->setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
        // With create set to true, the key and every missing parent are written into the file when
        // not yet there; a failed EXPECT is recorded, but the accessor is still handed back.
        EXPECT_TRUE(registry->OpenKey("SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0", true));
        return registry;
    }

    // Files of the folder other than the store itself (temporary files, the lock).
    std::vector<std::string> otherFiles() const
    {
        std::vector<std::string> names;
        // Lists the folder after a write, so a test can check that no temporary file outlives the
        // replacement of the store; the store and its lock are skipped by name.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "registry.reg" && name != "registry.reg.lock") {
                names.push_back(name);
            }
        }
        return names;
    }
};

} // namespace

TEST_F(RegistryTest, CreatingAKeyInAMissingFileWritesEveryLevelInRegeditsForm)
{
    // The folders above the file do not exist yet, so creating a key must make them as well as the
    // file.
    Registry registry(dir.file("sub/folder/registry.reg"));
    registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    registry.CreateKey("SOFTWARE\\A\\B");
    // Every level of the path gets its own section under the REGEDIT4 header, and each section is
    // followed by a blank line.
    EXPECT_EQ(readFile(dir.file("sub/folder/registry.reg")),
              regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE]", "",
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]", ""}));

    // An existing key is left as it is, and so is the file.
    const std::string before = readFile(dir.file("sub/folder/registry.reg"));
    // Both calls name keys already present, one spelt in another case and one with a leading
    // separator, so neither may change a byte.
    registry.CreateKey("software\\a\\b");
    registry.CreateKey("\\SOFTWARE\\A");
    EXPECT_EQ(readFile(dir.file("sub/folder/registry.reg")), before);

    // A new key goes with its parent, as regedit lists keys.
    registry.CreateKey("SOFTWARE\\A\\C");
    // A second accessor on the same file, on another root, sees the sections the first one wrote
    // and adds its own after them; the A\C section made just before sits after A\B, beside its
    // parent.
    Registry other(dir.file("sub/folder/registry.reg"));
    other.setRootKey(RegistryRoot::HKEY_USERS);
    other.CreateKey(".DEFAULT\\X");
    EXPECT_EQ(
        readFile(dir.file("sub/folder/registry.reg")),
        regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE]", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]",
                 "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\C]", "",
                 "[HKEY_USERS\\.DEFAULT]", "", "[HKEY_USERS\\.DEFAULT\\X]", ""}));
}

TEST_F(RegistryTest, ValuesAreWrittenInRegeditsFormAndReadBack)
{
    auto registry = openProgramKey();
    // 42 is 0x2a, and -8 is 0xfffffff8 taken as an unsigned 32-bit value, which is how the dword
    // lines below spell them.
    registry->WriteInteger("Language", 42);
    registry->WriteInteger("ScreenPosX", -8);
    registry->WriteString("DefCity", QString::fromUtf8("Montréal \"Vieux\" \\ Port"));
    // An empty name is the key's default value, which the file writes as @.
    registry->WriteString("", "default");
    EXPECT_EQ(
        readFile(store),
        regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE]", "",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares]", "",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97]", "",
                 "[" + kProgramKey + "]", "\"Language\"=dword:0000002a", "\"ScreenPosX\"=dword:fffffff8",
                 "\"DefCity\"=\"Montr\xe9"
                 "al \\\"Vieux\\\" \\\\ Port\"",
                 "@=\"default\"", ""}))
        << "Windows-1252 text, escapes for \\ and \"";

    // A separate accessor reads the file anew, so what is checked is what was stored, not what the
    // first accessor holds.
    Registry fresh(store);
    fresh.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    // The path is given with a leading separator and in other cases; CurrentPath keeps the
    // caller's spelling, without the separator.
    ASSERT_TRUE(fresh.OpenKey("\\SOFTWARE\\zembrin softwares\\ZEMBRIN VELMARINDO 97\\V1.0", false));
    EXPECT_EQ(fresh.CurrentPath(), "SOFTWARE\\zembrin softwares\\ZEMBRIN VELMARINDO 97\\V1.0");
    EXPECT_EQ(fresh.ReadInteger("language"), 42) << "names are compared without regard to case";
    EXPECT_EQ(fresh.ReadInteger("ScreenPosX"), -8);
    EXPECT_EQ(fresh.ReadString("DefCity"), QString::fromUtf8("Montréal \"Vieux\" \\ Port"));
    EXPECT_EQ(fresh.ReadString(""), "default");

    // Rewriting a value replaces it where it stands.
    registry->WriteInteger("LANGUAGE", 1);
    // The write through the first accessor changed both the name's spelling and the number;
    // `fresh` sees the new number without being reopened, so each read goes back to the file.
    EXPECT_EQ(fresh.ReadInteger("Language"), 1);
    // The rewritten line keeps its place just before ScreenPosX, and the file's lines end in CR
    // LF.
    EXPECT_NE(readFile(store).find("\"LANGUAGE\"=dword:00000001\r\n\"ScreenPosX\""), std::string::npos);
}

TEST_F(RegistryTest, ATextWithALineBreakIsStoredAsHexAndATextIsCutAtAZero)
{
    auto registry = openProgramKey();
    // The CR LF inside the text makes it unfit for a quoted string, and its length makes the hex
    // bytes run over several lines of the file.
    const QString twoLines = QString::fromUtf8("première ligne\r\nseconde ligne, assez longue pour "
                                               "que les octets passent sur plusieurs lignes du fichier");
    registry->WriteString("Remark", twoLines);
    // A zero character in the middle: only the part before it is kept.
    registry->WriteString("Cut", QStringLiteral("before") + QChar(0) + QStringLiteral("after"));
    const std::string file = readFile(store);
    // A hex(1) value holds the text's bytes in the code page, separated by commas.
    EXPECT_NE(file.find("\"Remark\"=hex(1):70,72,65,6d,69,e8,"), std::string::npos) << file;
    // A continued line ends in a comma and a backslash, and the next one starts with two spaces.
    EXPECT_NE(file.find(",\\\r\n  "), std::string::npos) << "long data goes on over the next line";
    // Walks the file line by line on CR LF and checks that no line is longer than 80 characters.
    for (std::size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 80u) << file.substr(start, end - start);
    }

    Registry fresh(store);
    fresh.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    // mid(19) drops the 19 characters of HKEY_LOCAL_MACHINE and its separator, leaving the path
    // below the root.
    ASSERT_TRUE(fresh.OpenKey(QString::fromStdString(kProgramKey).mid(19), false));
    EXPECT_EQ(fresh.ReadString("Remark"), twoLines);
    EXPECT_EQ(fresh.ReadString("Cut"), "before");
}

TEST_F(RegistryTest, ValuesOfOtherTypesAndCommentsAreKeptByteForByte)
{
    // A file in regedit's layout, with a comment, another program's key, several hex types, a
    // continued hex line and an upper-case HEX(b); none of it may change when other values are
    // written.
    const std::string original = regFile({
        "REGEDIT4",
        "; kept as it stands",
        "",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\0]",
        "\"Name\"=\"Modem\"",
        "",
        "[" + kProgramKey + "]",
        "\"Language\"=dword:00000001",
        "\"DefCity\"=\"Qu\xe9"
        "bec\"",
        "\"Blob\"=hex:01,02,ff",
        "; a remark between values",
        "\"Path\"=hex(2):25,41,25,00",
        "\"Multi\"=hex(7):41,00,42,00,\\",
        "  00",
        "\"Odd\"=HEX(b):00,01,02,03,04,05,06,07",
        "",
    });
    writeFile(store, original);
    // Parsing and serialising alone must give back the same bytes, even before the accessor is
    // used.
    EXPECT_EQ(settings::regedit4::serialise(settings::regedit4::parse(original).document), original)
        << "a file in regedit's own layout reads and writes back unchanged";

    auto registry = openProgramKey();
    // The key exists already, so opening it with create set must not rewrite the file.
    EXPECT_EQ(readFile(store), original) << "opening an existing key writes nothing";
    EXPECT_EQ(registry->ReadString("DefCity"), QString::fromUtf8("Québec"));
    // ReadString accepts an expandable-string value, stored as hex(2), as well as a quoted one.
    EXPECT_EQ(registry->ReadString("Path"), "%A%") << "an expandable string reads as text";

    registry->WriteString("DefCity", QString::fromUtf8("Trois-Rivières"));
    registry->WriteInteger("ScreenPosY", 300);
    // The expected file is the original with exactly two edits; every other byte must stay as it
    // was.
    std::string expected = original;
    const std::string oldCity = "\"DefCity\"=\"Qu\xe9"
                                "bec\"";
    // The changed value keeps its place among the others.
    expected.replace(expected.find(oldCity), oldCity.size(), "\"DefCity\"=\"Trois-Rivi\xe8res\"");
    // The program's key is the last section, so its new value goes just before the file's final CR
    // LF, keeping the blank line last; 300 is 0x12c.
    expected.insert(expected.size() - 2, "\"ScreenPosY\"=dword:0000012c\r\n");
    EXPECT_EQ(readFile(store), expected);
    EXPECT_TRUE(otherFiles().empty()) << "no temporary file is left behind";
}

TEST_F(RegistryTest, TypedReadsFailWithTheRegistrysTexts)
{
    writeFile(store, regFile({
                         "REGEDIT4",
                         "",
                         "[" + kProgramKey + "]",
                         "\"Number\"=dword:00000007",
                         "\"Short\"=\"ab\"",
                         "\"Long\"=\"abcd\"",
                         "\"Blob\"=hex:01,02",
                         "\"BigBlob\"=hex:01,02,03,04,05",
                         "\"Empty\"=hex:",
                         "\"Dword\"=hex(4):05,01,00,00",
                         "",
                     }));
    auto registry = openProgramKey();
    // One row per stored value, giving what ReadInteger and what ReadString each return: the
    // number or text on success, or else the RegistryError's message.
    struct Case {
        const char* name;
        const char* integer; // the number, or the error text
        const char* text;    // the text, or the error text
    };
    // Dword reads as 261 because the hex(4) bytes 05,01,00,00 are little-endian 0x105. The
    // two-character text, the two-byte and empty blobs are refused as integers for their type, and
    // the four-character text and five-byte blob with 'Failed to get data'. An empty blob and a
    // missing value both read as empty text.
    const Case cases[] = {
        {"Number", "7", "Invalid data type for 'Number'"},
        {"Short", "Invalid data type for 'Short'", "ab"},
        {"Long", "Failed to get data for 'Long'", "abcd"},
        {"Blob", "Invalid data type for 'Blob'", "Invalid data type for 'Blob'"},
        {"BigBlob", "Failed to get data for 'BigBlob'", "Invalid data type for 'BigBlob'"},
        {"Empty", "Invalid data type for 'Empty'", ""},
        {"Dword", "261", "Invalid data type for 'Dword'"},
        {"Missing", "Failed to get data for 'Missing'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row but Missing names a stored value, whatever its type.
        EXPECT_EQ(registry->ValueExists(c.name), std::string(c.name) != "Missing");
        // `outcome` turns a thrown error into its text, so a success and a failure are compared
        // against the same column.
        EXPECT_EQ(outcome([&] { return std::to_string(registry->ReadInteger(c.name)); }), c.integer);
        EXPECT_EQ(outcome([&] { return registry->ReadString(c.name).toStdString(); }), c.text);
    }

    // Without a current key nothing is there to read or write.
    registry->CloseKey();
    // With the key closed, ValueExists and ReadString quietly give false and an empty text, while
    // ReadInteger and both writes raise.
    EXPECT_FALSE(registry->ValueExists("Number"));
    EXPECT_EQ(registry->ReadString("Short"), "");
    EXPECT_EQ(registryErrorOf([&] { registry->ReadInteger("Number"); }), "Failed to get data for 'Number'");
    EXPECT_EQ(registryErrorOf([&] { registry->WriteInteger("Number", 1); }),
              "Failed to set data for 'Number'");
    EXPECT_EQ(registryErrorOf([&] { registry->WriteString("Short", "x"); }),
              "Failed to set data for 'Short'");
}

TEST_F(RegistryTest, KeysThatCannotBeMadeOrOpened)
{
    // HKEY_CURRENT_USER, so that the keys made here are later shown to be absent under another
    // root.
    Registry registry(store);
    registry.setRootKey(RegistryRoot::HKEY_CURRENT_USER);
    // Opening without create, on a file that does not exist, fails and creates nothing.
    EXPECT_FALSE(registry.OpenKey("SOFTWARE\\Nowhere", false));
    EXPECT_FALSE(registry.hasCurrentKey());
    EXPECT_FALSE(fileExists(store)) << "looking writes nothing";
    // An empty level between two separators is refused, and the message repeats the path as it was
    // given.
    EXPECT_EQ(registryErrorOf([&] { registry.CreateKey("SOFTWARE\\\\Double"); }),
              "Failed to create key SOFTWARE\\\\Double");
    // A name the code page cannot hold is refused; the message shows the path without its leading
    // separator.
    EXPECT_EQ(registryErrorOf([&] { registry.CreateKey(QString::fromUtf8("\\SOFTWARE\\Łódź")); }),
              "Failed to create key SOFTWARE\\Łódź");
    // A trailing separator leaves an empty last level, so the key is not opened even with create.
    EXPECT_FALSE(registry.OpenKey("SOFTWARE\\", true));

    // A relative path is taken below the open key; a different root closes it.
    ASSERT_TRUE(registry.OpenKey("SOFTWARE", true));
    // A path without a leading separator is joined to the open key, giving
    // SOFTWARE\Telephony\Lines.
    ASSERT_TRUE(registry.OpenKey("Telephony\\Lines", true));
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\Telephony\\Lines");
    // Changing the root drops the current key; the key just made under HKEY_CURRENT_USER is then
    // not found under HKEY_LOCAL_MACHINE.
    registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.hasCurrentKey());
    EXPECT_FALSE(registry.OpenKey("SOFTWARE\\Telephony", false)) << "the key is under another root";

    // A key known only from a key below it exists, as in a file regedit imports.
    writeFile(store, regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\0]",
                              "\"Name\"=\"Modem\"", ""}));
    // Only the deepest section is in the file, yet both its parent and the section itself open
    // without create.
    EXPECT_TRUE(registry.OpenKey("SOFTWARE\\Telephony", false));
    EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\Telephony\\Lines\\0", false));
    EXPECT_EQ(registry.ReadString("Name"), "Modem");
}

TEST_F(RegistryTest, ATextTheCodePageCannotHoldIsRefusedAndNothingWritten)
{
    auto registry = openProgramKey();
    registry->WriteString("DefCity", "Paris");
    const std::string before = readFile(store);
    const std::string error =
        registryErrorOf([&] { registry->WriteString("DefCity", QString::fromUtf8("Łódź")); });
    // Only the first line of the message is fixed; the rest explains the cause and must name the
    // code page.
    EXPECT_EQ(error.substr(0, error.find('\n')), "Failed to set data for 'DefCity'");
    EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
    // The refused write leaves the earlier file byte for byte.
    EXPECT_EQ(readFile(store), before);
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndNeverRewritten)
{
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"another format", std::string("\xff\xfeW\0i\0n\0", 8), 1},
        {"a stray line", regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "Language=1", ""}), 4},
        {"a bad number", regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"Language\"=dword:1x", ""}), 4},
        {"an open quote", regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"DefCity\"=\"Paris", ""}), 4},
        {"a value before any key", regFile({"REGEDIT4", "\"Language\"=dword:00000001", ""}), 2},
        {"a key deletion", regFile({"REGEDIT4", "", "[-" + kProgramKey + "]", ""}), 3},
        {"bad hex", regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"B\"=hex:01,,02", ""}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(store, c.bytes);
        Registry registry(store);
        registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
        const std::string where = store + ", line " + std::to_string(c.line) + ": ";

        // A change (creating a key) and a plain open must both fail and report the place, and
        // neither may rewrite the file.
        std::string error = registryErrorOf([&] { registry.CreateKey("SOFTWARE\\X"); });
        EXPECT_EQ(error.substr(0, error.find('\n')), "Failed to create key SOFTWARE\\X");
        EXPECT_NE(error.find("\n" + where), std::string::npos) << error;
        error = registryErrorOf([&] { registry.OpenKey("SOFTWARE\\X", false); });
        EXPECT_EQ(error.substr(0, error.find('\n')), "Failed to open key SOFTWARE\\X");
        EXPECT_NE(error.find("\n" + where), std::string::npos) << error;
        EXPECT_EQ(readFile(store), c.bytes) << "the file is left exactly as it was";
    }

    // Damage that appears while a key is open is reported by every access.
    writeFile(store, regFile({"REGEDIT4", "", "[" + kProgramKey + "]", ""}));
    auto registry = openProgramKey();
    // The file is damaged behind the open accessor; each later access rereads it and reports the
    // damage rather than using what it read before.
    writeFile(store, "REGEDIT4\r\nnonsense\r\n");
    EXPECT_NE(registryErrorOf([&] {
                  registry->ValueExists("Language");
              }).find("Failed to get data for 'Language'\n"),
              std::string::npos);
    EXPECT_NE(registryErrorOf([&] { registry->ReadString("DefCity"); }).find("line 2"), std::string::npos);
    EXPECT_NE(registryErrorOf([&] {
                  registry->WriteInteger("Language", 1);
              }).find("Failed to set data for 'Language'\n"),
              std::string::npos);
    // Even the refused write leaves the damaged bytes exactly as they were.
    EXPECT_EQ(readFile(store), "REGEDIT4\r\nnonsense\r\n");
    EXPECT_TRUE(otherFiles().empty());
}

TEST_F(RegistryTest, AFileThatCannotBeReadOrWrittenIsReportedInTheSystemsWords)
{
    // A link to itself: the system refuses to open it, also for root.
    std::filesystem::create_symlink(store, store);
    Registry unreadable(store);
    // Opening the self-link fails with ELOOP, and the detail line quotes the path and the system's
    // text.
    EXPECT_EQ(registryErrorOf([&] { unreadable.CreateKey("SOFTWARE"); }),
              "Failed to create key SOFTWARE\nCannot read " + store + ": " + systemText(ELOOP));

    // A file where the folder should be.
    writeFile(dir.file("plain"), "");
    // A regular file named plain stands where the store's folder must be made, so making the
    // folder fails with ENOTDIR.
    Registry unwritable(dir.file("plain/registry.reg"));
    const std::string error = registryErrorOf([&] { unwritable.CreateKey("SOFTWARE"); });
    EXPECT_EQ(error, "Failed to create key SOFTWARE\nCannot create the folder " + dir.file("plain") + ": " +
                         systemText(ENOTDIR));
}

TEST_F(RegistryTest, AReadOnlyFileIsReadButNeverRewritten)
{
    auto registry = openProgramKey();
    registry->WriteInteger("Language", 1);
    // Mode 0444 leaves the file readable by all and writable by none.
    ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
    const std::string before = readFile(store);
    EXPECT_EQ(registry->ReadInteger("Language"), 1);
    // The refused write reports EACCES for the store itself, and no temporary file is left.
    EXPECT_EQ(registryErrorOf([&] { registry->WriteInteger("Language", 0); }),
              "Failed to set data for 'Language'\nCannot write " + store + ": " + systemText(EACCES));
    EXPECT_EQ(readFile(store), before);
    EXPECT_TRUE(otherFiles().empty());
}

TEST_F(RegistryTest, AWriteKeepsTheFilesModeAndALinkToIt)
{
    auto registry = openProgramKey();
    // Mode 0640 is set before the store is moved to real.reg and a link is put at the store's
    // name.
    ASSERT_EQ(::chmod(store.c_str(), 0640), 0);
    const std::string real = dir.file("real.reg");
    std::filesystem::rename(store, real);
    std::filesystem::create_symlink(real, store);

    // The write must reach real.reg through the link, leave the link a link, and keep the target's
    // mode.
    registry->WriteInteger("Language", 1);
    EXPECT_TRUE(std::filesystem::is_symlink(store));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_NE(readFile(real).find("\"Language\"=dword:00000001"), std::string::npos);
}

TEST_F(RegistryTest, TwoProgramsWritingAtOnceKeepEachOthersValues)
{
    // Made before forking, so the key is already in the file when both children start.
    openProgramKey();
    constexpr int kValues = 60;
    // The children block on the read end until every write end is closed: their own copies at
    // once, and the parent's after both forks. The read then returns 0 and both start together.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    // Each forked child is a separate program with its own accessor, so the two contend through
    // the file and its lock, not through shared memory.
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            ::close(go[1]);
            char byte;
            // Zero means the pipe has ended; a byte or an error means a wrong start, so the child
            // exits with 3.
            if (::read(go[0], &byte, 1) != 0) { // both start when the pipe closes
                ::_exit(3);
            }
            try {
                auto registry = openProgramKey();
                // Each waits as long as the other takes, however slow the
                // machine: what is tested is that no value is lost.
                registry->setLockWait(std::chrono::minutes(5));
                for (int i = 0; i < kValues; ++i) {
                    // Each child writes 60 names of its own (0-0 to 0-59, 1-0 to 1-59), so a write
                    // built on a stale copy of the file would show up as a missing name at the
                    // end.
                    registry->WriteInteger(QStringLiteral("%1-%2").arg(child).arg(i), i);
                }
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    // A child exits with 2 when a registry call threw and with 3 on a wrong start; only 0 passes.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // A new accessor reads the final file, which must hold all 120 values with their numbers.
    auto registry = openProgramKey();
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kValues; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(child).arg(i);
            ASSERT_TRUE(registry->ValueExists(name)) << name.toStdString();
            EXPECT_EQ(registry->ReadInteger(name), i);
        }
    }
    EXPECT_TRUE(otherFiles().empty());
}

TEST_F(RegistryTest, ABatchOfValuesIsStoredWholeOrNotAtAll)
{
    auto registry = openProgramKey();
    registry->WriteString("DefCity", "Paris");
    registry->WriteInteger("Language", 1);
    const std::string before = readFile(store);
    using settings::RegistryValue;

    // One value the code page cannot hold, late in the batch: none is stored.
    EXPECT_EQ(registryErrorOf([&] {
                  // The third value fails the code-page check, so the whole batch raises with that
                  // value's name, and the first two are not stored either.
                  registry->WriteValues({RegistryValue{"Language", 0}, RegistryValue{"DefCity", "Lyon"},
                                         RegistryValue{"DefCountry", QString::fromUtf8("Łódź")}});
              }),
              std::string("Failed to set data for 'DefCountry'\nThe text holds characters that the settings "
                          "file's code page, Windows-1252, cannot store."));
    EXPECT_EQ(readFile(store), before);

    // The whole batch in one replacement of the file; a value to be stored
    // only where none is yet leaves one that is there as it stands.
    struct stat old {};
    // The inode before the batch, to tell a replaced file from one left untouched.
    ASSERT_EQ(::stat(store.c_str(), &old), 0);
    // DefCity already holds Paris and so keeps it, while DefState has no value yet and gets Rhône.
    registry->WriteValues({RegistryValue{"Language", 0}, RegistryValue{"DefCity", "Lyon", true},
                           RegistryValue{"DefState", "Rh\xc3\xb4ne", true}, RegistryValue{"ScreenPosX", 12}});
    EXPECT_EQ(registry->ReadInteger("Language"), 0);
    EXPECT_EQ(registry->ReadString("DefCity"), "Paris");
    EXPECT_EQ(registry->ReadString("DefState"), QString::fromUtf8("Rhône"));
    EXPECT_EQ(registry->ReadInteger("ScreenPosX"), 12);
    EXPECT_TRUE(otherFiles().empty());

    // A batch that changes nothing leaves the file untouched.
    struct stat replaced {};
    ASSERT_EQ(::stat(store.c_str(), &replaced), 0);
    // A different inode shows that the file was replaced, not rewritten in place.
    EXPECT_NE(replaced.st_ino, old.st_ino);
    // Language already holds 0 and DefCity is present, so nothing changes, and the file keeps its
    // inode.
    registry->WriteValues({RegistryValue{"Language", 0}, RegistryValue{"DefCity", "Nice", true}});
    struct stat same {};
    ASSERT_EQ(::stat(store.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, replaced.st_ino);
}

TEST_F(RegistryTest, ANameThatIsNotARegularFileIsRefusedUnreadAndLeftAsItIs)
{
    // Each kind is made at the store's name in a folder of its own; a kind this machine cannot
    // make is skipped with a note.
    for (const nonregular::Case& c : nonregular::allKinds()) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string path = folder.file("registry.reg");
        if (!nonregular::make(c.kind, path)) {
            std::cout << "skipped: this machine does not let the test make a " << c.name << "\n";
            continue;
        }
        struct stat before {};
        // lstat describes the name itself, so a link is compared as a link and not as what it
        // points at.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        Registry registry(path);
        registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
        // A FIFO is never waited on, a device never read without end.
        EXPECT_EQ(registryErrorOf([&] { registry.CreateKey("SOFTWARE"); }),
                  "Failed to create key SOFTWARE\nCannot read " + path + ": it is not a regular file");
        // Opening without create is refused in the same way, with the fault NotRegular.
        EXPECT_EQ(faultOf([&] { registry.OpenKey("SOFTWARE", false); }), Fault::NotRegular);
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "left as it is";
        // The refusal comes before any lock is taken, so no lock file appears.
        EXPECT_FALSE(fileExists(path + ".lock")) << "nothing was to be written";
    }
}

TEST_F(RegistryTest, AFileLargerThanASettingsFileMayBeIsRefusedUnread)
{
    // Starts as a small valid file, which truncate then stretches to one byte past kLargestFile.
    writeFile(store, regFile({"REGEDIT4", "", "[" + kProgramKey + "]", ""}));
    ASSERT_EQ(::truncate(store.c_str(), settings::regstore::kLargestFile + 1), 0); // sparse: no disk used
    Registry registry(store);
    registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    // Even an open of a key the file already holds fails, because the file is not read; the
    // message gives the exact size.
    EXPECT_EQ(registryErrorOf([&] { registry.OpenKey(QString::fromStdString(kProgramKey).mid(19), true); }),
              "Failed to open key SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0\nCannot read " +
                  store + ": it is too large for a settings file (" +
                  std::to_string(settings::regstore::kLargestFile + 1) + " bytes; at most 32 MB).");
    struct stat st {};
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, settings::regstore::kLargestFile + 1) << "never rewritten";
}

TEST_F(RegistryTest, AChangeWaitsForALockHeldByAnotherProgramOnlySoLong)
{
    auto registry = openProgramKey();
    registry->WriteInteger("Language", 1);
    const std::string before = readFile(store);
    // Holds a flock on the store's lock file, as another program would while writing.
    LockHolder otherProgram(store + ".lock", LockHolder::Kind::Flock);
    ASSERT_TRUE(otherProgram.holding());

    // After 100 ms of waiting, the write gives up with the in-use message, and the next one with
    // the fault InUse.
    registry->setLockWait(std::chrono::milliseconds(100));
    EXPECT_EQ(registryErrorOf([&] { registry->WriteInteger("Language", 0); }),
              "Failed to set data for 'Language'\nThe settings file " + store +
                  " is in use by another program; try again when it has finished.");
    EXPECT_EQ(faultOf([&] { registry->WriteString("DefCity", "Lyon"); }), Fault::InUse);
    EXPECT_EQ(readFile(store), before);
    // Reading takes no lock.
    EXPECT_EQ(registry->ReadInteger("Language"), 1);
    // A second accessor opens the existing key with create set; this writes nothing and so
    // succeeds while the lock is held.
    Registry reader(store);
    reader.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reader.OpenKey(QString::fromStdString(kProgramKey).mid(19), true))
        << "the key is there already";
    EXPECT_EQ(reader.ReadInteger("Language"), 1);

    // A lock let go of during the wait is taken.
    registry->setLockWait(std::chrono::seconds(30));
    // Releases the lock 200 ms into a wait of up to 30 s, so the write must first wait and then
    // succeed.
    std::thread releasing([&otherProgram] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        otherProgram.release();
    });
    registry->WriteInteger("Language", 0);
    releasing.join();
    // The reader sees the new value, so the write went through after the release.
    EXPECT_EQ(reader.ReadInteger("Language"), 0);
}

TEST_F(RegistryTest, WithoutALockFileTheFileIsReadAndOnlyAChangeIsRefused)
{
    struct Case {
        const char* what;
        std::function<bool()> prevent; // false where this machine cannot set it up
        int code;
    };
    const std::string lockFile = store + ".lock";
    // Two ways the lock file cannot be created: a folder at its name gives EISDIR, and a folder
    // without write permission gives EACCES.
    const Case cases[] = {
        {"a folder in the lock file's place", [&] { return ::mkdir(lockFile.c_str(), 0700) == 0; }, EISDIR},
        {"a read-only folder",
         [&] {
             // Root writes into any folder.
             return ::geteuid() != 0 && ::chmod(dir.path().c_str(), 0555) == 0;
         },
         EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is written before the case blocks the folder, because a read-only folder
        // refuses a new file.
        writeFile(store,
                  regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"Language\"=dword:00000001", ""}));
        if (!c.prevent()) {
            std::cout << "skipped: " << c.what << " cannot be set up here (root writes into any folder)\n";
            continue;
        }
        {
            // Scoped so that the accessor is gone before the folder's mode is restored and the
            // lock's place is cleared.
            auto registry = openProgramKey();
            EXPECT_EQ(registry->ReadInteger("Language"), 1);
            EXPECT_EQ(registryErrorOf([&] { registry->WriteInteger("Language", 0); }),
                      "Failed to set data for 'Language'\nCannot create the lock file " + lockFile + ": " +
                          systemText(c.code));
            // The refused change leaves the value that was read.
            EXPECT_EQ(registry->ReadInteger("Language"), 1);
        }
        ::chmod(dir.path().c_str(), 0700);
        // Removes the folder that the first case put at the lock's name; the chmod just before
        // gives the folder back its write permission for the next case and for the temporary
        // folder's removal.
        std::filesystem::remove(lockFile);
    }
}

TEST_F(RegistryTest, ThroughALinkOnlyTheUsersOwnFileIsReplacedAndTheLockStaysBesideTheLink)
{
    const std::string original =
        regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"Language\"=dword:00000001", ""});
    TempDir elsewhere;
    struct Case {
        const char* what;
        bool link;
        uid_t owner;
        gid_t group;
        const char* error; // empty when the write goes through
    };
    // The running user's own ids; kOtherUser is used as both a uid and a gid that no file of the
    // test has.
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    // Each row says whether the store is a link to a target in another folder, gives the target's
    // owner and group, and gives the reason a write is refused. A link to the user's own file is
    // written through even when its group is another.
    const Case cases[] = {
        {"a link to the user's own file", true, user, group, ""},
        {"a link to the user's own file of another group", true, user, kOtherUser, ""},
        {"a link to another user's file", true, kOtherUser, kOtherUser,
         "it is a link to TARGET, which belongs to another user"},
        {"another user's file", false, kOtherUser, kOtherUser, "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no store and no lock; remove does nothing when they are absent.
        std::filesystem::remove(store);
        std::filesystem::remove(store + ".lock");
        const std::string target = c.link ? elsewhere.file("target.reg") : store;
        writeFile(target, original);
        ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
        // Giving a file to another user or group needs privileges; without them the case is
        // skipped.
        if (::chown(target.c_str(), c.owner, c.group) != 0) {
            std::cout << "skipped: " << c.what << " needs root to give a file to another user or group\n";
            continue;
        }
        if (c.link) {
            std::filesystem::create_symlink(target, store);
        }
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        auto registry = openProgramKey();
        // Reading does not depend on who owns the file.
        EXPECT_EQ(registry->ReadInteger("Language"), 1) << "read whoever owns it";
        std::string error = registryErrorOf([&] { registry->WriteInteger("Language", 0); });
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        // A non-empty reason means the write must be refused with it, and the target must stay
        // untouched.
        if (*c.error) {
            std::string expected = std::string("Failed to set data for 'Language'\nCannot write ") + store +
                                   ": " + c.error + ", and is left as it is.";
            // 6 is the length of TARGET, which is replaced by the link's target path.
            if (const std::size_t at = expected.find("TARGET"); at != std::string::npos) {
                expected.replace(at, 6, target);
            }
            EXPECT_EQ(error, expected);
            // The same refusal carries the fault OtherOwner.
            EXPECT_EQ(faultOf([&] { registry->WriteInteger("Language", 0); }), Fault::OtherOwner);
            EXPECT_EQ(readFile(target), original);
            // The same inode shows that the target was neither replaced nor rewritten.
            EXPECT_EQ(after.st_ino, before.st_ino) << "the very same file";
        } else {
            EXPECT_EQ(error, "");
            EXPECT_NE(readFile(target).find("\"Language\"=dword:00000000"), std::string::npos);
        }
        // Owner, group and mode of the target must stay as they were in every case, whether
        // written or not.
        EXPECT_EQ(after.st_uid, before.st_uid) << "no file changes hands";
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(std::filesystem::is_symlink(store), c.link);
        // Any lock is taken beside the store's name, never in the folder of the link's target.
        EXPECT_FALSE(fileExists(elsewhere.file("target.reg.lock"))) << "never a lock beside a link's target";
        std::filesystem::remove(target);
    }
}

TEST_F(RegistryTest, ALinkToNothingIsReplacedItselfAndNothingIsMadeAtItsTarget)
{
    TempDir elsewhere;
    const std::string target = elsewhere.file("planted.reg");
    // The store is a link to a file that does not exist.
    std::filesystem::create_symlink(target, store);
    auto registry = openProgramKey();
    registry->WriteInteger("Language", 1);
    // The write replaces the dangling link with a regular file at the store's name.
    EXPECT_FALSE(std::filesystem::is_symlink(store));
    EXPECT_NE(readFile(store).find("\"Language\"=dword:00000001"), std::string::npos);
    EXPECT_FALSE(fileExists(target));
    // Nothing, not even a lock, appears in the target's folder.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(RegistryTest, AReadSeesWhatAnotherProgramWroteSinceTheLastRead)
{
    auto registry = openProgramKey();
    registry->WriteString("DefCity", "Lyon");
    EXPECT_EQ(registry->ReadString("DefCity"), "Lyon");

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* city;
    };
    // Three ways the file changes between reads: another accessor puts a new file in its place, an
    // editor overwrites the same file, or the file is deleted, after which the value reads as
    // empty.
    const Case cases[] = {
        {"replaced by another accessor", [&] { openProgramKey()->WriteString("DefCity", "Nice"); }, "Nice"},
        {"rewritten in place by an editor",
         [&] {
             writeFile(store,
                       regFile({"REGEDIT4", "", "[" + kProgramKey + "]", "\"DefCity\"=\"Valence\"", ""}));
         },
         "Valence"},
        {"removed", [&] { std::filesystem::remove(store); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Each read reflects the file as it is now, not a copy kept from the previous read.
        EXPECT_EQ(registry->ReadString("DefCity"), c.city);
    }
}

TEST(RegistryFilePath, TheEnvironmentChoosesTheFile)
{
    struct Case {
        const char* registry;
        const char* config;
        const char* home;
        const char* expected;
    };
    // ZVM97_REGISTRY wins when set and not empty; an empty one falls through to XDG_CONFIG_HOME; a
    // relative XDG_CONFIG_HOME is ignored, which leaves HOME/.config.
    const Case cases[] = {
        {"/tmp/chosen.reg", "/cfg", "/home/u", "/tmp/chosen.reg"},
        {"", "/cfg", "/home/u", "/cfg/zvm97/registry.reg"},
        {nullptr, "relative/cfg", "/home/u", "/home/u/.config/zvm97/registry.reg"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/zvm97/registry.reg"},
    };
    ScopedEnvironment registry("ZVM97_REGISTRY", nullptr), config("XDG_CONFIG_HOME", nullptr),
        home("HOME", nullptr);
    for (const Case& c : cases) {
        // Every case sets all three variables, so nothing is carried over from the case before.
        registry.set(c.registry);
        config.set(c.config);
        home.set(c.home);
        EXPECT_EQ(settings::registryFilePath(), c.expected);
    }
}

TEST(SettingsFaultLoop, AChangeThatFailsAtAnyCallLeavesTheOldFileWholeAndSaysSo)
{
    using settings::RegistryValue;
    // Runs `change` on the program's key; a failure names the settings file's fault.
    auto changing = [](bool create, std::function<void(Registry&)> change) {
        // The action the fault loop runs: a Registry over the given file system and path either
        // creates the key or opens it, then applies `change`.
        return [create, change](book::FileSystem& fs, const std::string& path) {
            Registry registry(path, fs);
            registry.setRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
            try {
                const QString key = "SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0";
                if (create) {
                    registry.CreateKey(key);
                } else {
                    EXPECT_TRUE(registry.OpenKey(key, false));
                }
                change(registry);
            } catch (const RegistryError& error) {
                // Every failure must trace back to the settings file; the report's second field is
                // true only for the fault Sync.
                EXPECT_TRUE(error.cause().has_value()) << "the settings file is at fault: " << error.what();
                return faultloop::Report{true, error.cause() && error.cause()->fault == Fault::Sync};
            }
            // When nothing fails, a default Report is returned.
            return faultloop::Report{};
        };
    };
    // The starting contents for the batch, already holding two of the values it changes.
    const std::string old = "REGEDIT4\r\n\r\n[" + kProgramKey +
                            "]\r\n\"Language\"=dword:00000001\r\n\"DefCity\"=\"Paris\"\r\n\r\n";
    // Two changes: creating the key in a file not yet there, and a three-value batch on `old`;
    // each also names the lock file.
    const faultloop::Replacement changes[] = {
        {"a new settings file",
         "registry.reg",
         std::nullopt,
         changing(true, [](Registry&) {}),
         {"registry.reg.lock"}},
        {"a batch of values",
         "registry.reg",
         old,
         changing(false,
                  [](Registry& registry) {
                      registry.WriteValues({RegistryValue{"Language", 0}, RegistryValue{"DefCity", "Lyon"},
                                            RegistryValue{"ScreenPosX", 12}});
                  }),
         {"registry.reg.lock"}},
    };
    // Counts, by name, each outcome that replaceUnderFaults observes across both changes.
    std::map<std::string, int> seen;
    for (const faultloop::Replacement& change : changes) {
        faultloop::replaceUnderFaults(change, seen);
    }
    // Each of the three outcomes must come up at least once, so the faults reach every stage of
    // the replacement.
    for (const char* outcome : {"old file kept", "in place, folder not on disk", "temporary file left"}) {
        EXPECT_GT(seen[outcome], 0) << outcome;
    }
}
