/*
 * Checks how ConfiguredLines builds a Telephony's lines from configured line descriptions and from
 * the desktop's tel: handler, and how DesktopTelHandler learns that handler. Service fixes both
 * inputs as lambdas, initialises the service with recordMessage as its callback, and offers open,
 * dial and appName. These need that order: a line before a call, a call before its information.
 * Modem lines are judged by the exact command text a FakeModem receives, which the tests wait for.
 * DesktopTelHandlerTest puts a scripted xdg-mime first on PATH and desktop entries under
 * XDG_DATA_HOME, and restores both variables when each test ends.
 */
#include "telephony/LineConfiguration.h"
#include "FakeModem.h"
#include "LineMessages.h"
#include "TelLinks.h"
#include "TempDir.h"
#include "WaitFor.h"
#include "dialer/Dialer.h"
#include "telephony/DesktopTelHandler.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace telephony;

namespace {

// A service over ConfiguredLines with the lines and the desktop's answer of the test.
struct Service {
    Telephony telephony;
    HLINEAPP app = 0;
    HLINE line = 0;
    HCALL call = 0;
    std::uint32_t devices = 0;
    LINECALLPARAMS params = voiceCall();

    // The lambdas hold copies of the arguments, so every query returns the same lines and the same
    // desktop answer.
    Service(std::vector<LineDescription> lines, TelHandler desktop)
        : telephony(
              std::make_unique<ConfiguredLines>([lines] { return lines; }, [desktop] { return desktop; }))
    {
        // Messages left by earlier tests are cleared, so only this service's messages are
        // recorded.
        receivedMessages().clear();
        // devices receives the number of lines the service offers, which the tests compare with
        // the configuration.
        EXPECT_EQ(telephony.lineInitialize(&app, nullptr, recordMessage, nullptr, &devices), 0);
    }
    std::int32_t open()
    {
        // LINEMAPPER leaves the choice of line to the service, which passes over lines that fail
        // to open. A negative result means no line opened.
        return telephony.lineOpen(app, LINEMAPPER, &line, kHighestApiVersion, 0, 0, LINECALLPRIVILEGE_NONE, 0,
                                  &params);
    }
    // The tests accept a positive result as a placed call; call receives its handle for appName.
    std::int32_t dial(const char* number) { return telephony.lineMakeCall(line, &call, number, 0, &params); }
    std::string appName()
    {
        // The buffer's first four bytes hold its total size, which lineGetCallInfo reads as the
        // room it may fill. alignas lets the bytes be viewed as a LINECALLINFO.
        alignas(LINECALLINFO) unsigned char buffer[512];
        const std::uint32_t size = sizeof buffer;
        std::memcpy(buffer, &size, sizeof size);
        EXPECT_EQ(telephony.lineGetCallInfo(call, reinterpret_cast<LINECALLINFO*>(buffer)), 0);
        LINECALLINFO info;
        // The fixed part is copied out with memcpy, and the name is read from the buffer at
        // dwAppNameOffset as a NUL-terminated string. A zero dwAppNameSize gives an empty name.
        std::memcpy(&info, buffer, sizeof info);
        return info.dwAppNameSize ? std::string(reinterpret_cast<char*>(buffer) + info.dwAppNameOffset) : "";
    }
};

// Only provider and device are set; the init string, program and arguments stay empty.
LineDescription modemLine(const QString& device)
{
    return {QStringLiteral("modem"), device, {}, {}, {}};
}

TEST(LineConfigurationTest, WithoutConfiguredLinesTheDesktopHandOffIsTheOneLine)
{
    TelLinks links;
    Service service({}, {true, QStringLiteral("Fake Phone")});
    // With no configured line, the desktop's handler counts as the one line.
    EXPECT_EQ(service.devices, 1u);
    ASSERT_EQ(service.open(), 0);
    ASSERT_GT(service.dial("555 0100"), 0);
    // The spaces are dropped from the tel: link handed to the desktop, and the call's application
    // name is the handler's name.
    EXPECT_EQ(links.opened, QStringList{QStringLiteral("tel:5550100")});
    EXPECT_EQ(service.appName(), "Fake Phone");
}

TEST(LineConfigurationTest, NoLineAndNoHandlerMeansNoDevice)
{
    Service service({}, {false, {}});
    EXPECT_EQ(service.devices, 0u);
    // With no line, open fails with a negative result.
    EXPECT_LT(service.open(), 0);
}

TEST(LineConfigurationTest, LineMapperSkipsLinesThatCannotOpen)
{
    FakeModem modem;
    Service service({{QStringLiteral("fax"), {}, {}, {}, {}},
                     modemLine(QStringLiteral("/nonexistent/ttyUSB7")),
                     {QStringLiteral("Modem"), modem.devicePath(), QStringLiteral("AT&F"), {}, {}},
                     {QStringLiteral("handoff"), {}, {}, {}, {}}},
                    {false, {}}); // the desktop is not asked when lines are configured
    // All four configured lines count as devices, including those that will not open.
    EXPECT_EQ(service.devices, 4u);
    ASSERT_EQ(service.open(), 0);
    ASSERT_GT(service.dial("1"), 0);
    // The commands reach the modem asynchronously, so the test waits for the dial command before
    // comparing.
    EXPECT_TRUE(waitFor([&] { return modem.received().endsWith("ATDT1;\r"); }));
    // The modem gets the reset and setup commands, then the line's own init string, then the dial
    // command ending in ';'.
    EXPECT_EQ(modem.received(), "ATZ\rATE0V1Q0X4\rAT&F\rATDT1;\r");
}

TEST(LineConfigurationTest, CommandLinesTakeTheirArguments)
{
    // Arguments themselves are the program line's own tests' concern.
    Service missing({{QStringLiteral("command"), {}, {}, QStringLiteral("zvm97-no-such-program"), {}}}, {});
    // A command line whose program cannot be found does not open.
    EXPECT_LT(missing.open(), 0);
    Service present({{QStringLiteral("command"), {}, {}, QStringLiteral("true"), QString()}}, {});
    ASSERT_EQ(present.open(), 0);
    ASSERT_GT(present.dial("1"), 0);
    // The call's application name is the program's name.
    EXPECT_EQ(present.appName(), "true");
}

TEST(LineConfigurationTest, DialerOverAModemLine)
{
    FakeModem modem;
    Telephony telephony(std::make_unique<ConfiguredLines>(
        [path = modem.devicePath()] { return std::vector<LineDescription>{modemLine(path)}; },
        [] { return TelHandler{}; }));
    QWidget owner;
    owner.show();
    dialer::Dialer dialer(&owner, telephony);
    dialer.open(QStringLiteral("555-0100"));
    auto* status = dialer.window()->findChild<QLabel*>(QStringLiteral("lblStatus"));
    auto* call = dialer.window()->findChild<QPushButton*>(QStringLiteral("btnCall"));
    auto* hangup = dialer.window()->findChild<QPushButton*>(QStringLiteral("btnDropCall"));
    EXPECT_EQ(status->text(), QString());
    call->click();
    // With no application name, the Connected text ends at the colon.
    EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Connected: "); }));
    hangup->click();
    EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("Idle - call deallocated"); }));
    EXPECT_TRUE(call->isEnabled());
    // The dashes of 555-0100 are gone from the dial command, and Hangup sends ATH.
    EXPECT_EQ(modem.received(), "ATZ\rATE0V1Q0X4\rATDT5550100;\rATH\r");
}

