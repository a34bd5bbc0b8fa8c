// The registry component: its key path, when it opens and closes its key,
// and its typed values.
#include "settings/RegistryComponent.h"
#include "SettingsText.h"
#include "TempDir.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using settings::DefaultUserRegistryComponent;
using settings::Registry;
using settings::RegistryComponent;
using settings::RegistryError;
using settings::RegistryRoot;

namespace {

// What the component asked of its accessor, in order.
struct Calls {
    // Entries such as "create HKLM\..." and "open HKLM\..." built from the root's name and the
    // key, and "close" only when a key was open.
    QStringList log;
    // Makes OpenKey close any current key and return false without touching the file.
    bool failOpen = false;
};

// The real accessor on a test file, telling what it was asked.
class RecordingRegistry : public Registry {
public:
    // The base Registry reads and writes the file at path; the log is shared by reference with the
    // test.
    RecordingRegistry(std::string path, Calls& calls) : Registry(std::move(path)), m_calls(calls) {}

    void CreateKey(const QString& key) override
    {
        // Logged before delegating, so the create shows in the log even when the base call then
        // fails.
        m_calls.log << "create " + rootName() + key;
        Registry::CreateKey(key);
    }
    bool OpenKey(const QString& key, bool canCreate) override
    {
        m_calls.log << "open " + rootName() + key;
        if (m_calls.failOpen) {
            // Closing first leaves the component without a current key, which the failed-open test
            // checks.
            CloseKey();
            return false;
        }
        return Registry::OpenKey(key, canCreate);
    }
    void CloseKey() override
    {
        // Only an open key logs "close", so deactivating an inactive component leaves the log
        // empty.
        if (hasCurrentKey()) {
            m_calls.log << "close";
        }
        Registry::CloseKey();
    }

private:
    QString rootName() const
    {
        switch (RootKey()) {
        case RegistryRoot::HKEY_CURRENT_USER:
            return "HKCU\\";
        case RegistryRoot::HKEY_USERS:
            return "HKU\\";
        case RegistryRoot::HKEY_LOCAL_MACHINE:
            return "HKLM\\";
        }
        // Reached only for a root outside the three names, giving the bare key.
        return {};
    }
    Calls& m_calls;
};

// Every component made here gets a fresh RecordingRegistry on the same store and calls, so all
// components of a test share one file and one log.
class RegAppTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string store = dir.file("registry.reg");
    Calls calls;

    std::unique_ptr<RegistryComponent> component()
    {
        // No parent, so the unique_ptr alone decides when it is destroyed.
        return std::make_unique<RegistryComponent>(nullptr,
                                                   std::make_unique<RecordingRegistry>(store, calls));
    }
    // Set up as the address book's windows set theirs.
    std::unique_ptr<RegistryComponent> programComponent()
    {
        auto c = std::make_unique<DefaultUserRegistryComponent>(
            nullptr, std::make_unique<RecordingRegistry>(store, calls));
        c->setRootKey(settings::rhMachine);
        c->setCompany("Zembrin Softwares");
        c->setApplicationName("Zembrin Velmarindo 97");
        c->setVersion("v1.0");
        return c;
    }
};

} // namespace

TEST_F(RegAppTest, TheKeyPathIsComposedFromTheProperties)
{
    struct Case {
        settings::RegistryHive root;
        const char* company;
        const char* application;
        const char* version;
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {settings::rhAllUsers, "A", "B", "C", "", ".DEFAULT\\SOFTWARE\\A\\B\\C"},
        {settings::rhCurrentUser, "", "", "", "", "SOFTWARE\\TESTCOMPANY\\TESTAPPLICATION\\1.0a"},
        {settings::rhMachine, "A", "B", "C", "X\\Y", "SOFTWARE\\A\\B\\C\\X\\Y"},
        {settings::rhMachine, "A\\Sub", "", "v2", "", "SOFTWARE\\A\\Sub\\TESTAPPLICATION\\v2"},
        {settings::rhMachine, "Zembrin Softwares", "Zembrin Velmarindo 97", "v1.0", "",
         "SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0"},
    };
    // A fresh component per case, so no property leaks from one case into the next; rhAllUsers
    // adds .DEFAULT in front, empty company or application fall back to TEST names, and a relative
    // path is appended.
    for (const Case& c : cases) {
        auto regApp = component();
        regApp->setRootKey(c.root);
        regApp->setCompany(c.company);
        regApp->setApplicationName(c.application);
        regApp->setVersion(c.version);
        regApp->setRelativePath(c.relative);
        EXPECT_EQ(regApp->KeyPath(), c.expected);
    }
    // Only setters and KeyPath were called, never an activation.
    EXPECT_TRUE(calls.log.isEmpty()) << "an inactive component opens nothing";
}

