#pragma once

#include "book/ContactIndex.h"
#include "search/SearchQuery.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace search {

// The contact list narrowed to a search, as the user types it. It keeps the
// whole list, in list order, while a search is on, and the contacts the
// current search matches, in the same order. A search that only extends the
// previous one (a letter more, a word more) looks among the previous
// matches alone; any other, or the first after the contacts changed, looks
// through the whole list.
//
// Contacts are looked at in the order they lie in memory, where the index
// keeps them in the order they were loaded, not in list order: reading the
// contacts of a large book at random would wait on the memory for each.
class ContactFilter {
public:
    // The list's order, for contacts added while the search is on.
    using Less = std::function<bool(const book::IndexNode&, const book::IndexNode&)>;
    explicit ContactFilter(Less less) : m_less(std::move(less)) {}

    // Starts over with the whole list `all`, in list order; the contacts
    // must outlive their place in it (see removed()).
    void setAll(std::vector<const book::IndexNode*> all);
    // Gives up the whole list and the matches, and the memory they took.
    std::vector<const book::IndexNode*> takeAll();
    const std::vector<const book::IndexNode*>& all() const { return m_all; }

    // The contacts `query` matches, in list order.
    std::vector<const book::IndexNode*> filter(const SearchQuery& query);
    const SearchQuery& query() const { return m_query; }
    // Whether `contact` matches the current query.
    bool matches(const book::IndexNode& contact) const;

    // A contact joins the whole list at its place.
    void added(const book::IndexNode& contact);
    // A contact leaves the list, before it is freed.
    void removed(const book::IndexNode& contact);
    // Some contact's fields changed: the next search looks through the whole list.
    void changed() { m_stale = true; }

    // The bytes the filter's lists take, kept between searches.
    std::size_t heldBytes() const;

private:
    // A place in m_all or in m_byAddress: a book holds far fewer than 2^32 contacts.
    using Position = std::uint32_t;
    // Makes m_byAddress and m_nodesByAddress.
    void orderByAddress();
    // Makes m_found the places in m_byAddress of the contacts `query`
    // matches, in order; a long list in two halves at once, on two threads.
    void findAmong(const SearchQuery& query);
    static constexpr std::size_t kHalvedFrom = 20000;
    // The contacts of m_found in list order.
    std::vector<const book::IndexNode*> listFound();
    void forget();

    Less m_less;
    std::vector<const book::IndexNode*> m_all;
    // The positions in m_all in the order of their contacts' addresses, and
    // those contacts, which are read in this order; empty when to be made again.
    std::vector<Position> m_byAddress;
    std::vector<const book::IndexNode*> m_nodesByAddress;
    std::vector<Position> m_found;      // the matches, as places in m_byAddress, in order
    std::vector<std::uint64_t> m_marks; // a bit per position, while listing the matches
    SearchQuery m_query;
    bool m_stale = true; // m_found are not the matches of m_query
};

} // namespace search
