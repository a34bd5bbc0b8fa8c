#pragma once

#include "book/ContactIndex.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace locale {

// The order of the contact list: alphabetical in the user's language without
// regard to letter case (the locale's collation, accents counting after the
// letters). Entries the collation holds equal are ordered by their
// characters, and entries of the same text in the index's order, so the order
// is total and each entry has one place.
//
// One order serves one thread at a time; another thread makes its own.
class ListOrder {
public:
    // For the collation locale of the process (English for the C locale), or
    // for the locale named, such as "fr_CA".
    ListOrder();
    explicit ListOrder(const std::string& locale);
    // How the second sorting thread makes its own order for the locale; a
    // seam for tests, which make it fail.
    using OrderMaker = std::function<std::unique_ptr<ListOrder>(const std::string& locale)>;
    ListOrder(const std::string& locale, OrderMaker makeOtherOrder);

    // The name of the process's collation locale, such as "fr_CA".
    static std::string processLocale();
    ~ListOrder();
    ListOrder(const ListOrder&) = delete;
    ListOrder& operator=(const ListOrder&) = delete;

    bool less(const book::IndexNode& a, const book::IndexNode& b) const;
    // Two Windows-1252 texts in the same order: by the collation, then by their characters.
    bool less(std::string_view a, std::string_view b) const;
    // Compares two Windows-1252 texts by the collation alone: negative, 0 or positive.
    int collate(std::string_view a, std::string_view b) const;
    // The same by the letters alone, without regard to accents or case.
    int collateLetters(std::string_view a, std::string_view b) const;

    // Puts `nodes` into list order; much faster than sorting with less().
    // A large list is sorted in two halves at once, on two threads.
    void sort(std::vector<const book::IndexNode*>& nodes) const;

private:
    struct Collator;
    std::string m_locale;
    std::unique_ptr<Collator> m_collator;
    OrderMaker m_makeOtherOrder;
};

} // namespace locale
