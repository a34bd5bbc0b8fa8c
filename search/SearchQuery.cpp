#include "search/SearchQuery.h"

#include "search/SearchFolding.h"

#include <algorithm>
#include <array>

namespace search {

namespace {

using book::Field;

// The fields a word is looked for in: all the contact's texts but the date.
constexpr std::array<Field, 15> kTextFields = {
    Field::LastName, Field::FirstName, Field::Organisation, Field::Address1, Field::City,
    Field::Zip,      Field::State,     Field::Country,      Field::Email,    Field::Comment,
    Field::Filter,   Field::Phone1,    Field::Phone2,       Field::Phone3,   Field::Cell,
};
constexpr std::array<Field, 4> kPhoneFields = {Field::Phone1, Field::Phone2, Field::Phone3, Field::Cell};

// Between two fields, so that no word is found across them: a word holds no blank.
constexpr char kFieldBreak = '\n';

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '\xA0';
}

// Digits and the signs numbers are written with, and at least one digit.
bool isNumberPiece(std::string_view word)
{
    bool digit = false;
    for (char c : word) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (std::string_view("+-.()/").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return digit;
}

} // namespace

SearchQuery SearchQuery::parse(std::string_view typed)
{
    SearchQuery query;
    std::size_t at = 0;
    while (at < typed.size()) {
        while (at < typed.size() && isBlank(typed[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < typed.size() && !isBlank(typed[end])) {
            ++end;
        }
        if (end > at) {
            Word word;
            word.folded = folded(typed.substr(at, end - at));
            if (isNumberPiece(word.folded)) {
                appendDigits(word.digits, word.folded);
            }
            query.m_words.push_back(std::move(word));
        }
        at = end;
    }
    return query;
}

bool SearchQuery::narrows(const SearchQuery& wider) const
{
    // A contact with this query's word W holds each part of W in the same
    // field, and, when W is found among a number's digits, each part of W
    // that is itself a piece of a number. A part that is not (a lone "+")
    // may be missing, so it narrows nothing.
    return std::all_of(wider.m_words.begin(), wider.m_words.end(), [this](const Word& part) {
        return std::any_of(m_words.begin(), m_words.end(), [&part](const Word& word) {
            return word.folded.find(part.folded) != std::string::npos &&
                   (word.digits.empty() || !part.digits.empty());
        });
    });
}

bool ContactMatcher::matches(const book::NodeFields& contact)
{
    const auto& words = m_query.words();
    if (words.empty()) {
        return true;
    }
    m_text.clear();
    for (Field field : kTextFields) {
        appendFolded(m_text, contact[field]);
        m_text.push_back(kFieldBreak);
    }
    bool phonesMade = false;
    for (const SearchQuery::Word& word : words) {
        if (m_text.find(word.folded) != std::string::npos) {
            continue;
        }
        if (word.digits.empty()) {
            return false;
        }
        if (!phonesMade) {
            phonesMade = true;
            m_phones.clear();
            for (Field field : kPhoneFields) {
                appendDigits(m_phones, contact[field]);
                m_phones.push_back(kFieldBreak);
                appendNationalDigits(m_phones, contact[field]);
                m_phones.push_back(kFieldBreak);
            }
        }
        if (m_phones.find(word.digits) == std::string::npos) {
            return false;
        }
    }
    return true;
}

} // namespace search
