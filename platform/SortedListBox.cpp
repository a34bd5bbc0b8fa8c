/*
 * Shows texts in a single-selection list view that keeps them sorted by listOrderLess.
 * SortedListModel keeps the texts in a QStringList in that order and tells the view about each
 * insertion, removal or reset. SortedListBox wraps it with index-based calls in the manner of a
 * classic list box. The box's methods that change entries or the selection run inside a Quiet
 * guard, so itemSelected is emitted only for selection changes that come from the user.
 */
#include "platform/SortedListBox.h"

#include "platform/Collation.h"

#include <algorithm>

namespace platform {

int SortedListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has rows only under the invisible root; a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant SortedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return m_items.at(index.row());
    }
    return {};
}

int SortedListModel::insertSorted(const QString& text)
{
    // upper_bound places the new text after any equal ones: "b" added to "a", "b", "c" goes to row
    // 2.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, listOrderLess);
    const int row = static_cast<int>(at - m_items.begin());
    beginInsertRows({}, row, row);
    m_items.insert(row, text);
    endInsertRows();
    return row;
}

void SortedListModel::insertMany(const QStringList& texts)
{
    // A reset is used because sorting can move every row, and a reset drops the view's selection,
    // which is why addItems selects again afterwards.
    beginResetModel();
    m_items.append(texts);
    std::sort(m_items.begin(), m_items.end(), listOrderLess);
    endResetModel();
}

void SortedListModel::removeAt(int row)
{
    // row must be a valid row; it is not checked here.
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void SortedListModel::clearAll()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

int SortedListModel::findExact(const QString& text) const
{
    // Equal texts are neighbours, and the first of them is the lower bound.
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, listOrderLess);
    // lower_bound only finds where the text would sort, so the exact text is still compared.
    if (at != m_items.end() && *at == text) {
        return static_cast<int>(at - m_items.begin());
    }
    return -1;
}

// Marks the program's own changes, which must not look like the user's.
class SortedListBox::Quiet {
public:
    // A counter rather than a flag, so nested guards, such as selectRow called from addItems, stay
    // quiet until the outermost one ends.
    explicit Quiet(SortedListBox& box) : m_box(box) { ++m_box.m_quiet; }
    ~Quiet() { --m_box.m_quiet; }

private:
    SortedListBox& m_box;
};

SortedListBox::SortedListBox(QWidget* parent) : QListView(parent), m_model(new SortedListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // The selection, not the current entry: a mouse press moves the current
    // entry before it selects it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int row = selectedRow();
        // A cleared selection gives row -1, so clearing emits nothing.
        if (m_quiet == 0 && row >= 0) {
            emit itemSelected(row);
        }
    });
}

int SortedListBox::addItem(const QString& text)
{
    Quiet quiet(*this);
    return m_model->insertSorted(text);
}

void SortedListBox::addItems(const QStringList& texts)
{
    Quiet quiet(*this);
    // Rows move in the reset, so the selected entry is remembered by its text and found again
    // afterwards. If it is not found, findItem gives -1 and selectRow clears the selection.
    const QString selected = selectedRow() >= 0 ? itemText(selectedRow()) : QString();
    const bool hadSelection = selectedRow() >= 0;
    m_model->insertMany(texts);
    if (hadSelection) {
        selectRow(findItem(selected));
    }
}

void SortedListBox::removeItem(int row)
{
    Quiet quiet(*this);
    // Compared before the removal, as the rows below it shift up afterwards.
    const bool wasSelected = row == selectedRow();
    m_model->removeAt(row);
    if (wasSelected) {
        // Like the platform's list box: the selection goes with its entry.
        selectionModel()->clear();
    }
}

void SortedListBox::clear()
{
    Quiet quiet(*this);
    m_model->clearAll();
    selectionModel()->clear();
}

int SortedListBox::count() const
{
    return m_model->rowCount();
}

QString SortedListBox::itemText(int row) const
{
    return m_model->textAt(row);
}

int SortedListBox::findItem(const QString& text) const
{
    return m_model->findExact(text);
}

int SortedListBox::selectedRow() const
{
    const QModelIndex current = currentIndex();
    // A current entry that is not selected counts as no selection.
    if (!current.isValid() || !selectionModel()->isSelected(current)) {
        return -1;
    }
    return current.row();
}

void SortedListBox::selectRow(int row)
{
    Quiet quiet(*this);
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    // ClearAndSelect replaces any other selection, which keeps the single selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

} // namespace platform
