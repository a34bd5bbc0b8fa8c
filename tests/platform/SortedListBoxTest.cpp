/*
 * Checks the platform layer's sorted list box and sorted combo box through their own calls and
 * through simulated keys, mouse clicks and typing. The list box tests cover its order, the same
 * order from bulk and one-by-one adds, exact lookup, and the rule that only the user's selections
 * emit itemSelected. The combo box tests cover sorted choices and how the edited text and the
 * picked choice relate. Each widget is shown before input is sent, so that focus and item
 * rectangles exist.
 */
#include "platform/SortedListBox.h"
#include "platform/SortedComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "UserInput.h"

#include <gtest/gtest.h>

using platform::SortedComboBox;
using platform::SortedListBox;

namespace {

// Collects the entries in row order, so a whole expected order can be checked in one comparison.
QStringList entries(const SortedListBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) {
        out << box.itemText(i);
    }
    return out;
}

} // namespace

TEST(SortedListBox, KeepsACaseInsensitiveAlphabeticalOrder)
{
    SortedListBox box;
    // Mixed case, a lowercase particle, an accented initial and two names that differ only in case
    // are added in an unsorted order.
    for (const char* name : {"Dupont Marc", "martin Anne", "de Vries Jan", "Émile ", "Martin Anne", "Zoe ", "adam "}) {
        box.addItem(QString::fromUtf8(name));
    }
    // "Martin Anne" comes before "martin Anne" although it was added after it, so names equal
    // apart from case do not keep their insertion order, and "Émile " sorts among the E's rather
    // than after Z.
    EXPECT_EQ(entries(box), (QStringList{"adam ", "de Vries Jan", "Dupont Marc", QString::fromUtf8("Émile "),
                                         "Martin Anne", "martin Anne", "Zoe "}));
}

TEST(SortedListBox, BulkAddGivesTheSameOrderAsOneByOne)
{
    // Duplicates, case pairs, an accented letter, a leading space and digits make every tie rule
    // matter, so bulk and single adds must break ties alike.
    const QStringList names = {"b", "B", "a", QString::fromUtf8("é"), "E", "e", "a", "Z", " lead", "10", "9"};
    SortedListBox oneByOne;
    for (const QString& n : names) {
        oneByOne.addItem(n);
    }
    SortedListBox bulk;
    bulk.addItems(names);
    EXPECT_EQ(entries(bulk), entries(oneByOne));
}

TEST(SortedListBox, FindsTheFirstExactEntry)
{
    SortedListBox box;
    box.addItems({"Martin Anne", "martin Anne", "Martin Anne", "Martin", "Martin Annette"});
    // Of three rows matching apart from case, findItem must return the first exact one; the row
    // above it must differ.
    const int first = box.findItem("Martin Anne");
    ASSERT_GE(first, 0);
    EXPECT_EQ(box.itemText(first), "Martin Anne");
    if (first > 0) {
        EXPECT_NE(box.itemText(first - 1), "Martin Anne");
    }
    // The lookup is case-sensitive and whole-text: another case or a prefix gives -1.
    EXPECT_EQ(box.findItem("MARTIN ANNE"), -1);
    EXPECT_EQ(box.findItem("Martin Ann"), -1);
}

TEST(SortedListBox, OnlyTheUsersSelectionsAreSignalled)
{
    SortedListBox box;
    box.addItems({"a", "b", "c"});
    box.show();
    QSignalSpy selected(&box, &SortedListBox::itemSelected);

    // These are the program's own changes. After "bb" is added and "a" removed, the selection must
    // still be "b", now at row 0.
    box.selectRow(1);
    box.addItem("bb");
    box.removeItem(0);
    EXPECT_EQ(selected.count(), 0) << "the program's own changes are silent";
    EXPECT_EQ(box.itemText(box.selectedRow()), "b");

    box.setFocus();
    // Down moves from "b" at row 0 to "bb" at row 1; the signal carries the row number.
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(box.itemText(selected.at(0).at(0).toInt()), "bb");

    const QRect cRect = box.visualRect(box.model()->index(2, 0));
    // Clicking "c" at row 2 is the second user selection.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, cRect.center());
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(box.selectedRow(), 2);
}

TEST(SortedListBox, RemovingTheSelectedEntryLeavesNoSelection)
{
    SortedListBox box;
    box.addItems({"a", "b", "c"});
    box.selectRow(1);
    // Removing the selected row leaves no row selected rather than selecting a neighbour.
    box.removeItem(1);
    EXPECT_EQ(box.selectedRow(), -1);
    box.selectRow(0);
    // With "a" selected, removing "c" at row 1 leaves "a" selected at row 0.
    box.removeItem(1);
    EXPECT_EQ(box.selectedRow(), 0) << "removing another entry keeps the selection";
    box.clear();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.selectedRow(), -1);
}

TEST(SortedComboBox, ChoicesAreSortedAndTheTextIsKept)
{
    SortedComboBox box;
    // Text set before any choice is added stays in the edit field; the choices sort
    // case-insensitively, so "colleague" comes first.
    box.setText("typed");
    box.addChoice("Friend");
    box.addChoice("Customer");
    box.addChoice("colleague");
    EXPECT_EQ(box.text(), "typed");
    EXPECT_EQ(box.itemText(0), "colleague");
    EXPECT_EQ(box.itemText(1), "Customer");
    EXPECT_EQ(box.itemText(2), "Friend");
    EXPECT_EQ(box.selectedChoice(), -1);

    box.selectChoice(2);
    EXPECT_EQ(box.text(), "Friend");
    EXPECT_EQ(box.selectedChoice(), 2);
    // Clearing the choices keeps the text of the last pick but drops the pick itself.
    box.clearChoices();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.text(), "Friend");
    EXPECT_EQ(box.selectedChoice(), -1);
}

TEST(SortedComboBox, TypingForgetsThePickedChoice)
{
    SortedComboBox box;
    box.addChoice("Ami");
    box.addChoice("Client");
    box.show();
    box.selectChoice(1);
    box.setFocus();
    // Typing appends to the picked choice's text and drops the pick.
    typeText(box.lineEdit(), "x");
    EXPECT_EQ(box.selectedChoice(), -1);
    EXPECT_EQ(box.text(), "Clientx");
    box.selectChoice(0);
    // setText drops the pick even when the text equals a choice.
    box.setText("Client");
    EXPECT_EQ(box.selectedChoice(), -1) << "a text set by the program is not a pick";
}
