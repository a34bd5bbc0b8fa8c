/*
 * Drives the main window end to end against a contact book file in a temporary folder, checking
 * controls, file bytes, list entries and the message boxes shown. Each test writes the book and an
 * optional filter file, then start() builds and shows the window, which opens the book; helpers
 * find child widgets by object name and act as a user would with keyboard or mouse. Message boxes
 * are scripted: answers to confirmations are set before the click, and every box shown is recorded
 * for later checks. record(n) reads the n-th fixed-size record back from disk, record 0 being the
 * header, so saves are compared byte for byte with fixture records. SearchTest adds a four-contact
 * book and helpers for the find-as-you-type field above the list.
 */
#include "app/MainWindow.h"
#include "AccessibleEventSpy.h"
#include "Fixtures.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "SettingsText.h"
#include "TempDir.h"
#include "locale/Translations.h"
#include "widgets/ContactListBox.h"
#include "widgets/ExplorerButton.h"
#include "widgets/MemoEdit.h"
#include "widgets/SortedComboBox.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "UserInput.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <sys/stat.h>

using app::MainWindow;
using widgets::ScriptedMessageBoxes;

namespace {

// Size of one record in the book file; record n starts at byte n * R.
constexpr int R = book::kRecordSize;

// The constructor enters a fresh temporary folder, so the bare file names written here are the
// ones the window opens.
class MainWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    // Reset and rebuilt by tests that restart the window or change its settings between starts.
    std::unique_ptr<MainWindow> window;

    MainWindowTest() { dir.enter(); }

    void writeBook(std::initializer_list<fixtures::RawRecord> records)
    {
        writeFile("ZVM97.NAM", fixtures::join(records));
    }
    void writeFilter(const std::string& bytes) { writeFile("Filter.txt", bytes); }

    // Creates and shows the window, which opens the book of the current folder.
    MainWindow& start()
    {
        // Settings, boxes and translations are passed in, so a test changes them before start() to
        // affect how the window opens.
        window = std::make_unique<MainWindow>(settings, boxes, translations);
        window->show();
        return *window;
    }

    // EXPECT_NE only records the failure, so a missing child still comes back as null to the
    // caller.
    template <typename T = QWidget> T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    widgets::ContactListBox* list() const { return find<widgets::ContactListBox>("lstList"); }
    widgets::SortedComboBox* status() const { return find<widgets::SortedComboBox>("cboFilter"); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    void click(const char* name) { find<QToolButton>(name)->click(); }

    QStringList listEntries() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            out << list()->itemText(i);
        }
        return out;
    }
    // Empty when no row is selected, as when a search hides the contact shown.
    QString selectedEntry() const
    {
        const int row = list()->selectedRow();
        return row < 0 ? QString() : list()->itemText(row);
    }
    // The first row, from the top, showing `text`, or -1.
    int rowOf(const QString& text) const
    {
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->itemText(row) == text) {
                return row;
            }
        }
        return -1;
    }
    // Selects an entry the way the user does, with the mouse.
    void clickRow(int row)
    {
        // The scroll comes before rowRect so the clicked point lies inside the viewport.
        list()->verticalScrollBar()->setValue(row); // in sight, at the top
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
    }
    void clickEntry(const QString& text)
    {
        const int row = rowOf(text);
        // ASSERT returns only from this helper, so the calling test carries on after a missing
        // entry.
        ASSERT_GE(row, 0) << text.toStdString();
        clickRow(row);
    }
    void type(const char* field, const QString& text)
    {
        QLineEdit* e = edit(field);
        e->setFocus();
        // Selecting everything first makes the typed text replace what the field held instead of
        // adding to it.
        e->selectAll();
        typeText(e, text);
    }
    // Reads the file again on each call, so it sees what the last save wrote.
    std::string record(int n) const { return readFile("ZVM97.NAM").substr(n * R, R); }
};

// One detail field to check: its object name, its Qt class name and its maximum length.
struct Expected {
    const char* name;
    const char* className;
    int maxLength;
};

} // namespace

