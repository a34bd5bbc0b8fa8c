#pragma once

#include "exchange/ContactTexts.h"

#include <cstddef>
#include <string>
#include <unordered_set>

namespace exchange {

// Two contacts are the same person when they have the same last and first
// name, the same e-mail address and the same phone numbers, whichever of the
// four phone fields holds each. Texts are compared exactly as stored.
bool isSameContact(const ContactTexts& a, const ContactTexts& b);

// The contacts already in a book, for telling an imported one that is
// already there in constant time.
class DuplicateFilter {
public:
    void add(const ContactTexts& contact);
    bool contains(const ContactTexts& contact) const;
    std::size_t size() const { return m_keys.size(); }

    // What the test above compares, in one string.
    static std::string keyOf(const ContactTexts& contact);

private:
    std::unordered_set<std::string> m_keys;
};

} // namespace exchange
