/*
 * Keeps an editable combo box's choices in list order by inserting each at its sorted place, while
 * the typed text stays untouched. m_selected holds the index of the choice the user last picked.
 * Picking sets it; typing, setting the text or clearing resets it to -1; an insert at or before it
 * shifts it so it still names the same choice.
 */
#include "widgets/SortedComboBox.h"

#include "locale/Collation.h"

#include <QLineEdit>

namespace widgets {

SortedComboBox::SortedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // what is typed stays as typed
    connect(this, &QComboBox::activated, this, [this](int index) { m_selected = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_selected = -1; });
}

void SortedComboBox::addChoice(const QString& text)
{
    int at = 0;
    // Walks past every item that does not sort after `text`, so an equal item goes after the
    // existing ones; e.g. adding "B" to A, B, C stops at C, and "B" is inserted at 2.
    while (at < count() && !locale::listOrderLess(text, itemText(at))) {
        ++at;
    }
    // Adding a choice may make the box take it as its text: keep the text.
    const QString kept = currentText();
    insertItem(at, text);
    if (m_selected >= at) {
        ++m_selected;
    }
    // If the insert changed the shown text, or nothing was picked, the box is set back to no
    // current item with the kept text, so a typed text is never swapped for a choice.
    if (currentText() != kept || m_selected < 0) {
        setCurrentIndex(-1);
        setEditText(kept);
    }
}

void SortedComboBox::clearChoices()
{
    const QString kept = currentText();
    clear();
    setEditText(kept);
    m_selected = -1;
}

void SortedComboBox::selectChoice(int index)
{
    setCurrentIndex(index);
    m_selected = index >= 0 && index < count() ? index : -1;
}

void SortedComboBox::setText(const QString& text)
{
    setCurrentIndex(-1);
    setEditText(text);
    m_selected = -1;
}

} // namespace widgets