TEST_F(RegAppTest, TheConstructorsSetTheirDefaults)
{
    auto plain = component();
    EXPECT_FALSE(plain->Active());
    EXPECT_EQ(plain->RootKey(), settings::rhCurrentUser);
    EXPECT_EQ(plain->Company(), "My Company");
    EXPECT_EQ(plain->ApplicationName(), "My Application");
    EXPECT_EQ(plain->Version(), "v1.0a");
    EXPECT_EQ(plain->RelativePath(), "");
    // KeyPath follows the defaults: SOFTWARE, then company, application and version.
    EXPECT_EQ(plain->KeyPath(), "SOFTWARE\\My Company\\My Application\\v1.0a");

    DefaultUserRegistryComponent config(nullptr, std::make_unique<RecordingRegistry>(store, calls));
    EXPECT_FALSE(config.Active());
    // The default-user variant differs from the plain one only in its root, hence the .DEFAULT
    // prefix in its path.
    EXPECT_EQ(config.RootKey(), settings::rhAllUsers);
    EXPECT_EQ(config.KeyPath(), ".DEFAULT\\SOFTWARE\\My Company\\My Application\\v1.0a");
    EXPECT_TRUE(calls.log.isEmpty());

    // The owner destroys it.
    QObject owner;
    auto* owned = new DefaultUserRegistryComponent(&owner);
    EXPECT_EQ(owned->parent(), &owner);
}

TEST_F(RegAppTest, ActivatingCreatesAndOpensTheKeyOnce)
{
    auto regApp = programComponent();
    // Already inactive, so nothing is opened or closed.
    regApp->setActive(false);
    EXPECT_TRUE(calls.log.isEmpty()) << "deactivating an inactive component does nothing";

    regApp->setActive(true);
    // The second activation is a no-op, so the log holds one create and one open.
    regApp->setActive(true);
    const QString key = "HKLM\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0";
    EXPECT_EQ(calls.log, (QStringList{"create " + key, "open " + key}));
    EXPECT_TRUE(regApp->Active());
    // Creating the key writes its section header into the store file.
    EXPECT_NE(readFile(store).find(
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0]"),
              std::string::npos);

    calls.log.clear();
    regApp->setActive(false);
    regApp->setActive(false);
    // Two deactivations, one close.
    EXPECT_EQ(calls.log, QStringList{"close"});
    EXPECT_FALSE(regApp->Active());
}

TEST_F(RegAppTest, ChangingAPathPropertyWhileActiveReopensTheNewKey)
{
    auto regApp = programComponent();
    regApp->setActive(true);
    calls.log.clear();

    // Setting the value it already holds neither closes nor reopens.
    regApp->setCompany("Zembrin Softwares");
    EXPECT_TRUE(calls.log.isEmpty()) << "the same value does nothing at all";

    regApp->setCompany("Other");
    const QString key = "HKLM\\SOFTWARE\\Other\\Zembrin Velmarindo 97\\v1.0";
    // A new company closes the old key, then creates and opens the new one, in that order.
    EXPECT_EQ(calls.log, (QStringList{"close", "create " + key, "open " + key}));
    EXPECT_EQ(regApp->registry().CurrentPath(), "SOFTWARE\\Other\\Zembrin Velmarindo 97\\v1.0");

    calls.log.clear();
    regApp->setRootKey(settings::rhAllUsers);
    const QString users = "HKU\\.DEFAULT\\SOFTWARE\\Other\\Zembrin Velmarindo 97\\v1.0";
    // Changing the root to rhAllUsers reopens under HKU with the .DEFAULT prefix.
    EXPECT_EQ(calls.log, (QStringList{"close", "create " + users, "open " + users}));

    calls.log.clear();
    regApp->setActive(false);
    regApp->setVersion("v2");
    // The single close comes from setActive(false); setVersion on an inactive component only
    // stores the value.
    EXPECT_EQ(calls.log, QStringList{"close"}) << "an inactive component only takes the value";
    EXPECT_EQ(regApp->Version(), "v2");
}

