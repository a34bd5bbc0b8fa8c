#pragma once

#include "book/ContactIndex.h"
#include "search/ContactFilter.h"

#include <QObject>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;

namespace widgets {
class ContactListBox;
} // namespace widgets

namespace app {

// The contact list as the search field narrows it. As each key is typed, the
// list shows the contacts the field's words find (search::SearchQuery), in
// list order, and the count line says how many of the book's they are;
// Escape in the field, or emptying it, shows every contact again.
//
// The main window's list operations go through here, so that the book sees
// the list it always sees: New, Save and Delete work on the contact shown. A
// contact the book adds or selects while the search is on is listed even
// when the search would not find it, until the search changes; one the
// search hides stays the contact shown (and selected, for the book) until
// another is chosen.
class ListSearch : public QObject {
    Q_OBJECT
public:
    ListSearch(widgets::ContactListBox& list, QLineEdit& field, QLabel& countLine, QObject* parent);

    // Sets the field's and the count line's texts anew from the installed
    // translations; `french` says which language's number grouping stands in
    // where the user's locale has none.
    void retranslate(bool french);
    bool searching() const { return m_searching; }

    // Replaces every contact by `nodes`, already in list order or not.
    void showNodes(std::vector<const book::IndexNode*> nodes, bool sorted);
    void add(const book::IndexNode& node);
    void remove(const book::IndexNode& node);
    void clear();
    // The contact shown: the selected entry, or the one the search hides.
    const book::IndexNode* shown() const;
    // Selects `node`'s entry, listing it if the search hid it; null selects none.
    void select(const book::IndexNode* node);
    // Ends the search when it does not list `node`, so that the whole list
    // shows it: a contact chosen elsewhere than in the list is seen among the others.
    void reveal(const book::IndexNode& node);
    // Some contact's fields changed: the next key searches every contact again.
    void contactsChanged() { m_filter.changed(); }

signals:
    // The count line appears or goes.
    void searchingChanged(bool searching);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    void showEveryContact();
    void updateCountLine();

    widgets::ContactListBox& m_list;
    QLineEdit& m_field;
    QLabel& m_countLine;
    search::ContactFilter m_filter;
    bool m_searching = false;
    // The contact shown while the search does not list it.
    const book::IndexNode* m_hidden = nullptr;
    bool m_french = false;
};

} // namespace app
