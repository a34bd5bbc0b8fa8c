/*
 * Gives screen readers a list interface for a ContactListBox. Each entry also gets its own
 * interface, made only when first asked for and cached by row as a registered QAccessible::Id.
 * Both the cache and every entry record the box's m_rowsVersion, which the box raises on each
 * change of its rows. An entry made before a change then reports itself invalid and returns empty
 * text, rect and state. The cache is dropped at once and rebuilt on demand. Selecting a row and an
 * entry's action both go through the box's choose, so they select and emit entryChosen as a click
 * does.
 */
#include "widgets/ContactListAccessible.h"

#include "widgets/AccessibleFactory.h"
#include "widgets/ContactListBox.h"

namespace widgets {

namespace {

// Entries' interfaces kept at most; a screen reader asks for those in sight
// and the selected one, so more only collect as the selection travels.
constexpr std::size_t kMaxKeptEntries = 512;

} // namespace

// ---- the list ----

ContactListAccessible::ContactListAccessible(ContactListBox* list)
    : QAccessibleWidget(list, QAccessible::List), m_rowsVersion(list->m_rowsVersion)
{
}

ContactListAccessible::~ContactListAccessible()
{
    // Entries are registered with QAccessible, so they are deleted through it by Id rather than
    // left registered once the list's interface is gone.
    forgetEntries();
}

void ContactListAccessible::install()
{
    installAccessibleInterface<ContactListBox, ContactListAccessible>();
}

ContactListBox* ContactListAccessible::list() const
{
    return static_cast<ContactListBox*>(widget());
}

void ContactListAccessible::forgetEntries() const
{
    // Taken out first: deleting an interface may reach back into this one.
    const auto entries = std::exchange(m_entries, {});
    for (const auto& [row, id] : entries) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void* ContactListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        // The table view of the list (one column, its selection) is reached from this same object.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

int ContactListAccessible::childCount() const
{
    return list()->count();
}

QAccessibleInterface* ContactListAccessible::child(int index) const
{
    ContactListBox* box = list();
    if (index < 0 || index >= box->count()) {
        return nullptr;
    }
    // Entries kept from before a change of rows would now report themselves invalid, so all of
    // them are dropped and made afresh. The cache is also emptied each time it reaches 512
    // entries, which bounds its size.
    if (m_rowsVersion != box->m_rowsVersion || m_entries.size() >= kMaxKeptEntries) {
        forgetEntries();
        m_rowsVersion = box->m_rowsVersion;
    }
    if (const auto kept = m_entries.find(index); kept != m_entries.end()) {
        // The Id can outlive its interface when the interface was deleted elsewhere; the lookup
        // then gives null, and a new interface takes the row.
        if (QAccessibleInterface* entry = QAccessible::accessibleInterface(kept->second)) {
            return entry;
        }
        m_entries.erase(kept); // deleted by someone else
    }
    auto* entry = new ContactListEntryAccessible(box, index);
    // Registered so that forgetEntries can delete it by Id.
    m_entries.emplace(index, QAccessible::registerAccessibleInterface(entry));
    return entry;
}

int ContactListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* entry = dynamic_cast<const ContactListEntryAccessible*>(child);
    // Only entries of this same list count. An entry left invalid by a change of rows has a null
    // list() and so gives -1.
    if (!entry || entry->list() != list()) {
        return -1;
    }
    return entry->rowIndex();
}

QAccessibleInterface* ContactListAccessible::childAt(int x, int y) const
{
    const ContactListBox* box = list();
    // x and y are screen coordinates. A point outside the viewport, such as over the frame or the
    // scroll bar, has no child.
    const QPoint inViewport = box->viewport()->mapFromGlobal(QPoint(x, y));
    if (!box->viewport()->rect().contains(inViewport)) {
        return nullptr;
    }
    // rowAt gives -1 below the last entry, and child turns that into null.
    return child(box->rowAt(inViewport.y()));
}

QAccessibleInterface* ContactListAccessible::focusChild() const
{
    const ContactListBox* box = list();
    // With nothing selected, selectedRow is -1 and child gives null.
    return box->hasFocus() ? child(box->selectedRow()) : nullptr;
}

QAccessibleInterface* ContactListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int ContactListAccessible::selectedCellCount() const
{
    return list()->selectedRow() >= 0 ? 1 : 0;
}

QList<QAccessibleInterface*> ContactListAccessible::selectedCells() const
{
    QAccessibleInterface* selected = child(list()->selectedRow());
    return selected ? QList<QAccessibleInterface*>{selected} : QList<QAccessibleInterface*>{};
}

QList<int> ContactListAccessible::selectedRows() const
{
    const int row = list()->selectedRow();
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

bool ContactListAccessible::isRowSelected(int row) const
{
    return row >= 0 && row == list()->selectedRow();
}

bool ContactListAccessible::selectRow(int row)
{
    ContactListBox* box = list();
    // A disabled list refuses, just as it takes no clicks.
    if (row < 0 || row >= box->count() || !box->isEnabled()) {
        return false;
    }
    box->choose(row);
    return true;
}

void ContactListAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // On a change of rows the kept entries are dropped at once. The new version is taken so that
    // the next child() does not drop them again.
    forgetEntries();
    m_rowsVersion = list()->m_rowsVersion;
}

// ---- an entry ----

ContactListEntryAccessible::ContactListEntryAccessible(ContactListBox* list, int row)
    : m_list(list), m_row(row), m_rowsVersion(list->m_rowsVersion)
{
}

bool ContactListEntryAccessible::isValid() const
{
    // Invalid once the box is destroyed (the QPointer turns null) or once its rows have changed
    // since this entry was made.
    return m_list && m_list->m_rowsVersion == m_rowsVersion && m_row < m_list->count();
}

QWindow* ContactListEntryAccessible::window() const
{
    // The entry has no QObject of its own, so its window is the list's.
    QAccessibleInterface* list = parent();
    return list ? list->window() : nullptr;
}

void* ContactListEntryAccessible::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TableCellInterface:
        return static_cast<QAccessibleTableCellInterface*>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    default:
        return nullptr;
    }
}

