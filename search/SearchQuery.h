#pragma once

#include "book/ContactIndex.h"

#include <string>
#include <string_view>
#include <vector>

namespace search {

// What the user typed to find contacts, as words: a contact matches when each
// word is found in one of its fields. A word is compared folded (see
// SearchFolding.h), so case and accents do not count; a word made of digits
// and the signs numbers are written with ("0472", "+33", "(514)") is also
// found by its digits in the digits of a phone number, whatever the number's
// spacing, and in the national form of an international number.
class SearchQuery {
public:
    struct Word {
        std::string folded;
        std::string digits; // empty unless the word can be a piece of a number
        bool operator==(const Word&) const = default;
    };

    SearchQuery() = default;
    // From the typed text (Windows-1252); words are separated by blanks.
    static SearchQuery parse(std::string_view typed);

    const std::vector<Word>& words() const { return m_words; }
    // No word: every contact matches.
    bool empty() const { return m_words.empty(); }

    // True when every contact this query matches is also matched by
    // `wider`, so that this query's matches can be looked for among those of
    // `wider` alone: each word of `wider` is part of a word of this query.
    bool narrows(const SearchQuery& wider) const;

    bool operator==(const SearchQuery&) const = default;

private:
    std::vector<Word> m_words;
};

// Matches contacts against one query. It keeps buffers between contacts, so
// matching many takes no allocation; one matcher serves one thread.
class ContactMatcher {
public:
    explicit ContactMatcher(const SearchQuery& query);
    bool matches(const book::NodeFields& contact);

private:
    // Looks for `word` in the contact's text folded byte for byte, folding
    // more of it as needed; it counts only within one searched field. Clears
    // m_wholeText when the text does not fold byte for byte.
    bool findInWholeText(const book::NodeFields& contact, std::string_view word);
    static bool withinSearchedField(const book::FieldLengths& lengths, std::size_t at, std::size_t length);
    // For a contact whose text does not fold byte for byte: looks for `word`
    // in the fields folded so far, then folds the others until it is found.
    bool findInText(const book::NodeFields& contact, std::string_view word);
    bool findInPhones(const book::NodeFields& contact, std::string_view digits);

    const SearchQuery& m_query;
    std::string m_text; // room for the contact's text folded, or its searched fields with a break after each
    std::size_t m_textLength = 0; // how much of m_text is folded
    bool m_wholeText = false;
    std::size_t m_fieldsFolded = 0;
    std::string m_phones; // room for the numbers' digits and national forms, a break after each
    std::size_t m_phonesLength = 0;
    bool m_phonesMade = false;
};

} // namespace search
