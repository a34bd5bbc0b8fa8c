#pragma once

#include "exchange/ContactTexts.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace exchange {

// Two contacts are the same person when they have the same last and first
// name, the same e-mail address and the same phone numbers, whichever of the
// four phone fields holds each. Texts are compared exactly as stored.
bool isSameContact(const ContactTexts& a, const ContactTexts& b);

// Whether `card` brings nothing that `known` lacks: the same person, and
// each of its other fields empty (a date field blank) or equal to `known`'s.
bool bringsNothingNew(const ContactTexts& card, const ContactTexts& known);

// The contacts already in a book, for telling an imported one that brings
// nothing new in about constant time.
class DuplicateFilter {
public:
    void add(const ContactTexts& contact);
    // Whether a contact added before is one `contact` brings nothing new to.
    bool contains(const ContactTexts& contact) const;
    std::size_t size() const { return m_contacts.size(); }

    // What the same-person test compares, in one string.
    static std::string keyOf(const ContactTexts& contact);

private:
    // Each contact's other fields, in one string, under its key.
    std::unordered_multimap<std::string, std::string> m_contacts;
};

} // namespace exchange
