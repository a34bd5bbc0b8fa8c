/*
 * Tests that each of the main window's four dial buttons follows the text of its phone field, that
 * showing a contact enables the buttons of the numbers it holds, and that the buttons open one
 * dialer window owned by the main window. Each test writes a book into a temporary folder and then
 * builds and shows the window over it. The window gets a telephony whose line directory is
 * simulated, so the tests can count the lines opened and closed.
 */
#include "Fixtures.h"
#include "LineMessages.h"
#include "ScriptedMessageBoxes.h"
#include "SimulatedLine.h"
#include "TempDir.h"
#include "UserInput.h"
#include "app/MainWindow.h"
#include "dialer/DialerWindow.h"
#include "locale/Translations.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The dial buttons of the main window, over a book in a temporary folder.
class MainWindowDialTest : public ::testing::Test {
protected:
    TempDir dir;
    // Not owning: the constructor hands the directory to telephony, so this pointer stays valid as
    // long as telephony lives.
    SimulatedLines* lines = nullptr;
    std::unique_ptr<telephony::Telephony> telephony;
    app::ProgramSettings settings;
    locale::Translations translations;
    widgets::ScriptedMessageBoxes boxes;
    std::unique_ptr<app::MainWindow> window;

    MainWindowDialTest()
    {
        // start writes the book under a bare file name, so entering the folder first is what puts
        // the book there.
        dir.enter();
        auto directory = std::make_unique<SimulatedLines>();
        lines = directory.get();
        telephony = std::make_unique<telephony::Telephony>(std::move(directory));
    }
    // Resets the window before any member is destroyed, while the telephony, settings, boxes and
    // translations it was handed still exist.
    ~MainWindowDialTest() override { window.reset(); }

    // The book file is written before the window is built, so the window finds its records when it
    // starts.
    void start(std::initializer_list<fixtures::RawRecord> records)
    {
        writeFile("ZVM97.NAM", fixtures::join(records));
        window = std::make_unique<app::MainWindow>(settings, boxes, translations);
        window->setTelephony(*telephony);
        window->show();
    }
    // Looks a widget up by object name; an unknown name yields null, and the test then
    // dereferences it.
    QLineEdit* edit(const char* name) const { return window->findChild<QLineEdit*>(QLatin1String(name)); }
    QToolButton* dialButton(const char* name) const
    {
        return window->findChild<QToolButton*>(QLatin1String(name));
    }
};

// Each phone field with the dial button it drives; the cell field drives the fourth button.
const std::pair<const char*, const char*> kPhoneRows[] = {
    {"txtPhone1", "cmdDial1"},
    {"txtPhone2", "cmdDial2"},
    {"txtPhone3", "cmdDial3"},
    {"txtCell", "cmdDial4"},
};

TEST_F(MainWindowDialTest, ADialButtonIsEnabledWhileItsFieldHoldsText)
{
    // A book of the header alone, so every field starts empty and every button disabled.
    start({fixtures::header()});
    for (const auto& [field, button] : kPhoneRows) {
        EXPECT_FALSE(dialButton(button)->isEnabled()) << button;
        edit(field)->setFocus();
        // A single blank enables the button: the rule is any text at all, not a dialable number.
        typeText(edit(field), QStringLiteral(" "));
        EXPECT_TRUE(dialButton(button)->isEnabled()) << "a blank is text: " << button;
        QTest::keyClick(edit(field), Qt::Key_Backspace);
        EXPECT_FALSE(dialButton(button)->isEnabled()) << button;
        // Setting the text directly, with no keystroke, also enables the button, so it follows the
        // field's text and not only typing.
        edit(field)->setText(QStringLiteral("555"));
        EXPECT_TRUE(dialButton(button)->isEnabled()) << button;
    }
}

TEST_F(MainWindowDialTest, ShowingAContactEnablesTheButtonsOfItsNumbers)
{
    start({fixtures::header(), fixtures::contact("Alpha").put(280, "555 1").put(373, "555 3"),
           fixtures::contact("Beta").put(342, "555 4")});
    // The first contact is shown: home and fax numbers.
    EXPECT_TRUE(dialButton("cmdDial1")->isEnabled());
    // Alpha has nothing in the second and fourth fields, so their buttons stay off.
    EXPECT_FALSE(dialButton("cmdDial2")->isEnabled());
    EXPECT_TRUE(dialButton("cmdDial3")->isEnabled());
    EXPECT_FALSE(dialButton("cmdDial4")->isEnabled());
    // Showing Beta through the list turns off Alpha's buttons and turns on the one for Beta's
    // number.
    window->selectListEntry(window->listEntry(1));
    window->lstListClick();
    EXPECT_FALSE(dialButton("cmdDial1")->isEnabled());
    EXPECT_FALSE(dialButton("cmdDial3")->isEnabled());
    EXPECT_TRUE(dialButton("cmdDial4")->isEnabled());
}

TEST_F(MainWindowDialTest, DialButtonsOpenOneDialerWindowWithTheirNumber)
{
    start({fixtures::header(), fixtures::contact("Alpha").put(280, "(555) 0101").put(311, "555-0102")});
    EXPECT_TRUE(window->findChildren<dialer::DialerWindow*>().isEmpty());
    dialButton("cmdDial1")->click();
    // ASSERT, so the lookups below are sure to find the window.
    ASSERT_EQ(window->findChildren<dialer::DialerWindow*>().size(), 1);
    // A QPointer becomes null when its widget is destroyed, which the last check relies on.
    const QPointer<dialer::DialerWindow> dialerWindow = window->findChild<dialer::DialerWindow*>();
    EXPECT_EQ(dialerWindow->parentWidget(), window.get());
    EXPECT_TRUE(dialerWindow->isVisible());
    EXPECT_EQ(dialerWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
              QStringLiteral("(555) 0101"));

    // A second button reuses the open window and replaces its number instead of opening another.
    dialButton("cmdDial2")->click();
    EXPECT_EQ(window->findChildren<dialer::DialerWindow*>(), QList<dialer::DialerWindow*>{dialerWindow});
    EXPECT_EQ(dialerWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
              QStringLiteral("555-0102"));
    // Both clicks together open the line only once.
    EXPECT_EQ(lines->opened, 1);

    // The main window owns it: it goes with it, and its line with it.
    window.reset();
    EXPECT_TRUE(dialerWindow.isNull());
    EXPECT_EQ(lines->closed, 1);
}

} // namespace
