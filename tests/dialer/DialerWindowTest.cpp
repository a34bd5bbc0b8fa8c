/*
 * Exercises the dialer window end to end on a simulated line directory. CallformTest::start builds
 * SimulatedLines, hands it to a Telephony, shows an owner widget that plays the main window, and
 * creates a dialer::Dialer over both; the window itself only appears with the first dial. Tests
 * then click the window's named child widgets and play the line's side through reply and report,
 * which each run deliverMessages so the callback reaches the window before anything is checked.
 * Tests that loop call start again for each case and reset owner at the end of each pass, so the
 * old window and its line are gone before the next Telephony replaces the old one.
 */
#include "LineMessages.h"
#include "SimulatedLine.h"
#include "dialer/Dialer.h"
#include "locale/Translations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using dialer::DialerWindow;
using namespace telephony;

namespace {

// The dialer window on a simulated line, driven through the line callback as
// the service delivers it.
class CallformTest : public ::testing::Test {
protected:
    // Points into the SimulatedLines that telephony owns. It is set by start and valid only while
    // that Telephony lives; tests read the directory's counters (opened, closed, hangUps, dialled)
    // through it.
    SimulatedLines* lines = nullptr;
    std::unique_ptr<Telephony> telephony;        // outlives the windows
    locale::Translations translations;           // the program's
    std::unique_ptr<QWidget> owner;              // the main window
    std::unique_ptr<dialer::Dialer> quickDialer; // what the main window owns

    // The default gives one default Device; start({}) passes an empty list, so the directory has
    // no device at all.
    void start(std::vector<SimulatedLines::Device> devices = {SimulatedLines::Device{}})
    {
        auto directory = std::make_unique<SimulatedLines>(std::move(devices));
        // The raw pointer is taken before the directory is moved into Telephony, which owns it
        // from then on.
        lines = directory.get();
        telephony = std::make_unique<Telephony>(std::move(directory));
        owner = std::make_unique<QWidget>();
        // The same frame as the first case in PlacementOverTheMainWindow. It is shown so the
        // dialer window has a visible parent to sit over.
        owner->setGeometry(100, 100, 640, 480);
        owner->show();
        // Constructing the Dialer opens no window yet: FirstDialCreatesTheWindowWithItsLine checks
        // that window() stays null until the first dial.
        quickDialer = std::make_unique<dialer::Dialer>(owner.get(), *telephony);
    }

    // Runs before any member is destroyed, so the window and its line go while quickDialer and
    // telephony still exist. The check then requires quickDialer to report no window once its
    // owner is gone.
    ~CallformTest() override
    {
        owner.reset(); // the dialer window goes with its owner
        if (quickDialer) {
            EXPECT_EQ(quickDialer->window(), nullptr);
        }
    }

    void dial(const QString& number) { quickDialer->open(number); }

    DialerWindow* window() const { return quickDialer->window(); }
    // Every accessor below goes through here and through window(), so each needs an open window. A
    // missing child is reported as a failure that names it.
    template <typename T> T* find(const char* name) const
    {
        T* widget = window()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString status() const { return find<QLabel>("lblStatus")->text(); }
    QString number() const { return find<QLineEdit>("Edit1")->text(); }
    bool callEnabled() const { return find<QPushButton>("btnCall")->isEnabled(); }
    bool hangupEnabled() const { return find<QPushButton>("btnDropCall")->isEnabled(); }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    // The line currently open in the simulated directory. report and reply act on it, so they need
    // a placed call first.
    SimulatedLine* line() const { return lines->line(); }

    // Opens the window with a number and places the call.
    void call(const QString& text = QStringLiteral("555-0100"))
    {
        dial(text);
        click("btnCall");
        ASSERT_FALSE(callEnabled());
        ASSERT_TRUE(hangupEnabled());
    }
    // What the line reports reaches the window once the event loop runs.
    void report(std::uint32_t state, std::uint32_t mode = 0)
    {
        // Here the mode matters only for LINECALLSTATE_DISCONNECTED, where it picks the text after
        // "Disconnected: ".
        line()->state(state, mode);
        deliverMessages();
    }
    void reply(std::int32_t result)
    {
        line()->reply(result);
        deliverMessages();
    }
};

TEST_F(CallformTest, FirstDialCreatesTheWindowWithItsLine)
{
    start();
    EXPECT_EQ(window(), nullptr);
    dial(QStringLiteral("+1 (555) 0100"));
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->parentWidget(), owner.get());
    EXPECT_EQ(lines->opened, 1);
    EXPECT_EQ(number(), QStringLiteral("+1 (555) 0100"));
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(callEnabled());
    EXPECT_FALSE(hangupEnabled());
    // The field's limit is what cuts long numbers in TheNumberGoesAsTypedCutTo30.
    EXPECT_EQ(find<QLineEdit>("Edit1")->maxLength(), 30);
    EXPECT_NE(find<QLabel>("Image1")->pixmap().size(), QSize(0, 0));