TEST_F(MainWindowTest, ControlsHaveTheirNamesKindsLimitsAndTabOrder)
{
    start();
    EXPECT_EQ(window->objectName(), "frmMain");
    EXPECT_EQ(window->windowTitle(), "Zembrin Velmarindo 97");
    // The fixed size is shown by equal minimum and maximum sizes and by the missing maximize
    // button.
    EXPECT_EQ(window->size(), QSize(632, 453));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    const Expected fields[] = {
        {"txtLastName", "QLineEdit", 30},     {"txtFirstName", "QLineEdit", 30},
        {"txtOrganisation", "QLineEdit", 50}, {"txtAddress1", "QLineEdit", 60},
        {"txtCity", "QLineEdit", 30},         {"txtZip", "QLineEdit", 12},
        {"txtState", "QLineEdit", 30},        {"txtCountry", "QLineEdit", 30},
        {"txtPhone1", "QLineEdit", 30},       {"txtPhone2", "QLineEdit", 30},
        {"txtPhone3", "QLineEdit", 30},       {"txtCell", "QLineEdit", 30},
        {"txtEmail", "QLineEdit", 40},        {"txtBirth", "widgets::MaskEdit", 8},
    };
    for (const Expected& f : fields) {
        QLineEdit* e = edit(f.name);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->metaObject()->className(), f.className) << f.name;
        // Only txtBirth has 8 in the table; its length is not compared, and its mask display is
        // checked below instead.
        if (f.maxLength != 8) {
            EXPECT_EQ(e->maxLength(), f.maxLength) << f.name;
        }
    }
    EXPECT_EQ(status()->lineEdit()->maxLength(), 15);
    EXPECT_TRUE(status()->isEditable());
    EXPECT_EQ(find<widgets::MemoEdit>("txtComment")->maxLength(), 200);
    // An empty mask shows only its placeholders and separators.
    EXPECT_EQ(edit("txtBirth")->displayText(), "__-__-__");

    for (const char* name : {"NewBut", "SaveBut", "TrashBut", "PrintBut", "ConfigBut", "ExitBut"}) {
        EXPECT_NE(find<widgets::ExplorerButton>(name), nullptr);
    }
    for (const char* name : {"cmdDial1", "cmdDial2", "cmdDial3", "cmdDial4"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    // Decorative widgets are only looked up; find fails the test if one is missing.
    for (const char* name : {"Panel2", "Bevel1", "Bevel2", "Shape1", "Shape6", "Image2", "Image4"}) {
        find(name);
    }

    // The tab order: the list, then the sixteen detail fields with each dial
    // button after its phone, then the names of the birthday notice when it
    // shows, the toolbar, and the search above the list.
    const QStringList expectedOrder = {
        "lstList",   "txtLastName", "txtFirstName", "txtOrganisation", "txtAddress1", "txtCity",
        "txtZip",    "txtState",    "txtCountry",   "txtPhone1",       "cmdDial1",    "txtPhone2",
        "cmdDial2",  "txtPhone3",   "cmdDial3",     "txtCell",         "cmdDial4",    "txtEmail",
        "cboFilter", "txtComment",  "txtBirth",     "lblBirthdays",    "NewBut",      "SaveBut",
        "TrashBut",  "PrintBut",    "ConfigBut",    "ExitBut",         "txtSearch"};
    // Walks the focus chain from the list, keeping only named widgets that take Tab focus, until
    // the chain comes back to the list.
    QStringList order;
    QWidget* w = list();
    do {
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty()) {
            order << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != list() && order.size() < 40);
    EXPECT_EQ(order, expectedOrder);
}

TEST_F(MainWindowTest, FieldsCarryTheirLabelsAsAccessibleNames)
{
    start();
    const std::pair<const char*, const char*> pairs[] = {
        {"txtLastName", "Last Name"}, {"txtZip", "Zip/Postal"},  {"txtPhone3", "Fax/Data Phone"},
        {"txtCell", "Other Phone"},   {"txtBirth", "Birthdate"},
    };
    for (const auto& [field, label] : pairs) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(find(field));
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), label) << field;
        // For the last-name pair it checks lblName, and for every other pair lblZip; only the
        // presence of a buddy is tested.
        EXPECT_EQ(find<QLabel>(field == std::string("txtLastName") ? "lblName" : "lblZip")->buddy() !=
                      nullptr,
                  true);
    }
}

// A screen reader reads the window's contact list as a list of its contacts,
// and its action on an entry shows that contact as a click does.
TEST_F(MainWindowTest, AScreenReaderReadsTheContactListAndChoosesInIt)
{
    writeBook({fixtures::header(), fixtures::contact("Martin", "Anne"), fixtures::contact("Bernard"),
               fixtures::contact("Zola", "Emile")});
    start();
    QAccessibleInterface* contacts = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->role(), QAccessible::List);
    // One accessible child per contact.
    ASSERT_EQ(contacts->childCount(), 3);
    QStringList texts;
    for (int i = 0; i < contacts->childCount(); ++i) {
        texts << contacts->child(i)->text(QAccessible::Name);
    }
    // Entries are the last name, a space and the first name, so a contact without a first name
    // ends in a space; the order is alphabetical, not the order in the file.
    EXPECT_EQ(texts, (QStringList{"Bernard ", "Martin Anne", "Zola Emile"}));
    EXPECT_TRUE(contacts->child(0)->state().selected) << "the first contact is shown";
    EXPECT_EQ(contacts->tableInterface()->selectedRows(), QList<int>{0});

    // The toggle action on a child selects that contact the way a mouse click does.
    contacts->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(selectedEntry(), "Zola Emile");
    EXPECT_EQ(edit("txtFirstName")->text(), "Emile") << "the chosen contact is shown";
    EXPECT_TRUE(contacts->child(2)->state().selected);
    EXPECT_FALSE(contacts->child(0)->state().selected);
}

// A position saved on a screen that is gone (unplugged, or a smaller one now)
// comes back on the screen; one on the screen stays as it was.
TEST_F(MainWindowTest, ASavedPositionIsRestoredOnTheScreen)
{
    struct Case {
        const char* x;
        const char* y;
    };
    // The first pair must give exactly (40, 30); the other two only have to end up inside the
    // available screen area.
    const Case cases[] = {{"00000028", "0000001e"}, {"00001388", "fffff060"}, {"ffffd8f0", "00002710"}};
    for (const Case& c : cases) {
        const std::string store = dir.file("registry.reg");
        // The variable stays set only for this iteration, because the scoped object restores it at
        // the end of the loop body.
        ScopedEnvironment registryFile("ZVM97_REGISTRY", store.c_str());
        writeFile(store,
                  regFile({"REGEDIT4", "",
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0]",
                           "\"ScreenPos\"=dword:00000001", std::string("\"ScreenPosX\"=dword:") + c.x,
                           std::string("\"ScreenPosY\"=dword:") + c.y}));
        start();
        const QRect screen = window->screen()->availableGeometry();
        // Placed before it has a frame: its corner and its size are on the screen.
        EXPECT_TRUE(screen.contains(QRect(window->pos(), window->size()))) << c.x << " " << c.y;
        if (std::string(c.x) == "00000028") {
            EXPECT_EQ(window->pos(), QPoint(40, 30));
        }
        // Destroyed before the next case so that the next start() reads the new position.
        window.reset();
    }
}

