/*
 * Tests the order and behaviour of ContactListBox and SortedComboBox, and locale::ListOrder, whose
 * sort is the reference for the combo box's order. Entries are built with the Book fixture, which
 * inserts records into a ContactIndex. The list box holds IndexNode pointers, so the tests compare
 * node identity and not only text. The ListOrder tests check three things: sort agrees with
 * collate and less across several locales, the two-thread sort matches std::sort, and a failed
 * allocation on the second thread is thrown to the caller with the input left as it was.
 */
#include "ContactListFixture.h"
#include "widgets/ContactListBox.h"
#include "widgets/SortedComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "UserInput.h"

#include <gtest/gtest.h>

#include <new>

using widgets::ContactListBox;
using widgets::SortedComboBox;

TEST(ContactListBox, KeepsACaseInsensitiveAlphabeticalOrder)
{
    // Expected: case is ignored (adam, de Vries, Dupont), and accented letters sort with their
    // base letter (Émile, Eve, Ève B).
    Book book{{"Dupont", "Marc"}, {"martin", "Anne"}, {"de Vries", "Jan"}, {"Émile", ""}, {"Martin", "Anne"},
              {"Zoe", ""},        {"adam", ""},       {"Eve", ""},         {"Ève", "B"}};
    ContactListBox box;
    box.setNodes(book.all());
    EXPECT_EQ(entries(box),
              (QStringList{"adam ", "de Vries Jan", "Dupont Marc", QString::fromUtf8("Émile "), "Eve ",
                           QString::fromUtf8("Ève B"), "Martin Anne", "martin Anne", "Zoe "}));
}

TEST(ContactListBox, SortingAllAtOnceGivesTheOrderOfAddingOneByOne)
{
    // Duplicates, case pairs, a leading space, digits, and a hyphen against a space create ties
    // and near-ties, where a bulk sort and repeated inserts could disagree.
    Book book{{"b", ""},
              {"B", ""},
              {"a", ""},
              {"é", ""},
              {"E", ""},
              {"e", ""},
              {"a", ""},
              {"Z", ""},
              {" lead", ""},
              {"10", ""},
              {"9", ""},
              {"Martin-Dubois", "Anne"},
              {"Martin Dubois", "Anne"},
              {"Martin-Dubois", "Anne"},
              {"æble", ""},
              {"aeble", ""},
              {"Æble", ""}};
    ContactListBox bulk;
    bulk.setNodes(book.all());
    ContactListBox oneByOne;
    for (const book::IndexNode* node : book.nodes) {
        oneByOne.insert(*node);
    }
    ASSERT_EQ(bulk.count(), oneByOne.count());
    for (int row = 0; row < bulk.count(); ++row) {
        // Node pointers are compared, so even entries with equal texts must land in the same rows.
        EXPECT_EQ(bulk.nodeAt(row), oneByOne.nodeAt(row)) << "row " << row;
    }
}

TEST(ContactListBox, EntriesOfOneTextAreEachTheirOwnNode)
{
    Book book{{"Martin", "Anne"}, {"Martin", "Anne"}, {"Adam", ""}, {"Martin", "Anne"}};
    ContactListBox box;
    box.setNodes(book.all());
    // The index's order among equal keys: the one inserted last first.
    EXPECT_EQ(box.nodeAt(1), book.nodes[3]);
    EXPECT_EQ(box.nodeAt(2), book.nodes[1]);
    EXPECT_EQ(box.nodeAt(3), book.nodes[0]);
    for (const book::IndexNode* node : book.nodes) {
        // rowOf must find each node's own row, not merely the first row with the same text.
        EXPECT_EQ(box.nodeAt(box.rowOf(*node)), node);
    }
    // Row 3 holds book.nodes[0]; removing nodes[1] above it moves it to row 2, and the selection
    // is expected to follow it.
    box.selectRow(3);
    box.remove(*book.nodes[1]);
    EXPECT_EQ(box.selectedNode(), book.nodes[0]) << "the selection stays with its node";
    box.remove(*book.nodes[0]);
    EXPECT_EQ(box.selectedRow(), -1) << "and goes with it";
    EXPECT_EQ(box.rowOf(*book.nodes[0]), -1);
}

