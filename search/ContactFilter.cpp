/*
 * Keeps a list of contact nodes in list order and answers searches over it, reading the contacts
 * in the order of their addresses. filter() either drops the previous matches that no longer match
 * or, when stale, builds the address order with orderByAddress() and scans every contact with
 * findAmong(). listFound() turns the matches, held as places in the address order, back into list
 * order. setAll(), added() and removed() change the list and call forget(), so the next filter()
 * rebuilds the order and searches everything.
 */
#include "search/ContactFilter.h"

#include <algorithm>
#include <bit>
#include <future>
#include <numeric>

namespace search {

void ContactFilter::setAll(std::vector<const book::IndexNode*> all)
{
    m_all = std::move(all);
    // The old address order and matches belong to the previous list; forget() drops them and marks
    // the filter stale.
    forget();
}

std::vector<const book::IndexNode*> ContactFilter::takeAll()
{
    std::vector<const book::IndexNode*> all = std::move(m_all);
    // Swapped with empty lists, which free what they held: assigning {}
    // would only clear them.
    std::vector<const book::IndexNode*>().swap(m_all);
    std::vector<Position>().swap(m_byAddress);
    std::vector<const book::IndexNode*>().swap(m_nodesByAddress);
    std::vector<Position>().swap(m_found);
    std::vector<std::uint64_t>().swap(m_marks);
    m_query = {};
    // Stale, so the next filter() scans the whole list instead of narrowing matches that are gone.
    m_stale = true;
    return all;
}

std::size_t ContactFilter::heldBytes() const
{
    // Capacities, not sizes: forget() and clear() keep the room between searches.
    return m_all.capacity() * sizeof(m_all[0]) + m_byAddress.capacity() * sizeof(Position) +
           m_nodesByAddress.capacity() * sizeof(m_nodesByAddress[0]) + m_found.capacity() * sizeof(Position) +
           m_marks.capacity() * sizeof(m_marks[0]);
}

void ContactFilter::forget()
{
    // Cleared, not freed, so the room is reused; an empty m_nodesByAddress beside a non-empty
    // m_all is what makes filter() call orderByAddress().
    m_byAddress.clear();
    m_nodesByAddress.clear();
    m_found.clear();
    m_stale = true;
}

void ContactFilter::orderByAddress()
{
    const std::size_t count = m_all.size();
    m_byAddress.resize(count);
    // The identity order stands when all nodes share one address, since range 0 runs no pass.
    std::iota(m_byAddress.begin(), m_byAddress.end(), Position{0});
    m_nodesByAddress.clear();
    if (count == 0) {
        return;
    }
    const auto [lowest, highest] = std::minmax_element(m_all.begin(), m_all.end());
    // Nodes lie at multiples of their alignment, whose low bits sort nothing.
    constexpr int kAlignmentBits = std::countr_zero(alignof(book::IndexNode));
    const auto base = reinterpret_cast<std::uintptr_t>(*lowest);
    // With 8-byte alignment and nodes spread over 0x8040 bytes, range is 4104: shift 0 and shift
    // 12 run, and shift 24 stops the loop.
    const std::uintptr_t range = (reinterpret_cast<std::uintptr_t>(*highest) - base) >> kAlignmentBits;
    // A radix sort, twelve bits at a time: a book loaded at once lies in one
    // block, which two passes cover. The matches' list, emptied below
    // anyway, is the sort's second buffer; the room it keeps then spares it
    // growing as the matches are found.
    constexpr int kDigitBits = 12;
    constexpr std::uintptr_t kDigitMask = (std::uintptr_t{1} << kDigitBits) - 1;
    m_found.resize(count);
    // Each count goes one slot ahead, so partial_sum turns it into the digit's first index.
    // Example: digits 0, 2, 0 give counts [0,2,0,1] and starts [0,2,2,3].
    std::vector<Position> starts(kDigitMask + 2);
    for (int shift = 0; shift < 64 && (range >> shift) != 0; shift += kDigitBits) {
        auto digit = [this, base, shift](Position position) {
            return ((reinterpret_cast<std::uintptr_t>(m_all[position]) - base) >> (kAlignmentBits + shift)) &
                   kDigitMask;
        };
        std::fill(starts.begin(), starts.end(), 0);
        for (const Position position : m_byAddress) {
            ++starts[digit(position) + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const Position position : m_byAddress) {
            // Reading m_byAddress in its current order keeps equal digits in order, so each pass
            // is stable and the earlier passes' order survives.
            m_found[starts[digit(position)]++] = position;
        }
        m_byAddress.swap(m_found);
    }
    m_found.clear();
    m_nodesByAddress.resize(count);
    for (std::size_t place = 0; place < count; ++place) {
        // Copies the pointers in address order, so findAmong() reads the nodes without going
        // through m_all.
        m_nodesByAddress[place] = m_all[m_byAddress[place]];
    }
}

std::vector<const book::IndexNode*> ContactFilter::listFound()
{
    constexpr std::size_t kBits = 64;
    // One bit per position in m_all, rounded up: 130 contacts take three words.
    m_marks.assign((m_all.size() + kBits - 1) / kBits, 0);
    for (const Position place : m_found) {
        const Position position = m_byAddress[place];
        m_marks[position / kBits] |= std::uint64_t{1} << (position % kBits);
    }
    std::vector<const book::IndexNode*> listed;
    listed.reserve(m_found.size());
    for (std::size_t word = 0; word < m_marks.size(); ++word) {
        // bits & (bits - 1) clears the lowest set bit and countr_zero gives its index, so
        // positions come out ascending: word 1 holding 0b1010 lists 65, then 67.
        for (std::uint64_t bits = m_marks[word]; bits != 0; bits &= bits - 1) {
            listed.push_back(m_all[word * kBits + static_cast<std::size_t>(std::countr_zero(bits))]);
        }
    }
    return listed;
}

void ContactFilter::findAmong(const SearchQuery& query)
{
    // Each half's matches are written where the half begins, into room
    // m_found already has (see orderByAddress()).
    const std::size_t count = m_nodesByAddress.size();
    // Sized for the whole list, so each half can write all its places without growing.
    m_found.resize(count);
    auto findIn = [this, &query](Position from, Position to, Position* found) {
        // Each call makes its own matcher, as a matcher's buffers serve one thread.
        ContactMatcher matcher(query);
        Position* out = found;
        for (Position place = from; place < to; ++place) {
            if (matcher.matches(m_nodesByAddress[place]->fields)) {
                *out++ = place;
            }
        }
        return static_cast<std::size_t>(out - found);
    };
    Position* const found = m_found.data();
    const auto end = static_cast<Position>(count);
    // With 30000 contacts the halves are places 0 to 14999 and 15000 to 29999.
    if (count < kHalvedFrom) {
        m_found.resize(findIn(0, end, found));
        return;
    }
    // The second half on a thread of its own, each half with its own matcher.
    const auto half = static_cast<Position>(count / 2);
    auto after = std::async(std::launch::async, [&] { return findIn(half, end, found + half); });
    const std::size_t foundFirst = findIn(0, half, found);
    const std::size_t foundSecond = after.get();
    // Moves the second half's matches up behind the first's, keeping m_found in ascending place
    // order.
    std::copy_n(found + half, foundSecond, found + foundFirst);
    m_found.resize(foundFirst + foundSecond);
}

std::vector<const book::IndexNode*> ContactFilter::filter(const SearchQuery& query)
{
    ContactMatcher matcher(query);
    auto missing = [this, &matcher](Position place) {
        return !matcher.matches(m_nodesByAddress[place]->fields);
    };
    if (!m_stale && query.narrows(m_query)) {
        // erase_if keeps the surviving matches in their order.
        std::erase_if(m_found, missing);
    } else {
        m_stale = true; // until m_found holds the matches again
        // The sizes differ after forget(); with m_all empty both are empty and nothing is sorted.
        if (m_nodesByAddress.size() != m_all.size()) {
            orderByAddress();
        }
        findAmong(query);
    }
    m_query = query;
    m_stale = false;
    return listFound();
}

bool ContactFilter::matches(const book::IndexNode& contact) const
{
    // Builds a fresh matcher, with its buffers, on every call.
    return ContactMatcher(m_query).matches(contact.fields);
}

void ContactFilter::added(const book::IndexNode& contact)
{
    // m_all must already be in m_less order; lower_bound places the new node before any it ties
    // with.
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
    // Only this very node is erased; when the entry found is another, m_all is left unchanged, but
    // the order is still dropped.
    if (at != m_all.end() && *at == &contact) {
        m_all.erase(at);
    }
    forget();
}

} // namespace search