    const Qt::WindowFlags flags = window()->windowFlags();
    // WindowType_Mask isolates the window type from the hint bits, so the window must be a plain
    // tool window.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // The frame offers no close, minimize, maximize or system-menu button.
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));

    // Tab order runs number field, Call, Hangup, Cancel: each widget's next in the focus chain
    // must be the one after it.
    QWidget* order[] = {find<QLineEdit>("Edit1"), find<QPushButton>("btnCall"),
                        find<QPushButton>("btnDropCall"), find<QPushButton>("Button1")};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]);
    }
}

TEST_F(CallformTest, CaptionsInEitherLanguageStatusAlwaysEnglish)
{
    struct Case {
        int language;
        const char* title;
        const char* number;
        const char* call;
        const char* hangup;
        const char* cancel;
    };
    // Language 0 gives the English captions, 1 the French ones, and 7 the English ones again.
    const Case cases[] = {
        {0, "Zembrin Quick Dialer", "Number to call", "C&all", "&Hangup", "&Cancel"},
        {1, "Zembrin numéroteur rapide", "Numéro à composer", "&Composer", "&Raccrocher", "&Annuler"},
        {7, "Zembrin Quick Dialer", "Number to call", "C&all", "&Hangup", "&Cancel"},
    };
    for (const Case& c : cases) {
        // With no device, the window opens with "Error!!" and Call answers "Error". Both status
        // texts stay English whatever the language.
        start({});
        translations.setLanguage(c.language);
        dial(QStringLiteral("1"));
        EXPECT_EQ(window()->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(find<QLabel>("lblNumber")->text(), QString::fromUtf8(c.number));
        EXPECT_EQ(find<QPushButton>("btnCall")->text(), QString::fromUtf8(c.call));
        EXPECT_EQ(find<QPushButton>("btnDropCall")->text(), QString::fromUtf8(c.hangup));
        EXPECT_EQ(find<QPushButton>("Button1")->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(status(), QStringLiteral("Error!!"));
        click("btnCall");
        EXPECT_EQ(status(), QStringLiteral("Error"));
        // Destroys this pass's window and line before start replaces the Telephony in the next
        // pass.
        owner.reset();
    }
}

TEST_F(CallformTest, NoDeviceShowsErrorAndCallFails)
{
    // No device at all, or none that opens.
    for (auto devices :
         {std::vector<SimulatedLines::Device>{}, std::vector<SimulatedLines::Device>{{false, {}}}}) {
        // In both cases the window still shows, Call stays enabled and nothing is dialled.
        start(devices);
        dial(QStringLiteral("555"));
        EXPECT_EQ(status(), QStringLiteral("Error!!"));
        EXPECT_TRUE(window()->isVisible());
        click("btnCall");
        EXPECT_EQ(status(), QStringLiteral("Error"));
        EXPECT_TRUE(callEnabled());
        EXPECT_FALSE(hangupEnabled());
        EXPECT_TRUE(lines->dialled.empty());
        owner.reset();
    }
}

TEST_F(CallformTest, TheNumberGoesAsTypedCutTo30)
{
    start();
    // Brackets, dots, spaces, letters and '#' all reach the line unchanged.
    dial(QStringLiteral("+33 (0)1-23.45 ext. 6#"));
    click("btnCall");
    EXPECT_EQ(lines->dialled, std::vector<std::string>{"+33 (0)1-23.45 ext. 6#"});
    // The call is answered and ended so that Call is enabled again for the second number.
    reply(0);
    report(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
    deliverMessages();
    ASSERT_TRUE(callEnabled());

    // This is 35 characters. The field keeps the first 30, and those 30 are exactly what is
    // dialled.
    dial(QStringLiteral("123456789012345678901234567890ABCDE"));
    EXPECT_EQ(number(), QStringLiteral("123456789012345678901234567890"));
    click("btnCall");
    ASSERT_EQ(lines->dialled.size(), 2u);
    EXPECT_EQ(lines->dialled[1], "123456789012345678901234567890");
}

// A number stored with control characters (a NUL from an imported card) is
// dialled as it is shown, without them, never cut short at the first one.
TEST_F(CallformTest, ControlCharactersInTheNumberAreDropped)
{
    struct Case {
        QString number;
        std::string dialled;
    };
    // Each string is given its byte count, so fromLatin1 keeps the embedded NULs. "12\0 34" loses
    // only the NUL and keeps the space. The second string loses NUL, tab, CR, LF and 0x7f, leaving
    // 5550100. Its literal is split after "\0" because "\0555" would read as the octal escape \055
    // followed by 5.
    const Case cases[] = {
        {QString::fromLatin1("12\0 34", 6), "12 34"},
        {QString::fromLatin1("\0"
                             "555\t01\r\n00\x7f",
                             12),
         "5550100"},
        {QString::fromLatin1("\x01\x02", 2), ""}, // nothing left: the line refuses it
    };
    for (const Case& c : cases) {
        start();
        dial(c.number);
        click("btnCall");
        // Unlike an empty field, a number that becomes empty only once the control characters are
        // dropped is still handed to the line, as an empty string.
        EXPECT_EQ(lines->dialled, std::vector<std::string>{c.dialled}) << c.dialled;
        owner.reset();
    }
}

TEST_F(CallformTest, EmptyNumberDoesNothing)
{
    start();
    dial(QString());
    QLabel* label = find<QLabel>("lblStatus");
    // The label is set by hand so the test can see that Call with an empty number leaves the
    // status untouched; a real call clears it.
    label->setText(QStringLiteral("kept"));
    click("btnCall");
    EXPECT_EQ(status(), QStringLiteral("kept"));
    EXPECT_TRUE(callEnabled());
    EXPECT_TRUE(lines->dialled.empty());
}

TEST_F(CallformTest, RepliesAndProgress)
{
    // The device's name is the text that follows "Connected: ".
    start({{true, QStringLiteral("Fake Phone")}});
    call();
    EXPECT_EQ(status(), QString()); // cleared by Call
    reply(0);
    EXPECT_EQ(status(), QStringLiteral("LINE_REPLY ok"));
    // Each progress state replaces the status while the buttons keep the calling state: Call
    // disabled, Hangup enabled.
    const std::pair<std::uint32_t, const char*> states[] = {
        {LINECALLSTATE_DIALING, "Dialing"},
        {LINECALLSTATE_PROCEEDING, "Proceeding"},
        {LINECALLSTATE_BUSY, "Busy"},
        {LINECALLSTATE_CONNECTED, "Connected: Fake Phone"},
    };
    for (const auto& [state, text] : states) {
        report(state);
        EXPECT_EQ(status(), QLatin1String(text));
        EXPECT_FALSE(callEnabled()) << text;
        EXPECT_TRUE(hangupEnabled()) << text;
    }
    report(0x8); // a state the dialer does not show
    EXPECT_EQ(status(), QStringLiteral("Connected: Fake Phone"));
}

TEST_F(CallformTest, ConnectedWithoutApplicationName)
{
    // The default device has no application name, so nothing follows the colon.
    start();
    call();
    reply(0);
    report(LINECALLSTATE_CONNECTED);
    EXPECT_EQ(status(), QStringLiteral("Connected: "));
}

TEST_F(CallformTest, ReplyErrorKeepsTheCallingButtonsAndHangupGetsBack)
{
    start();
    call();
    // A failing reply shows "Reply error" but leaves the buttons as they are during a call, so
    // Hangup is the way back.
    reply(LINEERR_OPERATIONFAILED);
    EXPECT_EQ(status(), QStringLiteral("Reply error"));
    EXPECT_FALSE(callEnabled());
    EXPECT_TRUE(hangupEnabled());
    // The failed call is idle on the line: Hangup frees it.
    click("btnDropCall");
    deliverMessages();
    EXPECT_EQ(status(), QStringLiteral("Idle - call deallocated"));
    EXPECT_TRUE(callEnabled());
    EXPECT_FALSE(hangupEnabled());
    // Hangup on the failed call still deallocates it, so no call stays allocated in the service.
    EXPECT_EQ(telephony->allocatedCalls(), 0u);
}

TEST_F(CallformTest, FarEndHangsUp)
{
    struct Case {
        std::uint32_t mode;
        const char* text;
    };
    const Case cases[] = {
        {LINEDISCONNECTMODE_NORMAL, "Disconnected: normal"},
        {LINEDISCONNECTMODE_BUSY, "Disconnected: busy"},
        {0x4, "Disconnected: "}, // another mode: nothing after the colon
    };
    for (const Case& c : cases) {
        start();
        // holdHangUps keeps a hang-up pending until finishHangUp. This lets the test check the
        // state between the far end's disconnect and the idle line.
        lines->holdHangUps = true;
        call();
        reply(0);
        report(LINECALLSTATE_CONNECTED);
        report(LINECALLSTATE_DISCONNECTED, c.mode);
        EXPECT_EQ(status(), QLatin1String(c.text));
        EXPECT_EQ(lines->hangUps, 1) << "the call is dropped at once";
        EXPECT_FALSE(callEnabled());

        // Completing the held hang-up brings the idle state, which frees the call and enables Call
        // again.
        line()->finishHangUp();
        deliverMessages();
        EXPECT_EQ(status(), QStringLiteral("Idle - call deallocated"));
        EXPECT_TRUE(callEnabled());
        EXPECT_FALSE(hangupEnabled());
        EXPECT_EQ(telephony->allocatedCalls(), 0u) << "deallocated";
        owner.reset();
    }
}

TEST_F(CallformTest, HangupDropsTheCall)
{
    start();
    call();
    reply(0);
    report(LINECALLSTATE_CONNECTED);
    // Set after the call connects, so the dialer's own hang-up stays pending.
    lines->holdHangUps = true;
    click("btnDropCall");
    EXPECT_EQ(lines->hangUps, 1);
    // The buttons wait for the idle state.
    EXPECT_FALSE(callEnabled());
    EXPECT_TRUE(hangupEnabled());
    // A second Hangup while the first is under way is refused at once.
    click("btnDropCall");
    EXPECT_EQ(status(), QStringLiteral("Error"));
    line()->finishHangUp();
    deliverMessages();
    EXPECT_EQ(status(), QStringLiteral("Idle - call deallocated"));
    EXPECT_TRUE(callEnabled());
    EXPECT_FALSE(hangupEnabled());
    // And the line takes the next call.
    click("btnCall");
    // Two entries, the first call and this one: once idle, the line took a new call.
    EXPECT_EQ(lines->dialled.size(), 2u);
}

TEST_F(CallformTest, CancelHidesWhileTheCallGoesOn)
{
    start({{true, QStringLiteral("Fake Phone")}});
    call(QStringLiteral("111"));
    // Cancel only hides the window. No hang-up is issued, and the call's replies and states still
    // update the hidden window.
    click("Button1");
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(lines->hangUps, 0);
    reply(0);
    report(LINECALLSTATE_CONNECTED);
    EXPECT_EQ(status(), QStringLiteral("Connected: Fake Phone")); // the hidden window follows the call

    DialerWindow* first = window();
    // Moved away so the check below proves that reopening places the window again instead of
    // leaving it where it was.
    first->move(0, 0);
    dial(QStringLiteral("222"));
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(number(), QStringLiteral("222"));
    EXPECT_TRUE(hangupEnabled());
    EXPECT_FALSE(callEnabled());
    // The same window and line serve the second dial. The new number is shown but not dialled, and
    // the buttons still show the call in progress.
    EXPECT_EQ(lines->opened, 1);
    // Shown again from hidden: back at its place over the main window.
    EXPECT_EQ(window()->pos(),
              dialer::dialerPosition(owner->frameGeometry(), window()->frameGeometry().size()));
}

TEST_F(CallformTest, TheLinesAreReadAgainEachTimeTheWindowOpens)
{
    // There is no device at the first opening.
    start({});
    dial(QStringLiteral("1"));
    EXPECT_EQ(status(), QStringLiteral("Error!!"));
    click("Button1");

    // A line set up while the window was hidden is there at its next opening.
    lines->devices = {SimulatedLines::Device{}};
    // The device added while the window was hidden is read at this opening, which opens the line
    // once and clears the error.
    dial(QStringLiteral("2"));
    EXPECT_EQ(status(), QString());
    ASSERT_EQ(lines->opened, 1);
    click("btnCall");
    EXPECT_EQ(lines->dialled, std::vector<std::string>{"2"});
    reply(0);
    // Ended so that Call is enabled again before the window is hidden.
    report(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
    deliverMessages();
    ASSERT_TRUE(callEnabled());
    click("Button1");

    // And one taken away is gone at the next.
    lines->devices.clear();
    dial(QStringLiteral("3"));
    EXPECT_EQ(status(), QStringLiteral("Error!!"));
    // With the list emptied, this opening closes the line it had and shows the error again; Call
    // then dials nothing more.
    EXPECT_EQ(lines->closed, 1);
    click("btnCall");
    EXPECT_EQ(status(), QStringLiteral("Error"));
    EXPECT_EQ(lines->dialled.size(), 1u);
}

TEST_F(CallformTest, PlacementOverTheMainWindow)
{
    // The expected points are dialerPosition's results for these frames and sizes. The second
    // frame lies left of and above the screen origin.
    EXPECT_EQ(dialer::dialerPosition(QRect(100, 100, 640, 480), QSize(250, 120)), QPoint(327, 280));
    // Division truncates toward zero, also left of the screen's origin.
    EXPECT_EQ(dialer::dialerPosition(QRect(-300, -41, 101, 51), QSize(11, 7)), QPoint(-263, -19));

    start();
    dial(QStringLiteral("1"));
    // The first showing places the window by dialerPosition, from the owner's frame and the
    // window's own frame size.
    const QPoint placed = window()->pos();
    EXPECT_EQ(placed, dialer::dialerPosition(owner->frameGeometry(), window()->frameGeometry().size()));

    // A dial request while the window is visible only brings it to the front.
    window()->move(placed + QPoint(40, 30));
    // The window is visible, so this dial only changes the number and keeps the moved position.
    dial(QStringLiteral("2"));
    EXPECT_EQ(window()->pos(), placed + QPoint(40, 30));
    EXPECT_EQ(number(), QStringLiteral("2"));
}

TEST_F(CallformTest, LanguageSwitchShowsAtTheNextShowing)
{
    start({{true, QStringLiteral("Fake Phone")}});
    dial(QStringLiteral("1"));
    EXPECT_EQ(find<QPushButton>("btnCall")->text(), QStringLiteral("C&all"));
    click("Button1");
    // Switched while the window is hidden. The next dial shows the French captions, while the
    // call's status texts stay English.
    translations.setLanguage(1);
    dial(QStringLiteral("2"));
    EXPECT_EQ(find<QPushButton>("btnCall")->text(), QStringLiteral("&Composer"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Zembrin numéroteur rapide"));
    click("btnCall");
    reply(0);
    EXPECT_EQ(status(), QStringLiteral("LINE_REPLY ok"));
    report(LINECALLSTATE_CONNECTED);
    EXPECT_EQ(status(), QStringLiteral("Connected: Fake Phone"));
}

TEST_F(CallformTest, AnOpenWindowFollowsTheLanguageAtOnce)
{
    start({{true, QStringLiteral("Fake Phone")}});
    dial(QStringLiteral("1"));
    click("btnCall");
    reply(0);
    const QString shown = status();
    translations.setLanguage(1);
    // The open window picks up the change once events are processed, so they are processed before
    // the captions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window()->windowTitle(), QString::fromUtf8("Zembrin num\u00e9roteur rapide"));
    EXPECT_EQ(find<QLabel>("lblNumber")->text(), QString::fromUtf8("Num\u00e9ro \u00e0 composer"));
    EXPECT_EQ(status(), shown) << "the status is the same in every language";
    translations.setLanguage(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(find<QPushButton>("btnCall")->text(), QStringLiteral("C&all"));
}

TEST_F(CallformTest, ClosingDestroysTheWindowAndItsLine)
{
    start();
    call();
    reply(0);
    window()->close();
    // Flushing the posted DeferredDelete events lets any deferred deletion of the closed window
    // happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(lines->closed, 1);
    // Destroying the window closed its line and deallocated the call it held.
    EXPECT_EQ(telephony->allocatedCalls(), 0u);

    dial(QStringLiteral("2"));
    ASSERT_NE(window(), nullptr);
    // A fresh window opens its own line, the directory's second opening, with Call enabled.
    EXPECT_EQ(lines->opened, 2);
    EXPECT_TRUE(callEnabled());
    EXPECT_EQ(number(), QStringLiteral("2"));
}

} // namespace