TEST_F(RegAppTest, ATypedAccessOpensAndClosesAroundItselfOnlyWhenInactive)
{
    auto regApp = programComponent();
    regApp->WriteInteger("Language", 1);
    EXPECT_FALSE(regApp->Active());
    // An inactive component opens for the write and closes afterwards: three entries ending with
    // the close.
    EXPECT_EQ(calls.log.size(), 3) << calls.log.join(", ").toStdString();
    EXPECT_EQ(calls.log.last(), "close");

    calls.log.clear();
    EXPECT_TRUE(regApp->ValueExists("Language"));
    EXPECT_EQ(regApp->ReadInteger("Language"), 1);
    EXPECT_FALSE(regApp->Active());
    // Two accesses while inactive, each closing its key after itself.
    EXPECT_EQ(calls.log.count("close"), 2);

    regApp->setActive(true);
    calls.log.clear();
    regApp->WriteBool("ScreenPos", true);
    regApp->WriteString("DefCity", QString::fromUtf8("Montréal"));
    EXPECT_TRUE(regApp->ReadBool("ScreenPos"));
    EXPECT_EQ(regApp->ReadString("DefCity"), QString::fromUtf8("Montréal"));
    regApp->WriteBool("ScreenPos", false);
    EXPECT_FALSE(regApp->ReadBool("ScreenPos"));
    regApp->WriteInteger("Language", 5);
    EXPECT_TRUE(regApp->ReadBool("Language")) << "any number but 0 is true";
    // While active the key stays open, so none of these accesses logs anything.
    EXPECT_TRUE(calls.log.isEmpty()) << "an active component keeps its key open";
    EXPECT_TRUE(regApp->Active());
    // After writing false the store holds the Boolean as the number 0.
    EXPECT_NE(readFile(store).find("\"ScreenPos\"=dword:00000000"), std::string::npos)
        << "a Boolean is stored as the number 1 or 0";
}

TEST_F(RegAppTest, AFailedAccessLeavesTheComponentActive)
{
    auto regApp = programComponent();
    // A missing text reads as empty without opening the component for good.
    EXPECT_EQ(regApp->ReadString("Missing"), "") << "a missing text is empty, no error";
    EXPECT_FALSE(regApp->Active());
    // Unlike ReadString, ReadBool of a missing value fails, after the component has opened its
    // key, which stays open.
    EXPECT_EQ(registryErrorOf([&] { regApp->ReadBool("Missing"); }), "Failed to get data for 'Missing'");
    EXPECT_TRUE(regApp->Active()) << "nothing cleans up after an error";
    EXPECT_TRUE(regApp->registry().hasCurrentKey());
    calls.log.clear();
    regApp->setActive(false);
    // The key left open by the failed read is closed by deactivating.
    EXPECT_EQ(calls.log, QStringList{"close"});
}

TEST_F(RegAppTest, AFailedCreateLeavesItInactiveAndAFailedOpenLeavesItActiveWithoutAKey)
{
    // A store that is not a settings file makes the create fail.
    writeFile(store, "not a settings file\r\n");
    auto regApp = programComponent();
    const std::string error = registryErrorOf([&] { regApp->setActive(true); });
    EXPECT_EQ(error.substr(0, error.find('\n')),
              "Failed to create key SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0");
    EXPECT_FALSE(regApp->Active());
    // The failed create leaves the store's content as it was.
    EXPECT_EQ(readFile(store), "not a settings file\r\n");

    std::filesystem::remove(store);
    calls.failOpen = true;
    // The store is gone, so the create succeeds, and failOpen makes the open fail.
    regApp->setActive(true);
    EXPECT_TRUE(regApp->Active());
    EXPECT_FALSE(regApp->registry().hasCurrentKey());
    // Without a key, checks and text reads answer empty, while typed reads and writes fail.
    EXPECT_FALSE(regApp->ValueExists("Language"));
    EXPECT_EQ(regApp->ReadString("DefCity"), "");
    EXPECT_EQ(registryErrorOf([&] { regApp->ReadInteger("Language"); }), "Failed to get data for 'Language'");
    EXPECT_EQ(registryErrorOf([&] { regApp->WriteString("DefCity", "x"); }),
              "Failed to set data for 'DefCity'");
}

TEST_F(RegAppTest, DestroyingAnActiveComponentClosesItsKey)
{
    auto regApp = programComponent();
    regApp->setActive(true);
    calls.log.clear();
    // Destroying an active component closes its key once.
    regApp.reset();
    EXPECT_EQ(calls.log, QStringList{"close"});
}
