#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <cstdint>
#include <unordered_map>

namespace widgets {

class ContactListBox;

// What a screen reader sees of the contact list, as it sees Qt's own list
// views: a list whose children are its entries, each a list item with its
// text, its place and whether it is selected, and a table of one column for
// the selection. An entry's interface is made only when it is asked for, so
// a book of any size costs nothing until a screen reader walks it; at most a
// few hundred are kept at a time.
class ContactListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ContactListAccessible(ContactListBox* list);
    ~ContactListAccessible() override;

    // Makes Qt build this interface for every ContactListBox; once per program.
    static void install();

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface: one column, a row per entry.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedCellCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // Selects the row as a click on it does.
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    // A list box keeps its selection: only another entry's selection ends it.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    ContactListBox* list() const;
    void forgetEntries() const;

    // The entries' interfaces made so far, by row, valid for the list's rows
    // as they were at m_rowsVersion.
    mutable std::unordered_map<int, QAccessible::Id> m_entries;
    mutable std::uint64_t m_rowsVersion = 0;
};

// One entry of the contact list, by its row, for as long as the rows do not
// change; after a change it is no longer valid.
class ContactListEntryAccessible : public QAccessibleInterface,
                                   public QAccessibleTableCellInterface,
                                   public QAccessibleActionInterface {
public:
    ContactListEntryAccessible(ContactListBox* list, int row);

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: Toggle chooses the entry, as a click does.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The entry's list, or null when this interface is no longer valid.
    const ContactListBox* list() const { return isValid() ? m_list.data() : nullptr; }

private:
    QPointer<ContactListBox> m_list;
    int m_row;
    std::uint64_t m_rowsVersion;
};

} // namespace widgets
