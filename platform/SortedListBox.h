#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace platform {

// The entries of a sorted list box, kept in list order (see Collation.h).
class SortedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int insertSorted(const QString& text); // returns the new entry's row
    void insertMany(const QStringList& texts);
    void removeAt(int row);
    void clearAll();
    const QString& textAt(int row) const { return m_items.at(row); }
    // The first row whose text equals `text` exactly, or -1.
    int findExact(const QString& text) const;

private:
    QStringList m_items;
};

// A single-selection list box whose entries stay sorted alphabetically.
// `itemSelected` reports selections made by the user, with the mouse or the
// keyboard; the program's own changes stay silent.
class SortedListBox : public QListView {
    Q_OBJECT
public:
    explicit SortedListBox(QWidget* parent = nullptr);

    int addItem(const QString& text);
    void addItems(const QStringList& texts);
    void removeItem(int row);
    void clear();
    int count() const;
    QString itemText(int row) const;
    int findItem(const QString& text) const;
    int selectedRow() const; // -1 when nothing is selected
    void selectRow(int row);

signals:
    void itemSelected(int row);

private:
    class Quiet;
    SortedListModel* m_model;
    int m_quiet = 0;
};

} // namespace platform
