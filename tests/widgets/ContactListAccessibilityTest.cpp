/*
 * Tests how a ContactListBox presents itself to assistive technology through QAccessible: as a
 * List of ListItem children that are also the cells of a one-column table, with the selection,
 * focus, geometry and actions a screen reader reads. It also tests the events such a reader is
 * sent as the entries change. ListEventSpy wraps AccessibleEventSpy and turns each
 * QAccessibleEvent into a comparable Told record, which a test collects with take() after each
 * step. ShownList builds a real, active window so that focus and on-screen rectangles mean
 * something.
 */
#include "AccessibleEventSpy.h"
#include "ContactListFixture.h"
#include "widgets/ContactListBox.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using widgets::ContactListBox;

namespace {

// What a screen reader is told, in a form a test can compare.
struct Told {
    // changedRow has no default, so every builder below gives it explicitly; change keeps -1 for
    // any event that is not a change of the entries.
    QAccessible::Event type;
    int child;       // -1 for the list itself
    QString text;    // the entry's text, when about an entry
    int changedRow;  // the row inserted or removed, for a change of the entries
    int change = -1; // the QAccessibleTableModelChangeEvent type, for a change of the entries

    // The defaulted comparison checks all five fields, so texts must match exactly, including the
    // trailing space of an entry with no first name.
    bool operator==(const Told&) const = default;
};

// gtest finds this PrintTo through argument lookup and uses it to print Told values in failure
// messages; the event type is shown in hex.
void PrintTo(const Told& told, std::ostream* out)
{
    *out << "{event 0x" << std::hex << told.type << std::dec << ", child " << told.child << ", \""
         << told.text.toStdString() << "\", row " << told.changedRow << ", change " << told.change << "}";
}

// These builders give -1 for changedRow and leave change at -1, as record() does for an event that
// is not a change of the entries.
Told selection(int row, const char* text)
{
    return {QAccessible::Selection, row, QString::fromUtf8(text), -1};
}
Told focus(int row, const char* text)
{
    return {QAccessible::Focus, row, QString::fromUtf8(text), -1};
}
// The focus on the list itself, which Qt tells after the list told its entry's.
Told listFocus()
{
    return {QAccessible::Focus, -1, {}, -1};
}
Told unselected(int row, const char* text)
{
    return {QAccessible::SelectionRemove, row, QString::fromUtf8(text), -1};
}
// row defaults to -1, which is the first row a ModelReset change is expected to report.
Told entriesChanged(QAccessibleTableModelChangeEvent::ModelChangeType change, int row = -1)
{
    return {QAccessible::TableModelChanged, -1, {}, row, change};
}

// What is told about the list, as Told records.
class ListEventSpy {
public:
    // The callback captures this; m_told is declared before m_spy, so it is constructed before the
    // spy can record anything and is destroyed after it.
    explicit ListEventSpy(QObject* list) : m_spy(list, [this](QAccessibleEvent* event) { record(event); }) {}
    bool listening() const { return m_spy.listening(); }
    // Returns the events recorded since the last call and empties the store, so each test step
    // sees only its own events.
    std::vector<Told> take() { return std::exchange(m_told, {}); }

private:
    void record(QAccessibleEvent* event)
    {
        Told told{event->type(), event->child(), {}, -1};
        if (event->child() >= 0) {
            QAccessibleInterface* entry = event->accessibleInterface();
            told.text = entry ? entry->text(QAccessible::Name) : QStringLiteral("<none>");
        }
        if (event->type() == QAccessible::TableModelChanged) {
            // Events of type TableModelChanged are QAccessibleTableModelChangeEvent objects, which
            // is what lets this cast read the change type and the first row.
            const auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
            told.change = change->modelChangeType();
            told.changedRow = change->firstRow();
        }
        m_told.push_back(told);
    }

    std::vector<Told> m_told;
    AccessibleEventSpy m_spy;
};

QStringList childTexts(QAccessibleInterface* list)
{
    QStringList out;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        out << (entry ? entry->text(QAccessible::Name) : QStringLiteral("<none>"));
    }
    return out;
}