// The desktop's MIME database, faked: an xdg-mime on the PATH and desktop
// entries in the data folder.
class DesktopTelHandlerTest : public ::testing::Test {
protected:
    TempDir dir;
    // Saved at construction and put back in the destructor, so the fake PATH and data folder do
    // not leak into later tests.
    QByteArray savedPath = qgetenv("PATH");
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");

    DesktopTelHandlerTest()
    {
        std::filesystem::create_directories(dir.file("bin"));
        std::filesystem::create_directories(dir.file("data/applications"));
        // bin comes first, so its xdg-mime is found before any other.
        qputenv("PATH", QByteArray::fromStdString(dir.file("bin")) + ':' + savedPath);
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
    }
    ~DesktopTelHandlerTest() override
    {
        qputenv("PATH", savedPath);
        // A null value means the variable was unset, so it is unset again rather than set to
        // empty.
        if (savedDataHome.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome);
        }
    }
    void xdgMimeAnswers(const std::string& script)
    {
        writeFile(dir.file("bin/xdg-mime"), "#!/bin/sh\n" + script + "\n");
        // owner_all makes the script executable for the test's user.
        std::filesystem::permissions(dir.file("bin/xdg-mime"), std::filesystem::perms::owner_all);
    }
    TelHandler answer(DesktopTelHandler& desktop)
    {
        // The answer comes in asynchronously; this waits for hasAnswered before taking the result.
        EXPECT_TRUE(waitFor([&] { return desktop.hasAnswered(); }));
        return desktop.handler();
    }
};