TEST(ContactListBox, ReplacingTheNodesHandsThemOverAndShowsWhatComesBack)
{
    Book book{{"Martin", "Anne"}, {"Adam", ""}, {"Dupont", "Marc"}};
    ContactListBox box;
    box.setNodes(book.all());
    box.selectRow(1);
    // The address of the box's storage is kept to check that the callback receives that very
    // buffer, moved and not copied.
    const book::IndexNode* const* before = box.nodes().data();
    std::vector<const book::IndexNode*> handed;
    box.replaceSortedNodes([&](std::vector<const book::IndexNode*> nodes) {
        EXPECT_EQ(nodes.data(), before) << "the entries are handed over, not copied";
        handed = std::move(nodes);
        return std::vector<const book::IndexNode*>{book.nodes[2]};
    });
    // Handed over in list order: Adam, Dupont Marc, Martin Anne. Row 1, Dupont Marc, was selected,
    // yet the selection is expected to be cleared even though its node comes back as the only
    // entry.
    EXPECT_EQ(handed, (std::vector<const book::IndexNode*>{book.nodes[1], book.nodes[2], book.nodes[0]}));
    EXPECT_EQ(box.nodes(), std::vector<const book::IndexNode*>{book.nodes[2]});
    EXPECT_EQ(box.selectedRow(), -1);
    EXPECT_EQ(box.rowOf(*book.nodes[0]), -1);
}

TEST(ContactListBox, ReportsWhatTheUserDoesAndNothingElse)
{
    Book book{{"a", ""}, {"b", ""}, {"bb", ""}, {"c", ""}};
    ContactListBox box;
    box.resize(160, 200);
    // bb is left out so that it can be inserted later; the box starts with a, b and c.
    box.setNodes({book.nodes[0], book.nodes[1], book.nodes[3]});
    box.show();
    QSignalSpy chosen(&box, &ContactListBox::entryChosen);

    // The program selects b at row 1, inserts bb and removes a, leaving b, bb, c with b still
    // selected, now at row 0.
    box.selectRow(1);
    box.insert(*book.nodes[2]);
    box.remove(*book.nodes[0]);
    EXPECT_EQ(chosen.count(), 0) << "the program's own changes are silent";
    EXPECT_EQ(box.itemText(box.selectedRow()), "b ");

    box.setFocus();
    // Down from b selects bb at row 1, and this is reported as a choice.
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(box.itemText(chosen.at(0).at(0).toInt()), "bb ");

    const QPoint third = box.rowRect(2).center();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(box.selectedRow(), 2);

    // The entry already selected, clicked again or given Space, is chosen again.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, third);
    QTest::keyClick(&box, Qt::Key_Space);
    // Two more choices make four in all, and the last one carries row 2.
    ASSERT_EQ(chosen.count(), 4);
    EXPECT_EQ(chosen.at(3).at(0).toInt(), 2);

    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(box.selectedRow(), 0);
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.selectedRow(), 2);
}

TEST(ContactListBox, TypingFindsTheFirstEntryThatBeginsWithIt)
{
    Book book{{"Dupont", "Marc"}, {"Durand", "Luc"}, {"Émile", ""}, {"Martin", "Anne"}};
    ContactListBox box;
    box.setNodes(book.all());
    box.show();
    box.setFocus();
    QSignalSpy chosen(&box, &ContactListBox::entryChosen);
    // Typed without a pause, d, u and r build one prefix, so Durand is found rather than Dupont.
    QTest::keyClicks(&box, "dur");
    EXPECT_EQ(box.itemText(box.selectedRow()), "Durand Luc");
    EXPECT_GE(chosen.count(), 1);
    QTest::qWait(1100); // a pause starts a new search
    QTest::keyClicks(&box, "e");
    EXPECT_EQ(box.itemText(box.selectedRow()), QString::fromUtf8("Émile "))
        << "accents do not count when searching";
    QTest::qWait(1100);
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(box.itemText(box.selectedRow()), QString::fromUtf8("Émile ")) << "nothing begins with x";
}

