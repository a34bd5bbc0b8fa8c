/*
 * Narrows the contact list box to the contacts the search field's words find, and keeps the list,
 * the filter and the selection in step while it does. Each change of the field's text runs search,
 * which parses the text as Windows-1252 into a query. When a query starts, the list's entries are
 * handed to the filter and the list shows its matches; when the field empties, the filter gives
 * the whole set back. While a search is on, add, remove, clear and showNodes update both the
 * filter and the list. m_hidden keeps the contact shown when the search leaves it out.
 */
#include "app/ListSearch.h"

#include "app/MainTexts.h"
#include "locale/CodePage.h"
#include "widgets/ContactListBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace app {

// The filter orders its matches with the list's own order, asked at each comparison, so the
// matches come out in list order.
ListSearch::ListSearch(widgets::ContactListBox& list, QLineEdit& field, QLabel& countLine, QObject* parent)
    : QObject(parent), m_list(list), m_field(field), m_countLine(countLine),
      m_filter(
          [&list](const book::IndexNode& a, const book::IndexNode& b) { return list.order().less(a, b); })
{
    m_field.setClearButtonEnabled(true);
    // Lets eventFilter see the field's keys before the field does.
    m_field.installEventFilter(this);
    m_countLine.hide();
    connect(&m_field, &QLineEdit::textChanged, this, &ListSearch::search);
}

void ListSearch::retranslate(bool french)
{
    m_french = french;
    const MainMessageTexts texts = mainMessages();
    m_field.setPlaceholderText(texts.searchPlaceholder);
    m_field.setAccessibleName(texts.searchName);
    updateCountLine();
}

bool ListSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape clears only a non-empty field, and clearing emits textChanged, which ends the
        // search; on an empty field Escape is passed on.
        if (key->key() == Qt::Key_Escape && !m_field.text().isEmpty()) {
            m_field.clear();
            return true;
        }
        // A disabled list leaves these keys to the field.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_list.isEnabled()) {
            m_list.setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ListSearch::search(const QString& text)
{
    const search::SearchQuery query = search::SearchQuery::parse(locale::toCp1252(text));
    if (query.empty()) {
        showEveryContact();
        return;
    }
    if (m_searching && query == m_filter.query()) {
        return; // a blank more or less: the same words, the same list
    }
    // Read before the list changes, because the selection goes with the old entries.
    const book::IndexNode* shownNode = shown();
    if (!m_searching) {
        m_searching = true;
        // Emitted before the list is replaced, so that receivers act before the first result is
        // listed.
        emit searchingChanged(true);
        // The filter takes the list's entries over and the list is given the matches at once.
        m_list.replaceSortedNodes([this, &query](std::vector<const book::IndexNode*> all) {
            m_filter.setAll(std::move(all));
            return m_filter.filter(query);
        });
    } else {
        m_list.setSortedNodes(m_filter.filter(query));
    }
    // Example: the shown contact is not among the matches, so rowOf gives -1, no row is selected
    // and m_hidden keeps it; shown() still returns it.
    const int row = shownNode ? m_list.rowOf(*shownNode) : -1;
    m_list.selectRow(row);
    m_hidden = row < 0 ? shownNode : nullptr;
    updateCountLine();
}

void ListSearch::showEveryContact()
{
    if (!m_searching) {
        return;
    }
    const book::IndexNode* shownNode = shown();
    m_searching = false;
    m_hidden = nullptr;
    m_list.setSortedNodes(m_filter.takeAll());
    m_list.selectRow(shownNode ? m_list.rowOf(*shownNode) : -1);
    updateCountLine();
    emit searchingChanged(false);
}

void ListSearch::updateCountLine()
{
    m_countLine.setVisible(m_searching);
    if (!m_searching) {
        m_countLine.clear();
        return;
    }
    // The numbers grouped as the user's locale groups them; the C locale
    // groups none, so the language's own stands in for it.
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = m_french ? QLocale(QLocale::French, QLocale::France)
                          : QLocale(QLocale::English, QLocale::UnitedStates);
    }
    // The first number counts the list's rows, which can include contacts select() inserted
    // outside the matches; the second counts every contact the filter holds.
    m_countLine.setText(mainMessages().searchCount.arg(
        locale.toString(m_list.count()), locale.toString(static_cast<qlonglong>(m_filter.all().size()))));
}

void ListSearch::showNodes(std::vector<const book::IndexNode*> nodes, bool sorted)
{
    m_hidden = nullptr;
    if (!m_searching) {
        if (sorted) {
            m_list.setSortedNodes(std::move(nodes));
        } else {
            m_list.setNodes(std::move(nodes));
        }
        return;
    }
    // The filter needs its set in list order, so unsorted nodes are sorted first; the current
    // query is then applied again to the new set.
    if (!sorted) {
        m_list.order().sort(nodes);
    }
    m_filter.setAll(std::move(nodes));
    m_list.setSortedNodes(m_filter.filter(m_filter.query()));
    updateCountLine();
}

void ListSearch::add(const book::IndexNode& node)
{
    if (!m_searching) {
        m_list.insert(node);
        return;
    }
    // The filter counts the new contact among all of them; the list takes it only if the current
    // query finds it.
    m_filter.added(node);
    if (m_filter.matches(node)) {
        m_list.insert(node);
    }
    updateCountLine();
}

void ListSearch::remove(const book::IndexNode& node)
{
    // A removed node must not stay the hidden contact, or shown() would go on returning it.
    if (m_hidden == &node) {
        m_hidden = nullptr;
    }
    m_list.remove(node);
    if (m_searching) {
        m_filter.removed(node);
        updateCountLine();
    }
}

void ListSearch::clear()
{
    m_hidden = nullptr;
    m_list.clear();
    if (m_searching) {
        // The search stays on with no contacts, so the count line reads "0 of 0".
        m_filter.setAll({});
        updateCountLine();
    }
}

const book::IndexNode* ListSearch::shown() const
{
    const book::IndexNode* selected = m_list.selectedNode();
    return selected ? selected : m_hidden;
}

void ListSearch::select(const book::IndexNode* node)
{
    m_hidden = nullptr;
    if (!node) {
        m_list.selectRow(-1);
        return;
    }
    int row = m_list.rowOf(*node);
    // While searching, a contact the query left out is inserted so that it can be selected;
    // without a search, an unlisted node gives -1 and nothing is selected.
    if (row < 0 && m_searching) {
        row = m_list.insert(*node);
        updateCountLine();
    }
    m_list.selectRow(row);
}

void ListSearch::reveal(const book::IndexNode& node)
{
    if (m_searching && m_list.rowOf(node) < 0) {
        // Clearing the field emits textChanged with an empty text, which ends the search through
        // showEveryContact, so the whole list holds the node again.
        m_field.clear();
    }
}

} // namespace app