// Unlike childTexts, this uses each child without a null check, so it expects an interface for
// every index below childCount.
QList<int> selectedChildren(QAccessibleInterface* list)
{
    QList<int> out;
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->state().selected) {
            out << i;
        }
    }
    return out;
}

// A shown list of contacts beside a field to take the focus away to.
struct ShownList {
    // window is declared first, so it exists before box and other are created with it as their
    // parent, which then deletes them.
    QWidget window;
    ContactListBox* box = new ContactListBox(&window);
    QLineEdit* other = new QLineEdit(&window);

    explicit ShownList(const Book& book)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.resize(200, 300);
        box->setNodes(book.all());
        window.show();
        window.activateWindow();
        // Waits for activation so that the setFocus calls and focused states in the tests take
        // effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(ContactListAccessibility, ShowsTheEntriesAsAListOfItems)
{
    // Given out of order: the list is expected to be sorted, and each entry reads as the last
    // name, a space, then the first name, so an empty first name leaves a trailing space.
    Book book{{"Martin", "Anne"}, {"Dupont", "Marc"}, {"Zola", ""}, {"Bernard", ""}};
    ShownList shown(book);
    ContactListBox& box = *shown.box;
    // The focus is moved away so the list starts unfocused, which the focused check after
    // selectRow relies on.
    shown.other->setFocus();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 4);
    EXPECT_EQ(childTexts(list), (QStringList{"Bernard ", "Dupont Marc", "Martin Anne", "Zola "}));
    for (int row = 0; row < list->childCount(); ++row) {
        QAccessibleInterface* entry = list->child(row);
        EXPECT_EQ(entry->role(), QAccessible::ListItem);
        EXPECT_EQ(entry->parent(), list);
        EXPECT_EQ(list->indexOfChild(entry), row);
        EXPECT_EQ(list->child(row), entry) << "asked twice, the same entry";
        ASSERT_NE(entry->tableCellInterface(), nullptr);
        EXPECT_EQ(entry->tableCellInterface()->rowIndex(), row);
        EXPECT_TRUE(entry->state().selectable);
        // Where the entry is drawn, and what is found there.
        const QRect drawn = box.rowRect(row);
        // An entry's rect is expected in global coordinates: the row's rectangle with its top-left
        // mapped from the viewport and its size kept.
        EXPECT_EQ(entry->rect(), QRect(box.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        const QPoint centre = entry->rect().center();
        // childAt takes global coordinates, so hit-testing the centre of the rect must find the
        // same entry object.
        EXPECT_EQ(list->childAt(centre.x(), centre.y()), entry);
    }

    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 1);
    EXPECT_EQ(table->selectedCellCount(), 0);
    EXPECT_TRUE(selectedChildren(list).isEmpty());

    box.selectRow(2);
    EXPECT_EQ(selectedChildren(list), QList<int>{2});
    EXPECT_EQ(table->selectedRows(), QList<int>{2});
    ASSERT_EQ(table->selectedCells().size(), 1);
    EXPECT_EQ(table->selectedCells().at(0)->text(QAccessible::Name), "Martin Anne");
    EXPECT_FALSE(list->child(2)->state().focused) << "the list does not have the focus";
    box.setFocus();
    EXPECT_TRUE(list->child(2)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(2));

    // Entries come and go: what was said about a row before no longer holds,
    // and the list tells the entries as they are now.
    const QAccessible::Id beforeId = QAccessible::uniqueId(list->child(0));
    Book more{{"Adam", ""}};
    // Adam sorts first, so every row shifts down by one and the selected Martin Anne moves from
    // row 2 to row 3.
    box.insert(*more.nodes[0]);
    const QAccessibleInterface* stale = QAccessible::accessibleInterface(beforeId);
    EXPECT_TRUE(stale == nullptr || !stale->isValid()) << "the entry told before the change is stale";
    EXPECT_EQ(childTexts(list), (QStringList{"Adam ", "Bernard ", "Dupont Marc", "Martin Anne", "Zola "}));
    EXPECT_EQ(selectedChildren(list), QList<int>{3});
    // book.nodes[1] is Dupont Marc; removing it leaves four rows, so child(4) is past the end and
    // expected to be null.
    box.remove(*book.nodes[1]);
    EXPECT_EQ(childTexts(list), (QStringList{"Adam ", "Bernard ", "Martin Anne", "Zola "}));
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(list->child(4), nullptr);
    box.clear();
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_EQ(list->child(0), nullptr);
}

TEST(ContactListAccessibility, TellsTheSelectionTheFocusAndChangesOfTheEntries)
{
    Book book{{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}};
    Book more{{"aa", ""}};
    ShownList shown(book);
    ContactListBox& box = *shown.box;
    shown.other->setFocus();
    // The spy is attached only after the window is shown and the focus is moved away, so the
    // setup's own events are not recorded.
    ListEventSpy spy(&box);
    ASSERT_TRUE(spy.listening());
    using Change = QAccessibleTableModelChangeEvent;

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Told> told;
    };
    // Steps run in order and each builds on the state the previous one left. After "aa" joins at
    // row 1, the rows are a, aa, b, c, d, so removing c is told as row 3. After the replacement,
    // the list again holds four entries, so End selects row 3, "d ".
    const Step steps[] = {
        {"the program selects while the focus is elsewhere", [&] { box.selectRow(1); }, {selection(1, "b ")}},
        {"the focus comes to the list", [&] { box.setFocus(); }, {focus(1, "b "), listFocus()}},
        {"the user moves down",
         [&] { QTest::keyClick(&box, Qt::Key_Down); },
         {selection(2, "c "), focus(2, "c ")}},
        {"the user clicks an entry",
         [&] { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.rowRect(0).center()); },
         {selection(0, "a "), focus(0, "a ")}},
        {"a click on the selected entry changes nothing",
         [&] { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.rowRect(0).center()); },
         {}},
        {"the program selects nothing", [&] { box.selectRow(-1); }, {unselected(0, "a ")}},
        {"an entry joins", [&] { box.insert(*more.nodes[0]); }, {entriesChanged(Change::RowsInserted, 1)}},
        {"an entry leaves", [&] { box.remove(*book.nodes[2]); }, {entriesChanged(Change::RowsRemoved, 3)}},
        {"all entries are replaced", [&] { box.setNodes(book.all()); }, {entriesChanged(Change::ModelReset)}},
        {"the entries are handed over and others come back",
         [&] { box.replaceSortedNodes([&](std::vector<const book::IndexNode*>) { return book.all(); }); },
         {entriesChanged(Change::ModelReset)}},
        {"the user goes to the last",
         [&] { QTest::keyClick(&box, Qt::Key_End); },
         {selection(3, "d "), focus(3, "d ")}},
        {"the list empties", [&] { box.clear(); }, {entriesChanged(Change::ModelReset)}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(spy.take(), step.told) << step.what;
    }
}