TEST_F(MainWindowTest, StartingWithoutABookCreatesIt)
{
    start();
    // The created book holds the header record and nothing else.
    EXPECT_EQ(readFile("ZVM97.NAM"), fixtures::header().bytes);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(list()->isEnabled());
    for (const char* name : {"SaveBut", "TrashBut", "PrintBut"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    for (const char* name : {"NewBut", "ConfigBut", "ExitBut"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    EXPECT_EQ(window->focusWidget(), edit("txtLastName"));
    // Creating the book neither asks nor reports anything.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(MainWindowTest, ButtonStatesFollowEachStep)
{
    writeBook({fixtures::header(), fixtures::contact("Bernard"), fixtures::contact("Martin", "Anne")});
    struct Row {
        const char* step;
        bool save, trash, print, list;
    };
    // Compares the buttons and the list with the flags the book object keeps, so the widgets and
    // the book's state must agree at every step.
    auto check = [this](const Row& r) {
        EXPECT_EQ(enabled("SaveBut"), r.save) << r.step;
        EXPECT_EQ(enabled("TrashBut"), r.trash) << r.step;
        EXPECT_EQ(enabled("PrintBut"), r.print) << r.step;
        EXPECT_EQ(list()->isEnabled(), r.list) << r.step;
        EXPECT_EQ(window->book().flags().SaveEnabled, r.save) << r.step;
        EXPECT_EQ(window->book().flags().TrashEnabled, r.trash) << r.step;
        EXPECT_EQ(window->book().flags().PrintEnabled, r.print) << r.step;
    };
    start();
    check({"loading found contacts", true, true, true, true});
    // Opening a book with contacts selects the first entry and gives the list focus.
    EXPECT_EQ(selectedEntry(), "Bernard ");
    EXPECT_EQ(window->focusWidget(), list());

    click("NewBut");
    // New disables only Delete, since nothing has been saved yet to delete.
    check({"New", true, false, true, true});
    clickEntry("Martin Anne");
    check({"a contact shown", true, true, true, true});
    EXPECT_EQ(edit("txtFirstName")->text(), "Anne");

    click("NewBut");
    type("txtLastName", "Zola");
    click("SaveBut");
    check({"Save with a last name", true, true, true, true});
    EXPECT_EQ(selectedEntry(), "Zola ");

    // This single call is enough for all three deletes below to go through, leaving the book
    // empty.
    boxes.setNextAnswer(true);
    click("TrashBut");
    check({"Delete, contacts remain", true, true, true, true});
    EXPECT_EQ(selectedEntry(), "Martin Anne");
    click("TrashBut");
    click("TrashBut");
    // With no contact left, Save, Delete, Print and the list are all disabled.
    check({"Delete of the last contact", false, false, false, false});
}

TEST_F(MainWindowTest, NewFillsTheDefaultsAndFocusesTheLastName)
{
    writeBook({fixtures::header(), fixtures::contact("Martin", "Anne")});
    settings.DefCity = QString::fromUtf8("Montréal");
    settings.DefState = QString::fromUtf8("Québec");
    settings.DefCountry = "Canada";
    start();
    // Typed before New to show that New clears it.
    edit("txtPhone1")->setText("555-0100");
    click("NewBut");
    EXPECT_EQ(edit("txtCity")->text(), QString::fromUtf8("Montréal"));
    EXPECT_EQ(edit("txtState")->text(), QString::fromUtf8("Québec"));
    EXPECT_EQ(edit("txtCountry")->text(), "Canada");
    for (const char* name : {"txtLastName", "txtFirstName", "txtOrganisation", "txtAddress1", "txtZip",
                             "txtPhone1", "txtPhone2", "txtPhone3", "txtCell", "txtEmail"}) {
        EXPECT_EQ(edit(name)->text(), "") << name;
    }
    EXPECT_EQ(find<widgets::MemoEdit>("txtComment")->text(), "");
    EXPECT_EQ(edit("txtBirth")->displayText(), "__-__-__");
    EXPECT_EQ(status()->text(), "");
    EXPECT_EQ(window->focusWidget(), edit("txtLastName"));

    type("txtLastName", "Tremblay");
    click("SaveBut");
    // Record 0 is the header and record 1 holds Martin, so the new contact is appended as record 2
    // with the default city.
    EXPECT_EQ(record(2).substr(174, 10), std::string("\x08Montr\xE9"
                                                     "al\0",
                                                     10));
}

TEST_F(MainWindowTest, SaveWithoutALastNameIsRefused)
{
    start();
    click("NewBut");
    type("txtFirstName", "Anne");
    // A last name made only of spaces counts as missing.
    edit("txtLastName")->setText("   ");
    click("SaveBut");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Information);
    EXPECT_EQ(boxes.shown()[0].text, "The last name is required !");
    // The book still holds just the header record.
    EXPECT_EQ(readFile("ZVM97.NAM").size(), static_cast<std::size_t>(R));
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(MainWindowTest, WhatIsTypedIsWhatIsStored)
{
    start();
    click("NewBut");
    type("txtLastName", QString::fromUtf8("Lefèvre"));
    // Typed in lower case; the expected record below holds it in upper case.
    type("txtZip", "h3z 2y7");
    QLineEdit* birth = edit("txtBirth");
    birth->setFocus();
    // The mask edit needs the cursor at its start so the six digits fill the mask's slots in turn.
    birth->setCursorPosition(0);
    typeText(birth, "240661");
    auto* memo = find<widgets::MemoEdit>("txtComment");
    memo->setFocus();
    typeText(memo, "one");
    // Return starts a new line in the memo, which the expected record stores as CR LF.
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, QString::fromUtf8("deux €"));
    status()->setFocus();
    typeText(status()->lineEdit(), "Neighbour");
    click("SaveBut");

    fixtures::RawRecord expected = fixtures::contact("Lef\xE8vre");
    // The expected record adds the zip in upper case, the comment with CR LF, the birth date with
    // its mask's dashes, and the status.
    expected.put(205, "H3Z 2Y7").put(445, "one\r\ndeux \x80").put(646, "24-06-61").put(655, "Neighbour");
    EXPECT_EQ(record(1), expected.bytes);
    EXPECT_EQ(selectedEntry(), QString::fromUtf8("Lefèvre "));
}

TEST_F(MainWindowTest, RenameMovesTheEntryAndKeepsTheRecord)
{
    writeBook({fixtures::header(), fixtures::contact("Adam"), fixtures::contact("Martin", "Anne"),
               fixtures::contact("Zola")});
    start();
    clickEntry("Martin Anne");
    type("txtPhone1", "555-0100");
    click("SaveBut");
    // Saving a change that keeps the name leaves the list and the selection as they were.
    EXPECT_EQ(listEntries(), (QStringList{"Adam ", "Martin Anne", "Zola "}));
    EXPECT_EQ(selectedEntry(), "Martin Anne");

    type("txtLastName", "Bernard");
    click("SaveBut");
    EXPECT_EQ(listEntries(), (QStringList{"Adam ", "Bernard Anne", "Zola "}));
    EXPECT_EQ(selectedEntry(), "Bernard Anne");
    fixtures::RawRecord expected = fixtures::contact("Bernard", "Anne");
    expected.put(280, "555-0100");
    // The renamed contact is rewritten in place in record 2, keeping the phone saved before the
    // rename.
    EXPECT_EQ(record(2), expected.bytes);
    // Header plus three contacts: a rename appends no record.
    EXPECT_EQ(readFile("ZVM97.NAM").size(), 4u * R);
}

TEST_F(MainWindowTest, DeleteAsksAndSelectsTheNeighbour)
{
    writeBook({fixtures::header(), fixtures::contact("A"), fixtures::contact("B"), fixtures::contact("C"),
               fixtures::contact("D"), fixtures::contact("E")});
    start();
    clickEntry("C ");
    boxes.setNextAnswer(false);
    click("TrashBut");
    EXPECT_EQ(boxes.shown().back().kind, ScriptedMessageBoxes::Kind::Confirm);
    EXPECT_EQ(boxes.shown().back().text, "Delete \"C \"");
    // With the answer false, the confirmation cancels the delete.
    EXPECT_EQ(list()->count(), 5) << "Cancel changes nothing";

    click("TrashBut");
    EXPECT_EQ(listEntries(), (QStringList{"A ", "B ", "D ", "E "}));
    // After the delete, the entry above the removed one is selected and its contact shown.
    EXPECT_EQ(selectedEntry(), "B ");
    EXPECT_EQ(edit("txtLastName")->text(), "B");
    // The record is overwritten in place with the deleted form rather than cut out of the file.
    EXPECT_EQ(record(3), fixtures::deleted().bytes);
}

TEST_F(MainWindowTest, ListIsAlphabeticalWhileTheIndexIsByteWise)
{
    writeBook({fixtures::header(), fixtures::contact("Dupont", "Marc"), fixtures::contact("de Vries", "Jan"),
               fixtures::contact("martin"), fixtures::contact("\xC9mile")});
    start();
    // The list ignores case and accents: "de Vries" sorts before "Dupont", and the accented name
    // sorts among the Es.
    EXPECT_EQ(listEntries(),
              (QStringList{"de Vries Jan", "Dupont Marc", QString::fromUtf8("Émile "), "martin "}));
    QStringList index;
    // The book's index is a linked list in raw byte order, so upper case sorts before lower case
    // and the accented high byte comes last.
    for (auto* node = window->book().index().head(); node; node = node->Next) {
        index << QString::fromLatin1(node->Key().data(), node->Key().size());
    }
    EXPECT_EQ(index, (QStringList{"Dupont Marc", "de Vries Jan", "martin ", QString::fromUtf8("Émile ")}));
    clickEntry(QString::fromUtf8("Émile "));
    EXPECT_EQ(edit("txtLastName")->text(), QString::fromUtf8("Émile"));
}

TEST_F(MainWindowTest, TextsInBothLanguages)
{
    writeFilter("Ami,Friend\r\nClient,Customer\r\n");
    start();
    struct Row {
        const char* control;
        const char* english;
        const char* french;
    } rows[] = {
        {"lblName", "Last Name", "Nom"},
        {"lblFirst", "First Name", "Prénom"},
        {"lblOrganisation", "Organization", "Compagnie"},
        {"lblAddress", "Address", "Adresse"},
        {"lblCity", "City", "Ville"},
        {"lblZip", "Zip/Postal", "Code Postal"},
        {"lblState", "State/Province", "Province"},
        {"lblCountry", "Country", "Pays"},
        {"lblPhone1", "Home Phone", "Tél. Maison"},
        {"lblPhone2", "Work Phone", "Tél. Bureau"},
        {"lblFax", "Fax/Data Phone", "Tél. Fax/Data"},
        {"lblCell", "Other Phone", "Tél. Autre"},
        {"lblEmail", "E-Mail", "E-Mail"},
        {"lblComment", "Comments", "Remarques"},
        {"lblFilter", "Status", "Statut"},
        {"lblBirth", "Birthdate", "Date de fête"},
        {"NewBut", "&New", "&Nouveau"},
        {"SaveBut", "&Save", "&Enregistrer"},
        {"TrashBut", "&Delete", "&Supprimer"},
        {"PrintBut", "&Print", "Im&primer"},
        {"ConfigBut", "&Options", "&Options"},
        {"ExitBut", "&Quit", "&Quitter"},
    };
    auto textOf = [this](const char* name) {
        QWidget* w = find(name);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        return qobject_cast<QAbstractButton*>(w)->text();
    };
    auto choices = [this] {
        QStringList out;
        for (int i = 0; i < status()->count(); ++i) {
            out << status()->itemText(i);
        }
        return out;
    };
    for (const Row& r : rows) {
        EXPECT_EQ(textOf(r.control), QString::fromUtf8(r.english)) << r.control;
    }
    // The status choices are the English halves of the filter lines, sorted.
    EXPECT_EQ(choices(), (QStringList{"Customer", "Friend"}));
    EXPECT_EQ(find("cmdDial1")->toolTip(), "Quick Dial");

    window->ChooseLanguage(1);
    for (const Row& r : rows) {
        EXPECT_EQ(textOf(r.control), QString::fromUtf8(r.french)) << r.control;
    }
    // After switching, the choices are the French halves, sorted.
    EXPECT_EQ(choices(), (QStringList{"Ami", "Client"}));
    EXPECT_EQ(find("cmdDial4")->toolTip(), QString::fromUtf8("Numéroteur rapide"));
    EXPECT_EQ(window->windowTitle(), "Zembrin Velmarindo 97");

    click("NewBut");
    edit("txtFirstName")->setText("Anne");
    click("SaveBut");
    EXPECT_EQ(boxes.texts().back(), "Le nom est requis !");

    window->ChooseLanguage(7);
    EXPECT_EQ(textOf("lblName"), "Last Name") << "any code but 1 is English";
}

TEST_F(MainWindowTest, TheOpenWindowFollowsTheLanguageInstalledForTheProgram)
{
    writeFilter("Ami,Friend\r\nClient,Customer\r\n");
    start();
    // Selects index 1, the second choice, to check that the position is kept across the switch.
    status()->selectChoice(1);
    auto label = [this] { return qobject_cast<QLabel*>(find("lblName"))->text(); };
    translations.setLanguage(1); // as the Options dialog's Save does
    // The change reaches the open window through the event loop, so pending events are processed
    // before checking.
    QCoreApplication::processEvents();
    EXPECT_EQ(label(), "Nom");
    EXPECT_EQ(find("cmdDial2")->toolTip(), QString::fromUtf8("Num\u00e9roteur rapide"));
    EXPECT_EQ(status()->text(), "Client") << "the status words follow too, at the same position";
    EXPECT_EQ(edit("txtSearch")->placeholderText(), "Rechercher");
    EXPECT_EQ(edit("txtSearch")->accessibleName(), "Rechercher des contacts");
    click("NewBut");
    edit("txtFirstName")->setText("Anne");
    click("SaveBut");
    EXPECT_EQ(boxes.texts().back(), "Le nom est requis !");

    translations.setLanguage(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(label(), "Last Name");
    EXPECT_EQ(find("cmdDial2")->toolTip(), "Quick Dial");
    EXPECT_EQ(edit("txtSearch")->placeholderText(), "Search");
}

TEST_F(MainWindowTest, ChangingLanguageKeepsThePickedPositionOrTheText)
{
    writeFilter("Ami,Friend\nClient,Customer\n");
    start();
    auto* box = status();
    box->selectChoice(1); // Friend, second in English
    window->ChooseLanguage(1);
    EXPECT_EQ(box->text(), "Client") << "the same position, not the same status";

    // Free text that matches no choice is kept as typed and selects no choice.
    box->setText("Voisin");
    window->ChooseLanguage(0);
    EXPECT_EQ(box->text(), "Voisin");
    EXPECT_EQ(box->selectedChoice(), -1);
}

TEST_F(MainWindowTest, AStatusThatIsNotAChoiceIsShownAsStored)
{
    writeFilter("Ami,Friend\n");
    fixtures::RawRecord c = fixtures::contact("Martin");
    // A status that is not among the filter choices, and a comment with a CR LF line end.
    c.put(655, "Cousin").put(445, "two\r\nlines");
    writeBook({fixtures::header(), c});
    start();
    EXPECT_EQ(status()->text(), "Cousin");
    EXPECT_EQ(find<QPlainTextEdit>("txtComment")->toPlainText(), "two\nlines");
    click("SaveBut");
    // Showing and saving back without edits reproduces the record byte for byte, CR LF included.
    EXPECT_EQ(record(1), c.bytes) << "shown and saved back unchanged";
}

TEST_F(MainWindowTest, QuitClosesTheBookAndAsksTheProgramToEnd)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    QSignalSpy exit(window.get(), &MainWindow::exitRequested);
    click("ExitBut");
    EXPECT_EQ(exit.count(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "no question";
    EXPECT_EQ(list()->count(), 0);
    // Quit closes the book without asking, after which a new ContactFile can open the file again.
    EXPECT_FALSE(window->book().fileOpen());
    book::ContactFile again;
    EXPECT_EQ(again.openExisting("ZVM97.NAM").availability, book::ContactFile::Availability::Opened);
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheBook)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->book().fileOpen());
}

TEST_F(MainWindowTest, ABookThatCannotBeOpenedIsReportedInTheUsersWords)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    // Read-only, so the window cannot open the book for writing and reports EACCES.
    ASSERT_EQ(::chmod("ZVM97.NAM", 0444), 0);
    start();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Cannot open ZVM97.NAM: ") + QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(list()->count(), 0);

    boxes.clear();
    // With the language set to French before the rebuild, the same failure is reported in French.
    settings.Language = 1;
    window.reset();
    start();
    // Only the first 30 characters are compared, which leaves out the system's error text.
    EXPECT_EQ(boxes.shown().at(0).text.left(30), QString::fromUtf8("Impossible d'ouvrir ZVM97.NAM "));
}

TEST_F(MainWindowTest, WrongFormatIsShownAndTheFileKept)
{
    // A file too short to hold a header is reported and left unchanged.
    writeFile("ZVM97.NAM", "short");
    start();
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong file format !"});
    EXPECT_EQ(readFile("ZVM97.NAM"), "short");
}

TEST_F(MainWindowTest, AcceleratorsRunTheCommands)
{
    writeBook({fixtures::header(), fixtures::contact("Martin")});
    start();
    window->activateWindow();
    // Alt shortcuts act only on the active window; waitUntil below gives the queued handling time
    // to finish.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([this] { return window->book().adding(); }));
    EXPECT_FALSE(enabled("TrashBut"));
    type("txtLastName", "Zola");
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([this] { return list()->count() == 2; }));
    EXPECT_EQ(selectedEntry(), "Zola ");
}

TEST_F(MainWindowTest, SavedContactsAreThereAfterARestart)
{
    start();
    click("NewBut");
    type("txtLastName", "Martin");
    type("txtFirstName", "Anne");
    type("txtCity", QString::fromUtf8("Montréal"));
    click("SaveBut");
    click("NewBut");
    type("txtLastName", "Bernard");
    click("SaveBut");
    clickEntry("Martin Anne");
    type("txtPhone2", "555-0101");
    click("SaveBut");
    click("ExitBut");
    // The bytes after Quit are compared after the restart, to show that opening the book writes
    // nothing.
    const std::string saved = readFile("ZVM97.NAM");

    window.reset();
    start();
    EXPECT_EQ(listEntries(), (QStringList{"Bernard ", "Martin Anne"}));
    clickEntry("Martin Anne");
    EXPECT_EQ(edit("txtCity")->text(), QString::fromUtf8("Montréal"));
    EXPECT_EQ(edit("txtPhone2")->text(), "555-0101");
    EXPECT_EQ(readFile("ZVM97.NAM"), saved) << "opening the book writes nothing";
}

TEST_F(MainWindowTest, AClickOnTheSelectedEntryShowsItAgain)
{
    writeBook({fixtures::header(), fixtures::contact("Martin", "Anne")});
    start();
    ASSERT_EQ(selectedEntry(), "Martin Anne");
    click("NewBut");
    EXPECT_EQ(edit("txtLastName")->text(), "");
    EXPECT_EQ(selectedEntry(), "Martin Anne") << "New leaves the entry selected";

    // Clicking the entry that is already selected reloads its contact and ends adding mode.
    clickEntry("Martin Anne");
    EXPECT_EQ(edit("txtLastName")->text(), "Martin") << "the click brings the contact back";
    EXPECT_TRUE(enabled("TrashBut"));
    EXPECT_FALSE(window->book().adding());

    // Unsaved typing is dropped the same way, with the mouse or with Space.
    type("txtFirstName", "Bea");
    list()->setFocus();
    // Space on the focused list reloads the selected contact the way a click does.
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(edit("txtFirstName")->text(), "Anne");
}

TEST_F(MainWindowTest, ContactsOfTheSameNameAreEachTheirOwn)
{
    // Three contacts with the same name that differ only in their phone.
    writeBook({fixtures::header(), fixtures::contact("Martin", "Anne").put(280, "111"),
               fixtures::contact("Martin", "Anne").put(280, "222"),
               fixtures::contact("Martin", "Anne").put(280, "333")});
    start();
    ASSERT_EQ(listEntries(), QStringList({"Martin Anne", "Martin Anne", "Martin Anne"}));
    const QStringList phoneOfRow = {"333", "222", "111"}; // the one read last first
    // Row r shows record 3 - r; the list keeps one entry per record even when the names are equal.
    const int recordOfRow[] = {3, 2, 1};
    for (int row = 0; row < 3; ++row) {
        clickRow(row);
        EXPECT_EQ(edit("txtPhone1")->text(), phoneOfRow[row]) << row;
        type("txtEmail", QStringLiteral("row%1@example.org").arg(row));
        click("SaveBut");
        EXPECT_EQ(list()->selectedRow(), row);
        // Each save writes only the record of the row clicked; the byte before the email holds its
        // length.
        EXPECT_EQ(record(recordOfRow[row]).substr(404, 17), "\x10row" + std::to_string(row) + "@example.org");
    }
    clickRow(1);
    boxes.setNextAnswer(true);
    click("TrashBut");
    EXPECT_EQ(record(2), fixtures::deleted().bytes) << "the middle one, and only it";
    EXPECT_EQ(listEntries(), QStringList({"Martin Anne", "Martin Anne"}));
    // The entry above the deleted one is shown.
    EXPECT_EQ(edit("txtPhone1")->text(), "333");
    clickRow(1);
    EXPECT_EQ(edit("txtPhone1")->text(), "111");
    // Record 1 still holds the email saved for row 2.
    EXPECT_EQ(record(1).substr(404, 17), "\x10row2@example.org");
}

TEST_F(MainWindowTest, CommentsAreKeptAsStoredAndAsTyped)
{
    // Lone LF, lone CR, a no-break space, and a long one whose line ends as
    // CR LF would not fit.
    const std::string lf = "one\ntwo\nthree";
    const std::string cr = "one\rtwo";
    const std::string nbsp = "10\xA0h sharp";
    std::string longOne;
    // Forty lines of five characters fill the comment's 200-character limit exactly; with CR LF
    // ends each line would take one more.
    for (int i = 0; i < 40; ++i) {
        longOne += "abcd\n";
    }
    writeBook({fixtures::header(), fixtures::contact("A").put(445, lf), fixtures::contact("B").put(445, cr),
               fixtures::contact("C").put(445, nbsp), fixtures::contact("D").put(445, longOne)});
    start();
    const std::string stored[] = {lf, cr, nbsp, longOne};
    for (int row = 0; row < 4; ++row) {
        clickRow(row);
        // A change in another field makes Save rewrite the whole record, so the comment passes
        // through the memo and back.
        type("txtCity", "Laval"); // another field changes
        click("SaveBut");
        EXPECT_EQ(record(row + 1).substr(446, stored[row].size()), stored[row]) << row;
        // The byte before the comment holds its length, which the round trip leaves unchanged.
        EXPECT_EQ(static_cast<unsigned char>(record(row + 1)[445]), stored[row].size()) << row;
    }

    // Typed in: the no-break space stays one, and an edited comment keeps
    // the line ends it had.
    clickRow(2);
    auto* comment = find<widgets::MemoEdit>("txtComment");
    comment->setFocus();
    comment->moveCursor(QTextCursor::End);
    // The typed no-break space is stored as one byte like the stored one, so the length grows by
    // exactly the three characters typed.
    typeText(comment, QString(QChar(0x00A0)) + QStringLiteral("ok"));
    click("SaveBut");
    EXPECT_EQ(record(3).substr(445, 14), "\x0d"
                                         "10\xA0h sharp\xA0ok");
    clickRow(0);
    comment->moveCursor(QTextCursor::End);
    comment->setFocus();
    // The length counts each LF as one character: the 13 stored plus the 5 typed.
    typeText(comment, QStringLiteral("\nfour"));
    click("SaveBut");
    EXPECT_EQ(record(1).substr(445, 19), "\x12one\ntwo\nthree\nfour");
}

// ---- Find as you type ----

namespace {

class SearchTest : public MainWindowTest {
protected:
    // Four contacts that differ by name, accented first name, city and phone format, so each
    // search step below picks out a different set.
    void SetUp() override
    {
        fixtures::RawRecord eric = fixtures::contact("Dubois", "\xC9ric");
        eric.put(174, "Lyon");
        fixtures::RawRecord anne = fixtures::contact("Martin", "Anne");
        anne.put(280, "04 72 00 00 00");
        fixtures::RawRecord paul = fixtures::contact("Martin", "Paul");
        paul.put(342, "+33 4 72 11 22 33");
        // Listed as Dubois Éric, Martin Anne, Martin Paul and Zola Émile, with four contacts in
        // total.
        writeBook({fixtures::header(), eric, anne, paul, fixtures::contact("Zola", "\xC9mile")});
        start();
    }
    QLineEdit* searchField() const { return edit("txtSearch"); }
    QLabel* countLine() const { return find<QLabel>("lblSearchCount"); }
    void search(const QString& text)
    {
        searchField()->setFocus();
        searchField()->selectAll();
        typeText(searchField(), text);
    }
    void typeAtEnd(const QString& text)
    {
        searchField()->setFocus();
        // end(false) moves the cursor to the end without selecting, so the typed text adds to the
        // search instead of replacing it.
        searchField()->end(false);
        typeText(searchField(), text);
    }
};

} // namespace

TEST_F(SearchTest, EachKeyNarrowsTheListToTheContactsEveryWordFinds)
{
    EXPECT_EQ(searchField()->placeholderText(), "Search");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(searchField())->text(QAccessible::Name),
              "Search contacts");
    // With no search, the count line is hidden.
    EXPECT_FALSE(countLine()->isVisible());
    const QRect fullList = list()->geometry();
    EXPECT_LT(searchField()->geometry().bottom(), fullList.top()) << "the field is above the list";

    // Each step replaces the whole search; every word must match the contact, and the eric and
    // ÉRIC steps show that case and accents are ignored.
    struct Step {
        const char* typed; // UTF-8, as the keyboard gives it
        QStringList listed;
    } steps[] = {
        {"m", {"Martin Anne", "Martin Paul", "Zola Émile"}},
        {"ma", {"Martin Anne", "Martin Paul"}},
        {"ma paul", {"Martin Paul"}},
        {"eric", {"Dubois Éric"}},
        {"ÉRIC LYON", {"Dubois Éric"}},
        {"0472", {"Martin Anne", "Martin Paul"}}, // "+33 4 72 ..." too
        {"+33 4 72", {"Martin Paul"}},
        {"xyz", {}},
    };
    for (const Step& step : steps) {
        search(QString::fromUtf8(step.typed));
        EXPECT_EQ(listEntries(), step.listed) << step.typed;
        // The count shows the listed entries over all four contacts.
        EXPECT_EQ(countLine()->text(), QStringLiteral("%1 of 4").arg(step.listed.size())) << step.typed;
    }
    EXPECT_TRUE(countLine()->isVisible());
    EXPECT_LT(list()->geometry().bottom(), countLine()->geometry().top())
        << "the count line is below the list";

    search("0472");
    // The count line follows the language change too.
    window->ChooseLanguage(1);
    EXPECT_EQ(searchField()->placeholderText(), "Rechercher");
    EXPECT_EQ(countLine()->text(), "2 sur 4");
    window->ChooseLanguage(0);
    EXPECT_EQ(countLine()->text(), "2 of 4");
}

TEST_F(SearchTest, AScreenReaderIsToldOfOneChangeOfTheListForEachKey)
{
    int changes = 0;
    // Counts only the table-model-changed events sent for the list.
    AccessibleEventSpy spy(list(), [&](QAccessibleEvent* event) {
        changes += event->type() == QAccessible::TableModelChanged ? 1 : 0;
    });
    ASSERT_TRUE(spy.listening());
    const auto backspace = [&] { QTest::keyClick(searchField(), Qt::Key_Backspace); };
    const struct {
        const char* what;
        std::function<void()> act;
    } keys[] = {
        {"the first key, which starts the search", [&] { search("m"); }},
        {"a key more", [&] { typeAtEnd("a"); }},
        {"a key erased", backspace},
        {"the last key erased, which ends the search", backspace},
    };
    // Each key, including the one that starts the search and the one that ends it, must bring
    // exactly one list change.
    for (const auto& key : keys) {
        changes = 0;
        key.act();
        EXPECT_EQ(changes, 1) << key.what;
    }
    // Erasing the last key brings back all four entries.
    EXPECT_EQ(listEntries().size(), 4);
}

TEST_F(SearchTest, EscapeShowsEveryContactWithTheShownOneStillSelected)
{
    const QStringList everyone = listEntries();
    const QRect fullList = list()->geometry();
    search("mar");
    clickEntry("Martin Paul");
    // Escape empties the search and brings the full list back at its former size.
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_TRUE(searchField()->text().isEmpty());
    EXPECT_EQ(listEntries(), everyone);
    EXPECT_EQ(selectedEntry(), "Martin Paul");
    EXPECT_FALSE(countLine()->isVisible());
    EXPECT_EQ(list()->geometry(), fullList);

    // A contact the search does not find stays the one shown, and comes back selected.
    search("eric");
    // The eric search hides Martin Paul, so no entry is selected while his details stay shown.
    EXPECT_EQ(selectedEntry(), QString());
    EXPECT_EQ(edit("txtFirstName")->text(), "Paul");
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_EQ(selectedEntry(), "Martin Paul");
}

TEST_F(SearchTest, NewSaveAndDeleteWorkOnTheContactShown)
{
    search("martin");
    clickEntry("Martin Anne");
    // Saved under a name the search does not find, it stays listed until the search changes.
    type("txtLastName", "Bernard");
    click("SaveBut");
    // The renamed contact stays listed even though martin no longer finds it.
    EXPECT_EQ(listEntries(), (QStringList{"Bernard Anne", "Martin Paul"}));
    EXPECT_EQ(selectedEntry(), "Bernard Anne");
    EXPECT_EQ(countLine()->text(), "2 of 4");
    // A trailing space leaves the same words, so the list is not filtered again.
    typeAtEnd(" ");
    EXPECT_EQ(listEntries(), (QStringList{"Bernard Anne", "Martin Paul"})) << "the same words";
    QTest::keyClick(searchField(), Qt::Key_Backspace);
    QTest::keyClick(searchField(), Qt::Key_Backspace);
    // Changed words filter the list again, and Bernard Anne now drops out.
    EXPECT_EQ(searchField()->text(), "marti");
    EXPECT_EQ(listEntries(), QStringList{"Martin Paul"});

    // Hidden by the search, it is still the contact Save and Delete work on.
    type("txtCity", "Paris");
    click("SaveBut");
    fixtures::RawRecord expected = fixtures::contact("Bernard", "Anne");
    expected.put(174, "Paris");
    expected.put(280, "04 72 00 00 00");
    // Save still writes to Bernard Anne's record even though she is not listed.
    EXPECT_EQ(record(2), expected.bytes);
    boxes.setNextAnswer(true);
    click("TrashBut");
    EXPECT_EQ(boxes.shown().back().text, "Delete \"Bernard Anne\"");
    EXPECT_EQ(record(2), fixtures::deleted().bytes);
    EXPECT_EQ(listEntries(), QStringList{"Martin Paul"});
    // The deleted contact also leaves the total, which goes from 4 to 3.
    EXPECT_EQ(countLine()->text(), "1 of 3");

    // A new contact is listed and selected, whatever the search.
    click("NewBut");
    type("txtLastName", "Newman");
    click("SaveBut");
    EXPECT_EQ(listEntries(), (QStringList{"Martin Paul", "Newman "}));
    EXPECT_EQ(selectedEntry(), "Newman ");
    // Newman counts both among the listed entries and in the total.
    EXPECT_EQ(countLine()->text(), "2 of 4");
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_EQ(listEntries(), (QStringList{"Dubois Éric", "Martin Paul", "Newman ", "Zola Émile"}));
    EXPECT_EQ(selectedEntry(), "Newman ");
}

TEST_F(SearchTest, AContactChangedWhileHiddenIsFoundByItsNewFields)
{
    search("paul");
    clickEntry("Martin Paul");
    search("lyo");
    EXPECT_EQ(listEntries(), QStringList{"Dubois Éric"});
    type("txtCity", "Lyon");
    click("SaveBut");
    typeAtEnd("n");
    // Filtering again uses the city just saved, so Martin Paul now matches lyon.
    EXPECT_EQ(listEntries(), (QStringList{"Dubois Éric", "Martin Paul"}));
}

TEST_F(SearchTest, CtrlFGoesToTheSearchAndDownToTheList)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list()->setFocus();
    // Ctrl+F moves the focus to the search field; Down then moves it to the list.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([this] { return searchField()->hasFocus(); }));
    typeText(searchField(), "zo");
    EXPECT_EQ(listEntries(), QStringList{QString::fromUtf8("Zola Émile")});
    QTest::keyClick(searchField(), Qt::Key_Down);
    EXPECT_TRUE(list()->hasFocus());
}

TEST_F(MainWindowTest, TheCountLineGroupsItsNumbersAsTheLocaleDoes)
{
    // Header followed by 1200 contacts, enough for the total to need a group separator.
    std::string book = fixtures::header().bytes;
    for (int i = 0; i < 1200; ++i) {
        book += fixtures::contact("Name" + std::to_string(i)).bytes;
    }
    writeFile("ZVM97.NAM", book);
    start();
    // Setting the text without typing also runs the search.
    edit("txtSearch")->setText("name1199");
    // The total is grouped with a comma in English.
    EXPECT_EQ(find<QLabel>("lblSearchCount")->text(), "1 of 1,200");
    window->ChooseLanguage(1);
    // The French form comes from QLocale, so the check holds whatever separator that locale uses.
    EXPECT_EQ(find<QLabel>("lblSearchCount")->text(),
              QStringLiteral("1 sur %1").arg(QLocale(QLocale::French, QLocale::France).toString(1200)));
}
