// The line configuration as the settings store keeps it.
#include "FakeModem.h"
#include "Fixtures.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "SettingsText.h"
#include "SimulatedLine.h"
#include "TempDir.h"
#include "WaitFor.h"
#include "app/MainWindow.h"
#include "dialer/Dialer.h"
#include "dialer/DialerWindow.h"
#include "locale/Translations.h"
#include "settings/Registry.h"
#include "telephony/LineConfiguration.h"
#include "widgets/Application.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace telephony;
using settings::RegistryError;
using widgets::Application;

namespace {

// Each test has its own settings file, named by ZVM97_REGISTRY.
class LineSettingsTest : public ::testing::Test {
protected:
    // dir is declared first because store and registryFile are initialised from it, in declaration
    // order. registryFile points ZVM97_REGISTRY at the store for the test's lifetime.
    TempDir dir;
    std::string store = dir.file("registry.reg");
    ScopedEnvironment registryFile{"ZVM97_REGISTRY", store.c_str()};
};

TEST_F(LineSettingsTest, OneKeyPerLineInOrder)
{
    // Keys are written out of order and with key 4 absent. They come back ordered by number and
    // only up to the gap, so key 5 is dropped. The Arguments value is escaped for both C++ and the
    // file, and reads back as --to %N "my phone".
    writeFile(store, regFile({
                         "REGEDIT4",
                         "",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\1]",
                         "\"Provider\"=\"command\"",
                         "\"Program\"=\"/usr/local/bin/call\"",
                         "\"Arguments\"=\"--to %N \\\"my phone\\\"\"",
                         "",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\0]",
                         "\"Provider\"=\"modem\"",
                         "\"Device\"=\"/dev/ttyACM0\"",
                         "\"Init\"=\"AT&F\"",
                         "",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\2]",
                         "\"Provider\"=\"command\"",
                         "\"Program\"=\"dial\"",
                         "\"Arguments\"=\"\"",
                         "",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\3]",
                         "\"Provider\"=\"handoff\"",
                         "",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\5]",
                         "\"Provider\"=\"modem\"",
                     }));
    const std::vector<LineDescription> lines = readConfiguredLines();
    ASSERT_EQ(lines.size(), 4u); // "5" follows a gap
    EXPECT_EQ(lines[0].provider, QStringLiteral("modem"));
    EXPECT_EQ(lines[0].device, QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(lines[0].init, QStringLiteral("AT&F"));
    EXPECT_EQ(lines[1].provider, QStringLiteral("command"));
    EXPECT_EQ(lines[1].program, QStringLiteral("/usr/local/bin/call"));
    EXPECT_EQ(lines[1].arguments, QStringLiteral("--to %N \"my phone\""));
    EXPECT_TRUE(lines[2].arguments.isEmpty());
    EXPECT_FALSE(lines[2].arguments.isNull()); // empty, not missing: no arguments at all
    EXPECT_EQ(lines[3].provider, QStringLiteral("handoff"));
    EXPECT_TRUE(lines[3].arguments.isNull());
}

TEST_F(LineSettingsTest, NoLinesReadsNothingAndWritesNothing)
{
    const std::string contents =
        regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]", "\"A\"=\"b\""});
    writeFile(store, contents);
    EXPECT_TRUE(readConfiguredLines().empty());
    // A store without a Lines key yields no line and stays byte for byte as it was.
    EXPECT_EQ(readFile(store), contents);

    std::remove(store.c_str());
    EXPECT_TRUE(readConfiguredLines().empty());
    // With the file removed, reading still yields nothing and does not create the file.
    EXPECT_FALSE(fileExists(store));
}

TEST_F(LineSettingsTest, AValueOfTheWrongTypeIsTheStoresError)
{
    // Provider is stored as a dword rather than a string.
    writeFile(store, regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\0]",
                              "\"Provider\"=dword:00000001"}));
    try {
        readConfiguredLines();
        FAIL() << "no error";
    } catch (const RegistryError& error) {
        // The store's RegistryError reaches the caller with its own message.
        EXPECT_EQ(std::string(error.what()), "Invalid data type for 'Provider'");
    }
}

