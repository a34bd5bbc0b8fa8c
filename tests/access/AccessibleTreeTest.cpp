/*
 * These tests check what assistive technology is told about each window, read through Qt's
 * `QAccessible` interfaces. `walk` visits every visible element of a window's tree. `unnamed`
 * filters that walk with `interactive` and reports each element that lacks a role or a spoken
 * name, labelled by `describe`. Other tests look up single controls by object name through
 * `accessible` and check their role and name after `speak` switches the language. Further tests
 * check the print format picture's description, the About link's press action, and the dialer's
 * status announcements.
 */
#include "AccessibleEventSpy.h"
#include "EveryWindow.h"
#include "QtPrinting.h"
#include "SimulatedLine.h"
#include "about/AboutDialog.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <set>

// What a screen reader is told of every window: each control the user can
// reach or work has a name to speak and a role that says what it is, in the
// window's current language. The contact list's entries, count and
// selection are tested with the list (ContactListAccessibilityTest).

namespace {

// The roles of what the user works; anything else that takes the focus is
// interactive too.
const std::set<QAccessible::Role> kInteractive = {
    QAccessible::PushButton,   QAccessible::CheckBox,   QAccessible::RadioButton,    QAccessible::ComboBox,
    QAccessible::EditableText, QAccessible::List,       QAccessible::ListItem,       QAccessible::Link,
    QAccessible::SpinBox,      QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::PageTab,
    QAccessible::Slider,       QAccessible::ToolBar,    QAccessible::MenuItem,
};

// An element counts as interactive when its role is in `kInteractive`, or when it can take the
// focus whatever its role.
bool interactive(QAccessibleInterface* element)
{
    return kInteractive.count(element->role()) != 0 || element->state().focusable;
}

// The result reads as the object name, the class name and the numeric role. Elements with no
// backing `QObject` show "?" and "no object" instead.
QString describe(QAccessibleInterface* element)
{
    QObject* object = element->object();
    return QStringLiteral("%1 (%2, role %3)")
        .arg(object ? object->objectName() : QStringLiteral("?"),
             object ? QLatin1String(object->metaObject()->className()) : QLatin1String("no object"))
        .arg(static_cast<int>(element->role()));
}

// What a screen reader says an element is called: the label the element
// names as its own, else its name. A combo box's name is its value, so that
// its label comes only this way.
QString spokenName(QAccessibleInterface* element)
{
    // The first label relation with non-blank text wins. Blank labels are skipped, so a later
    // non-blank one can still name the element.
    for (const auto& related : element->relations(QAccessible::Label)) {
        const QString label = related.first->text(QAccessible::Name);
        if (!label.trimmed().isEmpty()) {
            return label;
        }
    }
    return element->text(QAccessible::Name);
}

// Every shown element under `element`, the element first.
void walk(QAccessibleInterface* element, const std::function<void(QAccessibleInterface*)>& visit,
          int depth = 0)
{
    // This guards against a tree that loops back on itself. Because `ASSERT` returns from this
    // `void` call only, the walk of that branch stops while the failure is recorded.
    ASSERT_LT(depth, 40) << "the tree loops at " << describe(element).toStdString();
    // A hidden element is skipped together with everything below it, because its children are
    // never reached.
    if (element->state().invisible) {
        return;
    }
    visit(element);
    for (int i = 0; i < element->childCount(); ++i) {
        // `child()` may return null, and such children are passed over.
        if (QAccessibleInterface* child = element->child(i)) {
            walk(child, visit, depth + 1);
        }
    }
}

// The interactive elements of `window` without a name or a role.
QStringList unnamed(QWidget& window)
{
    QStringList found;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    // A window with no accessible interface yields one entry, so the empty-list check fails with a
    // readable reason.
    if (!root) {
        return {QStringLiteral("the window itself")};
    }
    walk(root, [&found](QAccessibleInterface* element) {
        if (!interactive(element)) {
            return;
        }
        const QAccessible::Role role = element->role();
        // `Client` counts as no role, just as `NoRole` does, because neither tells the user what
        // the control is.
        if (role == QAccessible::NoRole || role == QAccessible::Client) {
            found << QStringLiteral("no role: ") + describe(element);
        }
        if (spokenName(element).trimmed().isEmpty()) {
            found << QStringLiteral("no name: ") + describe(element);
        }
    });
    return found;
}

QAccessibleInterface* accessible(QWidget& window, const char* name)
{
    QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
    // This uses `EXPECT` rather than `ASSERT`, so a missing control is recorded and `nullptr` is
    // returned. Each caller then asserts on that result.
    EXPECT_NE(widget, nullptr) << name;
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

class AccessibleTreeTest : public ::testing::Test, public EveryWindow {};

} // namespace

// A window passes when its list of unnamed or roleless elements is empty. `where` tells which page
// and language failed.
TEST_F(AccessibleTreeTest, EveryInteractiveElementHasANameAndARoleInEitherLanguage)
{
    forEveryPageInEitherLanguage(
        [](QWidget& shown, const std::string& where) { EXPECT_EQ(unnamed(shown), QStringList()) << where; });
}

// Both the password window and the Options window have a `txtPwd`, but each is spoken under its
// own name. That is why each case names its window through a member-function pointer of
// `EveryWindow`.
TEST_F(AccessibleTreeTest, ControlsAreNamedAsTheWindowShowsThemAndFollowTheLanguage)
{
    struct Case {
        WindowOf window;
        const char* control;
        QAccessible::Role role;
        const char* english;
        const char* french;
    };
    const Case cases[] = {
        {&EveryWindow::mainWindow, "cmdDial1", QAccessible::PushButton, "Dial Home Phone",
         "Composer Tél. Maison"},
        {&EveryWindow::mainWindow, "cmdDial2", QAccessible::PushButton, "Dial Work Phone",
         "Composer Tél. Bureau"},
        {&EveryWindow::mainWindow, "cmdDial3", QAccessible::PushButton, "Dial Fax/Data Phone",
         "Composer Tél. Fax/Data"},
        {&EveryWindow::mainWindow, "cmdDial4", QAccessible::PushButton, "Dial Other Phone",
         "Composer Tél. Autre"},
        {&EveryWindow::mainWindow, "NewBut", QAccessible::PushButton, "New", "Nouveau"},
        {&EveryWindow::mainWindow, "ExitBut", QAccessible::PushButton, "Quit", "Quitter"},
        {&EveryWindow::mainWindow, "txtPhone1", QAccessible::EditableText, "Home Phone", "Tél. Maison"},
        {&EveryWindow::password, "txtPwd", QAccessible::EditableText, "Enter Access Password",
         "Mot de passe d'accès"},
        {&EveryWindow::options, "txtPwd", QAccessible::EditableText, "Your Access Password",
         "Votre mot de passe d'accès"},
        {&EveryWindow::options, "cboLang", QAccessible::ComboBox, "Select Language", "Choisir le langage"},
        {&EveryWindow::print, "lstPrint", QAccessible::List, "Select print format",
         "Selection du format d'impression"},
        {&EveryWindow::dialerWindow, "Edit1", QAccessible::EditableText, "Number to call",
         "Numéro à composer"},
    };
    // The language is the outer loop, so `speak` runs once per language rather than once per
    // control.
    for (const int language : {locale::kEnglish, locale::kFrench}) {
        speak(language);
        for (const Case& c : cases) {
            QAccessibleInterface* element = accessible((this->*c.window)(), c.control);
            ASSERT_NE(element, nullptr) << c.control;
            EXPECT_EQ(element->role(), c.role) << c.control;
            // The expected names are decoded as UTF-8 because the French ones contain accented
            // letters.
            EXPECT_EQ(spokenName(element),
                      QString::fromUtf8(language == locale::kFrench ? c.french : c.english))
                << c.control;
        }
    }
}

TEST_F(AccessibleTreeTest, TheFormatPictureIsDescribedInEitherLanguage)
{
    QStringList descriptions;
    for (const int language : {locale::kEnglish, locale::kFrench}) {
        speak(language);
        QAccessibleInterface* picture = accessible(print(), "CardDiagram");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->role(), QAccessible::Graphic);
        EXPECT_FALSE(picture->text(QAccessible::Name).isEmpty());
        const QString description = picture->text(QAccessible::Description);
        // Both fractions must appear in each language, and the two descriptions must differ. The
        // front of the list is English and the back is French.
        EXPECT_TRUE(description.contains(QStringLiteral("4 ½")) &&
                    description.contains(QStringLiteral("3 ½")))
            << description.toStdString();
        descriptions << description;
    }
    EXPECT_NE(descriptions.front(), descriptions.back()) << "the description is translated";
}

