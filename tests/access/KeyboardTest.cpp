/*
 * These tests drive every window from the keyboard alone. The fixture builds all windows through
 * `EveryWindow` in English, with birthdays set to `Near`. `activated` makes a window the active
 * one, and `focusName` reports where the focus is. One test walks each window's tab order forwards
 * and backwards and compares grabbed images to prove the focus is drawn. Other tests check that
 * accelerators are unique, that each Alt+letter on the main window runs its command, and that the
 * contact list's menu opens from the Menu key and from Shift+F10 with an accelerator on each item.
 */
#include "EveryWindow.h"
#include "QtPrinting.h"
#include "UserInput.h"
#include "app/MainWindow.h"
#include "options/OptionsDialog.h"
#include "print/PrintDialog.h"
#include "widgets/ContactListBox.h"
#include "widgets/LinkLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <set>

// Everything from the keyboard: Tab visits every window's controls in their
// order and comes back round, the focus shows wherever it is, every command
// has its accelerator, and the contact list's menu opens from the keyboard.

namespace {

class KeyboardTest : public ::testing::Test, public EveryWindow {
protected:
    // Every test starts in English. The birthday setting is passed on to `EveryWindow`.
    explicit KeyboardTest(Birthdays birthdays = Birthdays::Near) : EveryWindow(locale::kEnglish, birthdays) {}

    // Shows `window` active, as the user sees it when it comes up.
    QWidget& activated(QWidget& window)
    {
        // The platform may still be busy with the window hidden before.
        EXPECT_TRUE(waitUntil([&window] {
            // Activation is requested again on each poll until the platform reports this window as
            // the active one, or `waitUntil` gives up.
            if (QApplication::activeWindow() != &window) {
                window.activateWindow();
            }
            return QApplication::activeWindow() == &window;
        })) << window.objectName().toStdString();
        return window;
    }
    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        // A placeholder name is returned when nothing has the focus, so a failed comparison still
        // reads clearly.
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    // The main window's `lstList` is dereferenced without a null check.
    widgets::ContactListBox& list() { return *child<widgets::ContactListBox>(main(), "lstList"); }
};

// What a control looks like now.
QImage looks(QWidget* control)
{
    // This grabs the control as it is drawn now, so two states of the same control can be compared
    // pixel for pixel.
    return control->grab().toImage();
}

} // namespace

// Each case lists the stops in tab order, starting with the control focused when the window opens.
// `prepare` runs before the window is activated.
TEST_F(KeyboardTest, TabVisitsEveryWindowsControlsInOrderAndComesBackRound)
{
    struct Case {
        WindowOf window;
        const char* name;
        std::function<void(EveryWindow&)> prepare; // before the window is shown
        QStringList order;                         // from the control focused at the start
    };
    const Case cases[] = {
        {&EveryWindow::mainWindow,
         "main window",
         [](EveryWindow& self) {
             // A work phone: its dial button is a stop of its own.
             self.main().findChild<QLineEdit*>(QStringLiteral("txtPhone2"))->setText(QStringLiteral("555"));
         },
         {"lstList",      "txtLastName", "txtFirstName", "txtOrganisation", "txtAddress1", "txtCity",
          "txtZip",       "txtState",    "txtCountry",   "txtPhone1",       "txtPhone2",   "cmdDial2",
          "txtPhone3",    "txtCell",     "txtEmail",     "cboFilter",       "txtComment",  "txtBirth",
          "lblBirthdays", "NewBut",      "SaveBut",      "TrashBut",        "PrintBut",    "ConfigBut",
          "ExitBut",      "txtSearch"}},
        {&EveryWindow::options,
         "Options",
         {},
         {"chkPos", "chkPwd", "cboLang", "txtCity", "txtState", "txtCountry", "btnOk", "btnCancel",
          "cmdAbout", "chkBirthdays"}},
        {&EveryWindow::password, "password", {}, {"txtPwd", "cmdOk", "cmdCancel"}},
        {&EveryWindow::about, "About", {}, {"Button1", "UrlLabel1"}},
        {&EveryWindow::print, "print", {}, {"btnCancel", "btnPrint", "btnPrintConfig", "lstPrint"}},
        {&EveryWindow::dialerWindow, "dialer", {}, {"Edit1", "btnCall", "Button1"}},
        {&EveryWindow::converterWindow, "converter", {}, {"Button1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) {
            c.prepare(*this);
        }
        QWidget& window = activated((this->*c.window)());
        // The birthday notice is a stop for each of its links: the names it
        // has room for and the count of the others.
        QStringList order;
        for (const QString& name : c.order) {
            // The birthday notice appears once per link start. For example, a notice with two
            // links turns into two consecutive `lblBirthdays` entries.
            auto* notice = name == u"lblBirthdays" ? window.findChild<widgets::LinkLabel*>(name) : nullptr;
            const qsizetype stops = notice ? static_cast<qsizetype>(notice->linkStarts().size()) : 1;
            if (notice) {
                EXPECT_GE(stops, 2) << "a name and the count of the others";
            }
            for (qsizetype stop = 0; stop < stops; ++stop) {
                order << name;
            }
        }
        EXPECT_EQ(focusName(), order.front()) << "focused at the start";
        // Keys go to the focused widget, or to the window itself when nothing has the focus.
        auto press = [&window](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &window, key, modifiers);
        };

        // Forwards round the window; each control as it looks with the focus.
        QStringList visited;
        std::vector<std::pair<QWidget*, QImage>> focused;
        // Pressing Tab as many times as there are stops must come back to the start. For
        // `{Button1, UrlLabel1}` that gives `UrlLabel1` then `Button1`, which is `order.mid(1)`
        // followed by the first entry.
        for (qsizetype step = 0; step < order.size(); ++step) {
            press(Qt::Key_Tab);
            visited << focusName();
            if (QWidget* focus = QApplication::focusWidget()) {
                focused.emplace_back(focus, looks(focus));
            }
        }
        QStringList expected = order.mid(1);
        expected << order.front();
        EXPECT_EQ(visited, expected);

        // Backwards, the same way round the other way.
        visited.clear();
        // From the start, the same number of Backtabs visits the stops in reverse. For `{txtPwd,
        // cmdOk, cmdCancel}` that gives `cmdCancel`, `cmdOk`, `txtPwd`.
        for (qsizetype step = 0; step < order.size(); ++step) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            visited << focusName();
        }
        expected.clear();
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            expected << order.at(i);
        }
        EXPECT_EQ(visited, expected);

        // The focus shows: without it, every control looks otherwise.
        if (QWidget* focus = QApplication::focusWidget()) {
            // Once the focus is cleared, each image taken during the forward pass must differ from
            // how the control looks now.
            focus->clearFocus();
        }
        for (const auto& [control, withFocus] : focused) {
            EXPECT_NE(looks(control), withFocus)
                << control->objectName().toStdString() << " looks the same with and without the focus";
        }
        // Every window except the main one is hidden, so the next case's window can become active.
        if (&window != frmMain.get()) {
            window.hide();
        }
    }
}