QAccessibleInterface* ContactListEntryAccessible::parent() const
{
    // Gives the list's interface, built by the factory that ContactListAccessible installs.
    return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QString ContactListEntryAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid()) {
        return {};
    }
    // Only the Name is given: the entry's Key, decoded from Windows-1252.
    return m_list->itemText(m_row);
}

QRect ContactListEntryAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect inViewport = m_list->rowRect(m_row);
    // rowRect is empty for a row above the rows in sight; such an entry has no place on screen.
    if (inViewport.isEmpty()) {
        return {};
    }
    // Viewport coordinates are turned into screen coordinates, which is what screen readers
    // expect.
    return {m_list->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
}

QAccessible::State ContactListEntryAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect inViewport = m_list->rowRect(m_row);
    // A row below the rows in sight gets a rect past the viewport's bottom, so this test marks it
    // offscreen too.
    state.offscreen = !inViewport.intersects(m_list->viewport()->rect());
    state.invisible = !m_list->isVisible();
    state.disabled = !m_list->isEnabled();
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // Only the selected entry can be focused, and only while the list itself has focus.
    state.focused = state.selected && m_list->hasFocus();
    return state;
}

bool ContactListEntryAccessible::isSelected() const
{
    return isValid() && m_list->selectedRow() == m_row;
}

QStringList ContactListEntryAccessible::actionNames() const
{
    return {toggleAction()};
}

void ContactListEntryAccessible::doAction(const QString& actionName)
{
    // Takes the same checks as selectRow on the list, for the single Toggle action.
    if (actionName == toggleAction() && isValid() && m_list->isEnabled()) {
        m_list->choose(m_row);
    }
}

} // namespace widgets