// The entry's toggle action and the table interface's selectRow are each expected to select the
// row and emit entryChosen with it, as a click does. unselectRow and a row past the end are
// expected to fail, and a disabled list is expected to ignore both.
TEST(ContactListAccessibility, AnEntrysActionChoosesItAsAClickDoes)
{
    Book book{{"a", ""}, {"b", ""}, {"c", ""}};
    ShownList shown(book);
    ContactListBox& box = *shown.box;
    QSignalSpy chosen(&box, &ContactListBox::entryChosen);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&box);

    QAccessibleActionInterface* action = list->child(1)->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(box.selectedRow(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);

    EXPECT_TRUE(list->tableInterface()->selectRow(2));
    EXPECT_EQ(box.selectedRow(), 2);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
    EXPECT_FALSE(list->tableInterface()->unselectRow(2)) << "a list box keeps its selection";
    // Only rows 0 to 2 exist among three entries, so row 3 cannot be selected.
    EXPECT_FALSE(list->tableInterface()->selectRow(3));

    box.setEnabled(false);
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(list->tableInterface()->selectRow(0));
    EXPECT_TRUE(list->child(0)->state().disabled);
    EXPECT_EQ(box.selectedRow(), 2) << "a disabled list is not chosen in";
    EXPECT_EQ(chosen.count(), 2);
}
