#include "search/ContactFilter.h"

#include <algorithm>
#include <future>
#include <numeric>

namespace search {

void ContactFilter::setAll(std::vector<const book::IndexNode*> all)
{
    m_all = std::move(all);
    forget();
}

std::vector<const book::IndexNode*> ContactFilter::takeAll()
{
    std::vector<const book::IndexNode*> all = std::move(m_all);
    // Swapped with empty lists, which free what they held: assigning {}
    // would only clear them.
    std::vector<const book::IndexNode*>().swap(m_all);
    std::vector<Placed>().swap(m_byAddress);
    std::vector<Placed>().swap(m_found);
    std::vector<unsigned char>().swap(m_marks);
    m_query = {};
    m_stale = true;
    return all;
}

std::size_t ContactFilter::heldBytes() const
{
    return m_all.capacity() * sizeof(m_all[0]) + m_byAddress.capacity() * sizeof(Placed) +
           m_found.capacity() * sizeof(Placed) + m_marks.capacity() * sizeof(m_marks[0]);
}

void ContactFilter::forget()
{
    m_byAddress.clear();
    m_found.clear();
    m_stale = true;
}

void ContactFilter::orderByAddress()
{
    const std::size_t count = m_all.size();
    m_byAddress.resize(count);
    for (std::size_t position = 0; position < count; ++position) {
        m_byAddress[position] = {m_all[position], position};
    }
    if (count == 0) {
        return;
    }
    const auto [lowest, highest] = std::minmax_element(m_all.begin(), m_all.end());
    const auto base = reinterpret_cast<std::uintptr_t>(*lowest);
    const std::uintptr_t range = reinterpret_cast<std::uintptr_t>(*highest) - base;
    // A radix sort, sixteen bits at a time: a book loaded at once lies in one
    // block, which a few passes cover.
    constexpr int kDigitBits = 16;
    constexpr std::uintptr_t kDigitMask = (std::uintptr_t{1} << kDigitBits) - 1;
    std::vector<Placed> sorted(count);
    std::vector<std::size_t> starts(kDigitMask + 2);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kDigitBits) {
        auto digit = [base, shift](const Placed& placed) {
            return ((reinterpret_cast<std::uintptr_t>(placed.node) - base) >> shift) & kDigitMask;
        };
        std::fill(starts.begin(), starts.end(), 0);
        for (const Placed& placed : m_byAddress) {
            ++starts[digit(placed) + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const Placed& placed : m_byAddress) {
            sorted[starts[digit(placed)]++] = placed;
        }
        m_byAddress.swap(sorted);
    }
}

std::vector<const book::IndexNode*> ContactFilter::listFound()
{
    m_marks.assign(m_all.size(), 0);
    for (const Placed& placed : m_found) {
        m_marks[placed.position] = 1;
    }
    std::vector<const book::IndexNode*> listed;
    listed.reserve(m_found.size());
    for (std::size_t position = 0; position < m_all.size(); ++position) {
        if (m_marks[position] != 0) {
            listed.push_back(m_all[position]);
        }
    }
    return listed;
}

void ContactFilter::findAmong(const SearchQuery& query, std::span<const Placed> contacts)
{
    auto findIn = [&query](std::span<const Placed> part, std::vector<Placed>& found) {
        ContactMatcher matcher(query);
        std::copy_if(part.begin(), part.end(), std::back_inserter(found),
                     [&matcher](const Placed& placed) { return matcher.matches(placed.node->fields); });
    };
    if (contacts.size() < kHalvedFrom) {
        findIn(contacts, m_found);
        return;
    }
    // The second half on a thread of its own, each half with its own matcher.
    const std::span<const Placed> first = contacts.first(contacts.size() / 2);
    const std::span<const Placed> second = contacts.subspan(first.size());
    std::vector<Placed> foundAfter;
    auto after = std::async(std::launch::async, [&] { findIn(second, foundAfter); });
    findIn(first, m_found);
    after.get();
    m_found.insert(m_found.end(), foundAfter.begin(), foundAfter.end());
}

std::vector<const book::IndexNode*> ContactFilter::filter(const SearchQuery& query)
{
    ContactMatcher matcher(query);
    auto missing = [&matcher](const Placed& placed) { return !matcher.matches(placed.node->fields); };
    if (!m_stale && query.narrows(m_query)) {
        std::erase_if(m_found, missing);
    } else {
        if (m_byAddress.size() != m_all.size()) {
            orderByAddress();
        }
        m_found.clear();
        findAmong(query, m_byAddress);
    }
    m_query = query;
    m_stale = false;
    return listFound();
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
    forget();
}

void ContactFilter::removed(const book::IndexNode& contact)
{
    const auto at = std::lower_bound(
        m_all.begin(), m_all.end(), &contact,
        [this](const book::IndexNode* a, const book::IndexNode* b) { return m_less(*a, *b); });
    if (at != m_all.end() && *at == &contact) {
        m_all.erase(at);
    }
    forget();
}

} // namespace search
