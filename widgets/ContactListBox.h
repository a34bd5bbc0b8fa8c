#pragma once

#include "book/ContactIndex.h"
#include "locale/ListOrder.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets {

// The contact list: a single-selection list box whose entries are the contact
// index's nodes, each showing its Key, kept in list order (ListOrder). Each
// entry stands for its own node, so entries of the same text are still
// different contacts.
//
// Built for large books: the entries are one array of node pointers, only the
// rows in sight are drawn (their texts decoded as they are drawn), and
// adding, finding or removing an entry takes a binary search; nothing walks
// every entry but the sort that fills the list.
//
// `entryChosen` reports what the user does: a click on an entry (also on the
// one already selected), a move to an entry with the keyboard, Space on the
// selected entry, or a screen reader's action on an entry. The program's own
// changes stay silent.
//
// A screen reader sees a list of its entries (ContactListAccessible), told of
// every change of the entries, the selection and the focus.
class ContactListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ContactListBox(QWidget* parent = nullptr);
    ~ContactListBox() override;

    // Replaces every entry by `nodes`, in any order; nothing is selected.
    void setNodes(std::vector<const book::IndexNode*> nodes);
    // The same with nodes already in list order, sorted on another thread.
    void setSortedNodes(std::vector<const book::IndexNode*> nodes);
    // Adds an entry for `node` at its place; returns its row.
    int insert(const book::IndexNode& node);
    // Removes the entry of `node`; a selected entry takes the selection with it.
    void remove(const book::IndexNode& node);
    void clear();
    // Hands the entries' nodes, in list order, to `replace` instead of a copy
    // of them, and shows the nodes it gives back, in list order, as
    // setSortedNodes() does: a screen reader is told of one change.
    using NodesReplacement =
        std::function<std::vector<const book::IndexNode*>(std::vector<const book::IndexNode*>)>;
    void replaceSortedNodes(const NodesReplacement& replace);

    int count() const { return static_cast<int>(m_rows.size()); }
    // Every entry's node, from the top.
    const std::vector<const book::IndexNode*>& nodes() const { return m_rows; }
    const book::IndexNode* nodeAt(int row) const;
    // The row of `node`'s entry, or -1.
    int rowOf(const book::IndexNode& node) const;
    QString itemText(int row) const;

    int selectedRow() const { return m_selected; } // -1 when nothing is selected
    const book::IndexNode* selectedNode() const { return nodeAt(m_selected); }
    // Selects `row` (none when -1) and brings it into sight, without a signal.
    void selectRow(int row);
    // The first row in sight.
    int topRow() const;
    // Where `row` is drawn in the viewport; empty when it is above the rows in sight.
    QRect rowRect(int row) const;

    const locale::ListOrder& order() const { return *m_order; }
    QSize sizeHint() const override;

signals:
    void entryChosen(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class ContactListAccessible;
    friend class ContactListEntryAccessible;

    int rowHeight() const;
    int rowsInSight() const;
    int rowAt(int y) const;
    void updateScrollRange();
    void bringIntoSight(int row);
    void choose(int row);
    void typeAhead(const QString& text);
    // Tells screen readers that the selection moved from `previous`.
    void selectionChanged(int previous);
    void focusOnSelected();
    // Tells screen readers that the entries changed: `row` was inserted or
    // removed, or all of them were replaced.
    void rowsChanged(QAccessibleTableModelChangeEvent::ModelChangeType change, int row = -1);

    std::unique_ptr<locale::ListOrder> m_order;
    std::vector<const book::IndexNode*> m_rows;
    int m_selected = -1;
    // Counts the changes of the entries: an entry's accessible interface
    // stands for its row while this stays the same.
    std::uint64_t m_rowsVersion = 0;
    std::string m_typed; // what was typed to find an entry, in Windows-1252
    QElapsedTimer m_lastTyped;
};

} // namespace widgets
