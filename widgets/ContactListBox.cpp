/*
 * Draws and drives a list whose rows are node pointers kept sorted by m_order. Every insert,
 * lookup and type-ahead search relies on that order. The vertical scroll bar's value is the index
 * of the top row, not pixels, and painting draws only the rows inside the exposed rect. selectRow
 * changes the selection silently, while choose, used for the user's actions, also emits
 * entryChosen. Each change of m_rows goes through rowsChanged, which raises m_rowsVersion so that
 * older accessible entries become invalid. Screen readers are sent events only while QAccessible
 * is active.
 */
#include "widgets/ContactListBox.h"

#include "locale/CodePage.h"
#include "widgets/ContactListAccessible.h"
#include "widgets/ContextMenuKey.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace widgets {

namespace {
// Letters typed within this many milliseconds of each other make one search.
constexpr qint64 kTypingPause = 1000;
} // namespace

ContactListBox::ContactListBox(QWidget* parent)
    : QAbstractScrollArea(parent), m_order(std::make_unique<locale::ListOrder>())
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Since the scroll value is a row index, one step moves the list by exactly one row.
    verticalScrollBar()->setSingleStep(1);
    updateScrollRange();
    // Installs the factory that builds each ContactListBox's accessible interface; from the second
    // list on, this does nothing.
    ContactListAccessible::install();
}

ContactListBox::~ContactListBox() = default;

QSize ContactListBox::sizeHint() const
{
    // Ten rows plus the frame on both sides; for example, rows of 20 px and a 1 px frame give 202
    // px.
    return {160, rowHeight() * 10 + 2 * frameWidth()};
}

int ContactListBox::rowHeight() const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    // Never below 1, since rowAt and rowsInSight divide by it.
    return std::max(1, fontMetrics().height() + 2 * margin);
}

int ContactListBox::rowsInSight() const
{
    // Only whole rows count, with at least one; for example, a 95 px viewport with 20 px rows
    // gives 4.
    return std::max(1, viewport()->height() / rowHeight());
}

int ContactListBox::topRow() const
{
    return verticalScrollBar()->value();
}

QRect ContactListBox::rowRect(int row) const
{
    if (row < topRow() || row >= count()) {
        return {};
    }
    // For example, with topRow 10 and rows of 20 px, row 12 starts at y = 40 and fills the
    // viewport's width.
    return {0, (row - topRow()) * rowHeight(), viewport()->width(), rowHeight()};
}

int ContactListBox::rowAt(int y) const
{
    if (y < 0) {
        return -1;
    }
    // For example, with topRow 10 and rows of 20 px, y = 45 gives row 12; a point below the last
    // entry gives -1.
    const int row = topRow() + y / rowHeight();
    return row < count() ? row : -1;
}

void ContactListBox::updateScrollRange()
{
    // Scrolled by whole rows, like a list box.
    const int inSight = rowsInSight();
    verticalScrollBar()->setPageStep(inSight);
    // The top row stops where the last page is full. For example, 100 entries with 8 in sight give
    // a range of 0 to 92, and fewer entries than fit give 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, count() - inSight));
}

void ContactListBox::bringIntoSight(int row)
{
    if (row < 0) {
        return;
    }
    const int top = topRow();
    const int inSight = rowsInSight();
    if (row < top) {
        verticalScrollBar()->setValue(row);
    } else if (row >= top + inSight) {
        // A row below sight becomes the bottom row in sight; for example, row 30 with 8 in sight
        // sets the top to 23.
        verticalScrollBar()->setValue(row - inSight + 1);
    }
}

void ContactListBox::setNodes(std::vector<const book::IndexNode*> nodes)
{
    m_order->sort(nodes);
    setSortedNodes(std::move(nodes));
}

void ContactListBox::setSortedNodes(std::vector<const book::IndexNode*> nodes)
{
    m_rows = std::move(nodes);
    m_selected = -1;
    updateScrollRange();
    // Back to the top, after the range has been set for the new count.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    rowsChanged(QAccessibleTableModelChangeEvent::ModelReset);
}

int ContactListBox::insert(const book::IndexNode& node)
{
    // Binary search for the first entry that does not sort before the node. The new entry goes
    // before any entries equal to it, which keeps m_rows in list order.
    const auto at = std::lower_bound(
        m_rows.begin(), m_rows.end(), &node,
        [this](const book::IndexNode* a, const book::IndexNode* b) { return m_order->less(*a, *b); });
    const int row = static_cast<int>(at - m_rows.begin());
    m_rows.insert(at, &node);
    // A selection at or after the new row moves down one to stay on its entry; for example,
    // selected 5 with an insert at 3 becomes 6.
    if (m_selected >= row) {
        ++m_selected;
    }
    updateScrollRange();
    viewport()->update();
    rowsChanged(QAccessibleTableModelChangeEvent::RowsInserted, row);
    return row;
}