TEST(SortedComboBox, ChoicesAreSortedAndTheTextIsKept)
{
    SortedComboBox box;
    // Choices are inserted in sorted order without touching the edit's text; colleague before
    // Customer shows that case is ignored.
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
    // Clearing the choices keeps the text but forgets the picked index.
    box.clearChoices();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.text(), "Friend");
    EXPECT_EQ(box.selectedChoice(), -1);
}

TEST(SortedComboBox, ChoicesAreInTheContactListsOrder)
{
    // Texts alike but for accents, case or punctuation, and letters outside
    // Latin-1 (Œ, Ÿ), whose code page order differs from Unicode's.
    const std::vector<const char*> texts = {"ÿvonne", "Ÿvonne", "Yvonne", "Émile",    "emile",    "Emile",
                                            "Œuvre",  "oeuvre", "œuvre",  "de Vries", "De Vries", "d'Arc",
                                            "10",     "9",      "Zoë",    "Zoe",      "Straße",   "Strasse"};
    SortedComboBox box;
    book::ContactIndex index;
    int recNo = 1;
    for (const char* text : texts) {
        box.addChoice(QString::fromUtf8(text));
        book::ContactRecord record;
        record[book::Field::LastName] = book::cp1252::encode(QString::fromUtf8(text).toStdU16String());
        index.InsertNode(book::NodeImage::fromRecord(recNo++, record));
    }
    std::vector<const book::IndexNode*> nodes(index.nodes().begin(), index.nodes().end());
    locale::ListOrder().sort(nodes);
    QStringList listed;
    for (const book::IndexNode* node : nodes) {
        listed << QString::fromStdU16String(book::cp1252::decode(node->fields[book::Field::LastName]));
    }
    QStringList choices;
    for (int i = 0; i < box.count(); ++i) {
        choices << box.itemText(i);
    }
    EXPECT_EQ(choices.join(u" | ").toStdString(), listed.join(u" | ").toStdString());
}

TEST(SortedComboBox, TypingForgetsThePickedChoice)
{
    SortedComboBox box;
    box.addChoice("Ami");
    box.addChoice("Client");
    box.show();
    box.selectChoice(1);
    box.setFocus();
    typeText(box.lineEdit(), "x");
    EXPECT_EQ(box.selectedChoice(), -1);
    EXPECT_EQ(box.text(), "Clientx");
    box.selectChoice(0);
    box.setText("Client");
    EXPECT_EQ(box.selectedChoice(), -1) << "a text set by the program is not a pick";
}

TEST(ListOrder, FollowsTheCollationOfTheLanguage)
{
    // Names with accents, particles, punctuation, digits and the letters that
    // sort as two (æ, œ, ß), in many combinations.
    const std::vector<std::string> parts = {
        "Martin",   "martin",   "Martín", "Mártin", "de Vries", "De Vries",    "d'Arc",       "O'Brien",
        "Œuvre",    "oeuvre",   "Æble",   "aeble",  "Aebi",     "Straße",      "Strasse",     "Stras",
        "Émile",    "Emile",    "emile",  "Ève",    "Zoë",      "Zoe",         "Çelik",       "Celik",
        "Ångström", "Angstrom", "Øster",  "Oster",  "Ñandú",    "Nandu",       "Chmel",       "Cihla",
        "Hrad",     "10",       "9",      "-dash",  " lead",    "Smith-Jones", "Smith Jones", "Smithson",
        "Lefèvre",  "Lefebvre", "ÿ",      "y",
    };
    std::vector<book::ContactRecord> records;
    for (const std::string& last : parts) {
        // Each of the 44 last names is paired with four first names differing by case and accent,
        // giving 176 records.
        for (const char* first : {"", "Anne", "anne", "Ànne"}) {
            book::ContactRecord record;
            record[book::Field::LastName] =
                book::cp1252::encode(QString::fromStdString(last).toStdU16String());
            record[book::Field::FirstName] = book::cp1252::encode(QString::fromUtf8(first).toStdU16String());
            records.push_back(record);
        }
    }
    book::ContactIndex index;
    for (std::size_t i = 0; i < records.size(); ++i) {
        index.InsertNode(book::NodeImage::fromRecord(static_cast<std::int32_t>(i + 1), records[i]));
    }
    // collate may return 0 between neighbours, but ASSERT_TRUE on less demands a strict order, so
    // no two records may be equivalent under less in any of these locales.
    for (const char* locale : {"en_US", "fr_CA", "de_DE", "sv_SE", "es_ES", "cs_CZ", "da_DK"}) {
        SCOPED_TRACE(locale);
        locale::ListOrder order(locale);
        std::vector<const book::IndexNode*> nodes(index.nodes().begin(), index.nodes().end());
        order.sort(nodes);
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            ASSERT_LE(order.collate(nodes[i]->Key(), nodes[i + 1]->Key()), 0)
                << "\"" << QString::fromStdU16String(book::cp1252::decode(nodes[i]->Key())).toStdString()
                << "\" before \""
                << QString::fromStdU16String(book::cp1252::decode(nodes[i + 1]->Key())).toStdString() << "\"";
            ASSERT_TRUE(order.less(*nodes[i], *nodes[i + 1]));
        }
    }
}