TEST_F(KeyboardTest, EveryCommandButtonHasAnAcceleratorOfItsOwnInEitherLanguage)
{
    for (const int language : {locale::kEnglish, locale::kFrench}) {
        speak(language);
        for (const Window& window : windows()) {
            QWidget& shown = (this->*window.open)();
            // The commands: push buttons and the toolbar's buttons (check
            // boxes are settings, not commands).
            QList<QAbstractButton*> buttons;
            // Only push buttons and tool buttons with text that belong to this very window are
            // kept. Buttons of child windows are left out.
            for (QAbstractButton* button : shown.findChildren<QAbstractButton*>()) {
                if ((qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) &&
                    button->window() == &shown && !button->text().isEmpty()) {
                    buttons << button; // not the picture buttons, named for the screen reader
                }
            }
            std::set<QChar> letters;
            for (QAbstractButton* button : buttons) {
                const QString text = button->text();
                // The converter's only button has the focus from the start and is its Enter.
                if (buttons.size() == 1 && shown.focusWidget() == button) {
                    continue;
                }
                // The letter after the first `&` is lowercased, so `&Save` and `&save` count as a
                // clash. `ASSERT` ends the test at the first button without an accelerator.
                const qsizetype mark = text.indexOf(QLatin1Char('&'));
                ASSERT_TRUE(mark >= 0 && mark + 1 < text.size())
                    << window.name << ": " << text.toStdString() << " has no accelerator";
                const QChar letter = text.at(mark + 1).toLower();
                EXPECT_TRUE(letters.insert(letter).second)
                    << window.name << ": " << text.toStdString() << " shares its accelerator, language "
                    << language;
            }
        }
    }
}

// The accelerator letter of a control's text; none when it has none.
QChar acceleratorOf(const QString& text)
{
    // The search skips an escaped `&&` by jumping two characters past it. For example, in "Fax &&
    // &Data" the pair at 4 and 5 is passed over and 'd' is returned. A trailing `&` yields the
    // null `QChar`.
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 2)) {
        if (text.at(at + 1) != QLatin1Char('&')) {
            return text.at(at + 1).toLower();
        }
    }
    return {};
}