int ContactListBox::rowOf(const book::IndexNode& node) const
{
    const auto at = std::lower_bound(
        m_rows.begin(), m_rows.end(), &node,
        [this](const book::IndexNode* a, const book::IndexNode* b) { return m_order->less(*a, *b); });
    // The entry found must be this very node, not merely one that sorts equal to it; otherwise the
    // result is -1.
    return at != m_rows.end() && *at == &node ? static_cast<int>(at - m_rows.begin()) : -1;
}

void ContactListBox::remove(const book::IndexNode& node)
{
    const int row = rowOf(node);
    if (row < 0) {
        return;
    }
    m_rows.erase(m_rows.begin() + row);
    // For example, with row 5 selected, removing row 5 clears the selection, while removing row 2
    // moves it to 4.
    if (m_selected == row) {
        m_selected = -1; // the selection goes with its entry
    } else if (m_selected > row) {
        --m_selected;
    }
    updateScrollRange();
    viewport()->update();
    rowsChanged(QAccessibleTableModelChangeEvent::RowsRemoved, row);
}

void ContactListBox::clear()
{
    m_rows.clear();
    // Gives back the array's capacity as well as its entries.
    m_rows.shrink_to_fit();
    m_selected = -1;
    updateScrollRange();
    viewport()->update();
    rowsChanged(QAccessibleTableModelChangeEvent::ModelReset);
}

void ContactListBox::replaceSortedNodes(const NodesReplacement& replace)
{
    // The array goes to replace without a copy. m_rows is emptied and nothing is selected, so the
    // box shows no entries while replace runs.
    std::vector<const book::IndexNode*> nodes = std::move(m_rows);
    m_rows.clear();
    m_selected = -1;
    // setSortedNodes raises the version once and sends a single ModelReset.
    setSortedNodes(replace(std::move(nodes)));
}

const book::IndexNode* ContactListBox::nodeAt(int row) const
{
    // Any row out of range, including -1 for no selection, gives null.
    return row >= 0 && row < count() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

QString ContactListBox::itemText(int row) const
{
    const book::IndexNode* node = nodeAt(row);
    return node ? locale::fromCp1252(node->Key()) : QString();
}

void ContactListBox::selectRow(int row)
{
    const int previous = m_selected;
    // A row out of range clears the selection.
    m_selected = row >= 0 && row < count() ? row : -1;
    bringIntoSight(m_selected);
    viewport()->update();
    // previous lets selectionChanged send nothing when the row did not change.
    selectionChanged(previous);
}

void ContactListBox::selectionChanged(int previous)
{
    // Without a screen reader listening, nothing is told, nor made to be told.
    if (m_selected == previous || !QAccessible::isActive()) {
        return;
    }
    if (m_selected >= 0) {
        // One entry at a time: its selection replaces the one before.
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(m_selected);
        QAccessible::updateAccessibility(&selection);
        // The focus event follows the selection when the list has focus.
        focusOnSelected();
    } else if (previous >= 0 && previous < count()) {
        QAccessibleEvent unselected(this, QAccessible::SelectionRemove);
        unselected.setChild(previous);
        QAccessible::updateAccessibility(&unselected);
    }
}

void ContactListBox::focusOnSelected()
{
    if (m_selected >= 0 && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_selected);
        QAccessible::updateAccessibility(&focus);
    }
}

void ContactListBox::rowsChanged(QAccessibleTableModelChangeEvent::ModelChangeType change, int row)
{
    // Raised even with no screen reader listening, because entries made earlier compare their
    // version against it.
    ++m_rowsVersion;
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleTableModelChangeEvent event(this, change);
    // With a row, the event names that one cell; with -1, the whole list was replaced.
    if (row >= 0) {
        event.setFirstRow(row);
        event.setLastRow(row);
        event.setFirstColumn(0);
        event.setLastColumn(0);
    }
    QAccessible::updateAccessibility(&event);
}

void ContactListBox::choose(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    selectRow(row);
    // Emitted even when the row was already selected, so a click on the selected entry is still
    // reported.
    emit entryChosen(row);
}

void ContactListBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int height = rowHeight();
    // Only rows meeting the exposed rect are drawn. For example, topRow 10, rows of 20 px and an
    // exposed y from 30 to 69 give rows 11 to 13. last is capped at the final entry, so an empty
    // list draws nothing.
    const int first = topRow() + event->rect().top() / height;
    const int last = std::min(count() - 1, topRow() + event->rect().bottom() / height);
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.widget = this;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    option.showDecorationSelected = true;
    // Focus and hover come from the whole widget. They are removed here so that only the selected
    // row shows focus, and only while the list has it.
    const QStyle::State base = option.state & ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    for (int row = first; row <= last; ++row) {
        option.rect = QRect(0, (row - topRow()) * height, viewport()->width(), height);
        option.text = itemText(row);
        option.state = base;
        if (row == m_selected) {
            option.state |= QStyle::State_Selected;
            if (hasFocus()) {
                option.state |= QStyle::State_HasFocus;
            }
        }
        style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
    }
}

void ContactListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A click shows its entry even when it is already selected.
    choose(rowAt(event->position().toPoint().y()));
}

void ContactListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the button down moves the selection along, like a list box.
    if (event->buttons() & Qt::LeftButton) {
        // Clamped so that dragging above or below the viewport picks the first or last row in
        // sight.
        const int y = std::clamp(event->position().toPoint().y(), 0, viewport()->height() - 1);
        const int row = rowAt(y);
        // Only a different row is chosen, so moving within one row emits nothing more.
        if (row >= 0 && row != m_selected) {
            choose(row);
        }
    }
}

void ContactListBox::keyPressEvent(QKeyEvent* event)
{
    if (opensContextMenu(*event)) {
        // The menu opens on the selected entry, or at the top when there is none.
        const QRect entry = rowRect(m_selected);
        // rowRect is empty when nothing is selected (-1 lies above the top row) and for a
        // selection scrolled above sight.
        requestContextMenu(*viewport(), entry.isEmpty() ? QPoint(4, 4) : entry.center());
        return;
    }
    // With no entries, the keys go to the scroll area.
    if (count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int current = m_selected;
    const int last = count() - 1;
    // Uses -2 because -1 means no selection and could equal current.
    int target = -2; // no move
    switch (event->key()) {
    case Qt::Key_Up:
        // With nothing selected, both Up and Down go to the first entry.
        target = current < 0 ? 0 : std::max(0, current - 1);
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : std::min(last, current + 1);
        break;
    case Qt::Key_PageUp:
        // A page moves one row fewer than are in sight. For example, at row 20 with 8 rows in
        // sight, PageUp goes to row 13.
        target = std::max(0, (current < 0 ? 0 : current) - (rowsInSight() - 1));
        break;
    case Qt::Key_PageDown:
        target = std::min(last, (current < 0 ? 0 : current) + (rowsInSight() - 1));
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (current >= 0) {
            // Reports the selected entry again without moving; with no selection, the key is taken
            // and nothing happens.
            emit entryChosen(current);
        }
        return;
    default:
        // Printable text typed without Ctrl, Alt or Meta searches the list; Shift still counts, so
        // capitals can be typed.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            !event->text().isEmpty() && event->text().at(0).isPrint()) {
            typeAhead(event->text());
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // At the first or last entry the target equals current, so nothing is emitted.
    if (target != current) {
        choose(target);
    }
}

void ContactListBox::typeAhead(const QString& text)
{
    // A pause of more than a second starts a new search. For example, "ma" typed quickly searches
    // for "ma", while an "r" typed after the pause searches for "r" alone.
    if (!m_lastTyped.isValid() || m_lastTyped.elapsed() > kTypingPause) {
        m_typed.clear();
    }
    m_lastTyped.restart();
    m_typed += locale::toCp1252(text);
    // The first entry that sorts at or after what was typed, when it begins
    // with it; letters count, accents and case do not.
    const auto at = std::partition_point(m_rows.begin(), m_rows.end(), [this](const book::IndexNode* node) {
        return m_order->collateLetters(node->Key(), m_typed) < 0;
    });
    if (at == m_rows.end()) {
        return;
    }
    const std::string_view key = (*at)->Key();
    // The Key cut to the typed length must match what was typed. An entry that only sorts after
    // the typed text, without beginning with it, selects nothing.
    if (m_order->collateLetters(key.substr(0, std::min(key.size(), m_typed.size())), m_typed) == 0) {
        choose(static_cast<int>(at - m_rows.begin()));
    }
}

void ContactListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of rows in sight depends on the height, so the scroll range is set again.
    updateScrollRange();
}

void ContactListBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Font and style decide rowHeight, so the range and the drawing are redone.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateScrollRange();
        viewport()->update();
    }
}

void ContactListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Redrawn because the selected row shows focus only while the list has it.
    viewport()->update();
    // Tells screen readers which entry now has focus.
    focusOnSelected();
}

void ContactListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Redrawn so that the selected row loses its focus mark.
    viewport()->update();
}

} // namespace widgets