namespace {

// Enough contacts for the two-thread sort, many of them alike.
void fillLargeIndex(book::ContactIndex& index)
{
    // 8 last names, 5 first names and a number from 0 to 299 appended to the last name, so many of
    // the 30000 records share a key.
    const char* lasts[] = {"Martin", "martin", "Émile", "de Vries", "Dupont", "Lefèvre", "O'Brien", "Æble"};
    const char* firsts[] = {"Anne", "anne", "Ànne", "Jean", ""};
    std::uint32_t seed = 7;
    for (int i = 0; i < 30000; ++i) {
        // A fixed seed and formula give the same records on every run, so a failure can be
        // reproduced.
        seed = seed * 1103515245u + 12345u;
        book::ContactRecord record;
        record[book::Field::LastName] =
            book::cp1252::encode(QString::fromUtf8(lasts[seed % 8]).toStdU16String()) +
            std::to_string(seed % 300);
        record[book::Field::FirstName] =
            book::cp1252::encode(QString::fromUtf8(firsts[(seed >> 8) % 5]).toStdU16String());
        index.InsertNode(book::NodeImage::fromRecord(i + 1, record));
    }
}

} // namespace

TEST(ListOrder, ALargeListSortsTheSameOnTwoThreads)
{
    book::ContactIndex index;
    fillLargeIndex(index);
    locale::ListOrder order("en_US");
    std::vector<const book::IndexNode*> fast(index.nodes().begin(), index.nodes().end());
    order.sort(fast);
    std::vector<const book::IndexNode*> plain(index.nodes().begin(), index.nodes().end());
    std::sort(plain.begin(), plain.end(),
              [&order](const book::IndexNode* a, const book::IndexNode* b) { return order.less(*a, *b); });
    // The pointer vectors must match exactly, which holds only if less leaves no ties, since
    // std::sort's order among equivalent elements is unspecified.
    EXPECT_EQ(fast, plain);
}

// Memory running out on the second sorting thread reaches the caller, whose
// loading of the book reports it (and leaves the book read-only), instead of
// ending the program.
TEST(ListOrder, RunningOutOfMemoryOnTheSecondThreadReachesTheCaller)
{
    book::ContactIndex index;
    fillLargeIndex(index);
    // The factory passed here throws std::bad_alloc whenever it is called.
    locale::ListOrder order(
        "en_US", [](const std::string&) -> std::unique_ptr<locale::ListOrder> { throw std::bad_alloc(); });
    std::vector<const book::IndexNode*> nodes(index.nodes().begin(), index.nodes().end());
    const std::vector<const book::IndexNode*> unsorted = nodes;
    EXPECT_THROW(order.sort(nodes), std::bad_alloc);
    EXPECT_EQ(nodes, unsorted) << "left as it was";
}
