#include "search/ContactFilter.h"

#include <algorithm>

namespace search {

void ContactFilter::setAll(std::vector<const book::IndexNode*> all)
{
    m_all = std::move(all);
    m_matches.clear();
    m_stale = true;
}

std::vector<const book::IndexNode*> ContactFilter::takeAll()
{
    std::vector<const book::IndexNode*> all = std::move(m_all);
    m_all = {};
    m_matches = {};
    m_query = {};
    m_stale = true;
    return all;
}

const std::vector<const book::IndexNode*>& ContactFilter::filter(const SearchQuery& query)
{
    ContactMatcher matcher(query);
    auto matching = [&matcher](const book::IndexNode* node) { return matcher.matches(node->fields); };
    if (!m_stale && query.narrows(m_query)) {
        std::erase_if(m_matches, [&matching](const book::IndexNode* node) { return !matching(node); });
    } else {
        m_matches.clear();
        std::copy_if(m_all.begin(), m_all.end(), std::back_inserter(m_matches), matching);
    }
    m_query = query;
    m_stale = false;
    return m_matches;
}

bool ContactFilter::matches(const book::IndexNode& contact) const
{
    return ContactMatcher(m_query).matches(contact.fields);
}

void ContactFilter::added(const book::IndexNode& contact)
{
    const auto at = std::lower_bound(
        m_all.begin(), m_all.end(), &contact,
        [this](const book::IndexNode* a, const book::IndexNode* b) { return m_less(*a, *b); });
    m_all.insert(at, &contact);
    m_stale = true;
}

void ContactFilter::removed(const book::IndexNode& contact)
{
    const auto at = std::lower_bound(
        m_all.begin(), m_all.end(), &contact,
        [this](const book::IndexNode* a, const book::IndexNode* b) { return m_less(*a, *b); });
    if (at != m_all.end() && *at == &contact) {
        m_all.erase(at);
    }
    std::erase(m_matches, &contact);
    m_stale = true;
}

} // namespace search