// The lines are read each time the dialer window opens: after a first call,
// a line changed in the settings file is the one the next call takes.
TEST_F(LineSettingsTest, TheNextOpeningTakesTheChangedLine)
{
    FakeModem first;
    FakeModem second;
    auto modemAt = [this](const FakeModem& modem) {
        writeFile(store, regFile({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Telephony\\Lines\\0]",
                                  "\"Provider\"=\"modem\"",
                                  "\"Device\"=\"" + modem.devicePath().toStdString() + "\""}));
    };
    modemAt(first);
    // The reader itself is passed, not its result, so each opening of the dialer reads the file
    // again.
    Telephony telephony(std::make_unique<ConfiguredLines>(readConfiguredLines, [] { return TelHandler{}; }));
    QWidget owner;
    owner.show();
    dialer::Dialer dialer(&owner, telephony);
    auto callAndHangUp = [&](const QString& number) {
        dialer.open(number);
        auto* status = dialer.window()->findChild<QLabel*>(QStringLiteral("lblStatus"));
        dialer.window()->findChild<QPushButton*>(QStringLiteral("btnCall"))->click();
        EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Connected: "); }));
        dialer.window()->findChild<QPushButton*>(QStringLiteral("btnDropCall"))->click();
        EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Idle - call deallocated"); }));
        // Cancel hides the window, so the next open is a new showing, which reads the lines again.
        dialer.window()->findChild<QPushButton*>(QStringLiteral("Button1"))->click(); // Cancel
    };
    callAndHangUp(QStringLiteral("1"));
    modemAt(second);
    callAndHangUp(QStringLiteral("2"));
    // Each modem received only its own call: the first line was not kept after the file changed.
    EXPECT_EQ(first.received(), "ATZ\rATE0V1Q0X4\rATDT1;\rATH\r");
    EXPECT_EQ(second.received(), "ATZ\rATE0V1Q0X4\rATDT2;\rATH\r");
}

// A damaged settings file met by the first dial request: the general error
// handler reports it and no dialer window is left half made.
TEST_F(LineSettingsTest, ADamagedFileReachesTheGeneralErrorHandler)
{
    // Not in registry format, so reading it fails.
    writeFile(store, "not a registry file\r\n");
    // Entered so that ZVM97.NAM below is written into the test's own folder.
    dir.enter();
    // One contact, written so that the first dial button is enabled, as checked below.
    writeFile("ZVM97.NAM", fixtures::join({fixtures::header(), fixtures::contact("Alpha").put(280, "555")}));
    Telephony telephony(std::make_unique<ConfiguredLines>(readConfiguredLines, [] { return TelHandler{}; }));
    app::ProgramSettings settings;
    locale::Translations translations;
    widgets::ScriptedMessageBoxes boxes;
    QStringList reported;
    // The running application is the program's Application; its error reporter is replaced to
    // collect the reported texts.
    auto* application = static_cast<Application*>(QCoreApplication::instance());
    application->setErrorReporter([&reported](const QString& text) { reported << text; });
    {
        app::MainWindow window(settings, boxes, translations);
        window.setTelephony(telephony);
        window.show();
        reported.clear(); // the window's own settings, read from the same damaged file
        auto* dial = window.findChild<QToolButton*>(QStringLiteral("cmdDial1"));
        ASSERT_TRUE(dial->isEnabled());
        // This dial request reads the lines from the damaged file.
        QTest::mouseClick(dial, Qt::LeftButton);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].startsWith(QStringLiteral("Failed to open key")))
            << reported[0].toStdString();
        // The failure left no DialerWindow behind.
        EXPECT_TRUE(window.findChildren<dialer::DialerWindow*>().isEmpty());
    }
    // Cleared so later errors do not reach the lambda, whose captured list is gone once this test
    // ends.
    application->setErrorReporter({});
    // The damaged file was not rewritten.
    EXPECT_EQ(readFile(store), "not a registry file\r\n");
}

} // namespace