TEST_F(DesktopTelHandlerTest, TheDesktopNamesItsPhoneProgram)
{
    // The script answers only the exact query for the tel: scheme handler.
    xdgMimeAnswers("[ \"$*\" = 'query default x-scheme-handler/tel' ] && echo fake-phone.desktop");
    // Only the plain Name of the Desktop Entry section counts, not Name[fr] and not the Name under
    // the action section.
    writeFile(dir.file("data/applications/fake-phone.desktop"),
              "[Desktop Entry]\nType=Application\nName[fr]=Faux\nName=Fake Phone\nExec=fake %u\n"
              "[Desktop Action Call]\nName=Other\n");
    DesktopTelHandler desktop;
    const TelHandler handler = answer(desktop);
    EXPECT_TRUE(handler.present);
    EXPECT_EQ(handler.name, QStringLiteral("Fake Phone"));
}

TEST_F(DesktopTelHandlerTest, AnEntryThatCannotBeReadIsNamedByItsId)
{
    xdgMimeAnswers("echo gone-phone.desktop");
    DesktopTelHandler desktop;
    // No entry file exists for this id, so the name is the id without .desktop.
    EXPECT_EQ(answer(desktop).name, QStringLiteral("gone-phone"));
}

TEST_F(DesktopTelHandlerTest, NoHandler)
{
    // No output, a blank line, and a name with a failing exit status all mean there is no handler.
    for (const char* script : {"exit 0", "echo; exit 0", "echo fake-phone.desktop; exit 3"}) {
        xdgMimeAnswers(script);
        DesktopTelHandler desktop;
        EXPECT_FALSE(answer(desktop).present) << script;
    }
    // No xdg-mime at all.
    qputenv("PATH", QByteArray::fromStdString(dir.file("bin")));
    std::filesystem::remove(dir.file("bin/xdg-mime"));
    DesktopTelHandler desktop;
    EXPECT_FALSE(answer(desktop).present);
}

// Asked before the desktop has answered (a dialer opened in the first seconds
// after the start), the handler waits for the answer a little while, the
// event loop running, and claims no program it does not know of.
TEST_F(DesktopTelHandlerTest, AnAnswerNotInYetIsAwaitedAndNoneIsNoHandler)
{
    struct Case {
        const char* script;
        TelHandler expected;
    };
    const Case cases[] = {
        {"echo gone-phone.desktop", {true, QStringLiteral("gone-phone")}},
        {"exit 0", {false, {}}},
        {"exec sleep 30", {false, {}}}, // no answer in time
    };
    for (const Case& c : cases) {
        xdgMimeAnswers(c.script);
        // Not asked yet, as in the first seconds after the start.
        DesktopTelHandler desktop(std::chrono::hours(1), std::chrono::milliseconds(500));
        bool eventsRan = false;
        // The zero-delay timer can fire only if the event loop runs while handler() waits.
        QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
        const TelHandler handler = desktop.handler();
        EXPECT_EQ(handler.present, c.expected.present) << c.script;
        EXPECT_EQ(handler.name, c.expected.name) << c.script;
        if (!c.expected.present) {
            EXPECT_TRUE(eventsRan) << c.script << ": the window stays responsive while it waits";
        }
    }
}

TEST_F(DesktopTelHandlerTest, ADialerOpenedBeforeTheDesktopAnsweredOffersNoLineItHasNot)
{
    xdgMimeAnswers("exit 0");
    // The query is held back for an hour, so the desktop has not answered when the dialer opens.
    DesktopTelHandler desktop(std::chrono::hours(1));
    Telephony telephony(std::make_unique<ConfiguredLines>([] { return std::vector<LineDescription>{}; },
                                                          [&desktop] { return desktop.handler(); }));
    QWidget owner;
    owner.show();
    dialer::Dialer dialer(&owner, telephony);
    dialer.open(QStringLiteral("555-0100"));
    auto* status = dialer.window()->findChild<QLabel*>(QStringLiteral("lblStatus"));
    // With no configured line and no known handler, the window opens with the no-device error, and
    // Call fails.
    EXPECT_EQ(status->text(), QStringLiteral("Error!!"));
    dialer.window()->findChild<QPushButton*>(QStringLiteral("btnCall"))->click();
    EXPECT_EQ(status->text(), QStringLiteral("Error"));
}

} // namespace