TEST_F(AccessibleTreeTest, TheAboutWindowsAddressIsALinkThatOpens)
{
    QAccessibleInterface* link = accessible(about(), "UrlLabel1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), QLatin1String(about::kWebAddress));
    EXPECT_TRUE(link->state().focusable);
    // Pressing through the accessibility action interface must open the address just as a mouse
    // click does.
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(desktop.opened, QStringList{QLatin1String(about::kWebAddress)});
}

TEST_F(AccessibleTreeTest, TheDialersStatusLineIsAnnouncedAsItChanges)
{
    QWidget& dialer = dialerWindow();
    QWidget* status = child(dialer, "lblStatus");
    ASSERT_NE(status, nullptr);
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    QStringList announced;
    {
        // The spy reads the label's name at the moment of each `NameChanged` event, so `announced`
        // keeps every text in the order it was spoken.
        AccessibleEventSpy spy(status, [&announced, line](QAccessibleEvent* event) {
            if (event->type() == QAccessible::NameChanged) {
                announced << line->text(QAccessible::Name);
            }
        });
        ASSERT_TRUE(spy.listening());
        // Clicking Call and then having the simulated line reply to it changes the status. `qWait`
        // gives the queued updates time to arrive before the spy's scope ends.
        child<QPushButton>(dialer, "btnCall")->click();
        lines->line()->reply(0);
        QTest::qWait(20);
    }
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_FALSE(announced.back().isEmpty());
    // The last announcement must match what the label now shows, so a screen reader is never left
    // with stale text.
    EXPECT_EQ(announced.back(), child<QLabel>(dialer, "lblStatus")->text());
}