TEST_F(KeyboardTest, NoTwoControlsShownTogetherShareAnAcceleratorInEitherLanguage)
{
    forEveryPageInEitherLanguage([](QWidget& shown, const std::string& where) {
        // Buttons and check boxes by their own text, fields by their label's.
        std::map<QChar, QString> owners;
        auto claim = [&](QWidget* control, const QString& text) {
            const QChar letter = acceleratorOf(text);
            // Controls that belong to another window, or are hidden within this one, claim no
            // letter.
            if (letter.isNull() || control->window() != &shown || !control->isVisibleTo(&shown)) {
                return;
            }
            // The first control keeps its letter. A later `emplace` of the same letter fails and
            // names both texts.
            const auto [owner, first] = owners.emplace(letter, text);
            EXPECT_TRUE(first) << where << ": \"" << text.toStdString() << "\" and \""
                               << owner->second.toStdString() << "\" share Alt+"
                               << QString(letter).toStdString();
        };
        for (QAbstractButton* button : shown.findChildren<QAbstractButton*>()) {
            claim(button, button->text());
        }
        for (QLabel* label : shown.findChildren<QLabel*>()) {
            // Only labels with a buddy claim a letter, since their accelerator moves the focus to
            // the buddy.
            if (label->buddy()) {
                claim(label, label->text());
            }
        }
    });
}

TEST_F(KeyboardTest, EachToolbarCommandRunsFromItsAccelerator)
{
    activated(main());
    QSignalSpy exit(frmMain.get(), &app::MainWindow::exitRequested);
    struct Case {
        Qt::Key key;
        const char* what;
        std::function<bool()> ran;
    };
    bool printShown = false;
    bool optionsShown = false;
    const int contacts = list().count();
    // The cases run in order and build on one another. New starts adding a contact, Save then
    // stores it (count + 1), and Delete removes it again (back to the starting count).
    const Case cases[] = {
        {Qt::Key_N, "New", [this] { return frmMain->book().adding(); }},
        {Qt::Key_S, "Save", [&] { return list().count() == contacts + 1 && !frmMain->book().adding(); }},
        {Qt::Key_D, "Delete", [&] { return list().count() == contacts; }},
        {Qt::Key_P, "Print", [&printShown] { return printShown; }},
        {Qt::Key_O, "Options", [&optionsShown] { return optionsShown; }},
        {Qt::Key_Q, "Quit", [&exit] { return exit.count() == 1; }},
    };
    // The timer is posted before the key press, so it fires inside the dialog's modal loop. There
    // it notes that the dialog is shown and rejects it, and the dialog returns.
    auto closeWhenShown = [](QDialog* dialog, bool& shown) {
        QTimer::singleShot(0, dialog, [dialog, &shown] {
            shown = dialog->isVisible();
            dialog->reject();
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activated(main()); // again after a dialog
        if (c.key == Qt::Key_S) {
            // A last name is filled in before Save.
            child<QLineEdit>(main(), "txtLastName")->setText(QStringLiteral("Dupont"));
        }
        if (c.key == Qt::Key_P) {
            closeWhenShown(frmPrint, printShown);
        }
        if (c.key == Qt::Key_O) {
            closeWhenShown(frmOptions, optionsShown);
        }
        // The accelerator is sent to the focused widget with Alt. `waitUntil` then polls until the
        // command has taken effect.
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_TRUE(waitUntil(c.ran));
    }
}

TEST_F(KeyboardTest, TheMenuKeyAndShiftF10OpenTheListsMenuAtTheSelectedEntry)
{
    activated(main());
    widgets::ContactListBox& contacts = list();
    contacts.setFocus();
    ASSERT_GE(contacts.selectedRow(), 0);
    // The selected row's rectangle is mapped to global coordinates, so the menu's top-left can be
    // checked against it.
    const QRect entry(contacts.viewport()->mapToGlobal(contacts.rowRect(contacts.selectedRow()).topLeft()),
                      contacts.rowRect(contacts.selectedRow()).size());
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(&contacts, key, modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "key " << key;
        EXPECT_EQ(menu->objectName(), "mnuExchange");
        EXPECT_TRUE(entry.contains(menu->pos())) << "the menu opens on the selected entry";
        // The menu is closed and given time to go, so the next key's check does not find the old
        // popup.
        menu->close();
        QTest::qWait(10);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(KeyboardTest, EachItemOfTheListsMenuHasAnAcceleratorOfItsOwnInEitherLanguage)
{
    activated(main());
    widgets::ContactListBox& contacts = list();
    contacts.setFocus();
    for (const int language : {locale::kEnglish, locale::kFrench}) {
        speak(language);
        QTest::keyClick(&contacts, Qt::Key_Menu);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList names;
        std::set<QChar> letters;
        // Separators are skipped. Every other item needs its own accelerator, and the sync command
        // (`actSync`) must be among the items.
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator()) {
                continue;
            }
            names << item->objectName();
            const QString text = item->text();
            const qsizetype mark = text.indexOf(QLatin1Char('&'));
            ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString() << " has no accelerator";
            EXPECT_TRUE(letters.insert(text.at(mark + 1).toLower()).second)
                << text.toStdString() << " shares its accelerator, language " << language;
        }
        EXPECT_TRUE(names.contains(QStringLiteral("actSync"))) << "the sync's command is in the menu";
        menu->close();
        QTest::qWait(10);
    }
}
