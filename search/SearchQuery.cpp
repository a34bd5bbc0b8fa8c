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
// The first two of them.
constexpr std::size_t kNameFields = 2;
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
                word.digits = digits(word.folded);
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

ContactMatcher::ContactMatcher(const SearchQuery& query) : m_query(query)
{
    // A field folds to at most twice its length; the whole text, byte for
    // byte, takes every field and the key's blank.
    std::size_t room = 0;
    for (Field field : kTextFields) {
        room += 2 * static_cast<std::size_t>(book::capacityOf(field)) + 1;
    }
    std::size_t wholeText = 1;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        wholeText += static_cast<std::size_t>(book::capacityOf(static_cast<Field>(i)));
    }
    room = std::max(room, wholeText);
    m_text.resize(room);
    // A number's digits, its national form one more, and a break after each.
    std::size_t phoneRoom = 0;
    for (Field field : kPhoneFields) {
        phoneRoom += 2 * static_cast<std::size_t>(book::capacityOf(field)) + 3;
    }
    m_phones.resize(phoneRoom);
}

bool ContactMatcher::matches(const book::NodeFields& contact)
{
    m_phonesMade = false;
    // Most contacts fold byte for byte: their text is folded as a whole, as
    // far as the words need, and a word found in it counts when it lies
    // within one searched field.
    m_wholeText = true;
    m_textLength = 0;
    m_fieldsFolded = 0;
    for (const SearchQuery::Word& word : m_query.words()) {
        bool found = m_wholeText && findInWholeText(contact, word.folded);
        if (!m_wholeText) {
            found = findInText(contact, word.folded);
        }
        if (!found && (word.digits.empty() || !findInPhones(contact, word.digits))) {
            return false;
        }
    }
    return true;
}

bool ContactMatcher::findInWholeText(const book::NodeFields& contact, std::string_view word)
{
    // The names and what follows them first: a word found there, as most
    // are, spares folding the rest of the text.
    constexpr std::size_t kFirstPiece = 64;
    const std::string_view whole = contact.text();
    std::size_t from = 0;
    for (;;) {
        const std::string_view text(m_text.data(), m_textLength);
        for (std::size_t at = text.find(word, from); at != std::string_view::npos;
             at = text.find(word, at + 1)) {
            if (withinSearchedField(contact.lengths(), at, word.size())) {
                return true;
            }
        }
        if (m_textLength == whole.size()) {
            return false;
        }
        // Where a word may begin that runs into the piece folded next.
        from = m_textLength >= word.size() ? m_textLength - word.size() + 1 : 0;
        const std::size_t piece =
            m_textLength == 0 ? std::min(kFirstPiece, whole.size()) : whole.size() - m_textLength;
        if (!foldEachByte(m_text.data() + m_textLength, whole.substr(m_textLength, piece))) {
            m_wholeText = false;
            m_textLength = 0;
            return false;
        }
        m_textLength += piece;
    }
}

bool ContactMatcher::withinSearchedField(const book::FieldLengths& lengths, std::size_t at,
                                         std::size_t length)
{
    // The key holds the two names and a blank between them, which no word holds.
    std::size_t end = lengths.keyLength();
    if (at + length <= end) {
        return true;
    }
    for (int i = static_cast<int>(Field::Organisation); i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        const std::size_t start = end;
        end += lengths.lengthOf(field);
        if (at < end) {
            return at >= start && at + length <= end && field != Field::Birth;
        }
    }
    return false;
}

bool ContactMatcher::findInText(const book::NodeFields& contact, std::string_view word)
{
    if (std::string_view(m_text.data(), m_textLength).find(word) != std::string_view::npos) {
        return true;
    }
    // The names first, where most searches find their contacts; then every
    // other field at once, which costs less than looking in each.
    while (m_fieldsFolded < kTextFields.size()) {
        const std::size_t upTo = m_fieldsFolded < kNameFields ? kNameFields : kTextFields.size();
        char* const start = m_text.data() + m_textLength;
        char* end = start;
        for (; m_fieldsFolded < upTo; ++m_fieldsFolded) {
            end = foldInto(end, contact[kTextFields[m_fieldsFolded]]);
            *end++ = kFieldBreak;
        }
        m_textLength = static_cast<std::size_t>(end - m_text.data());
        if (std::string_view(start, static_cast<std::size_t>(end - start)).find(word) !=
            std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool ContactMatcher::findInPhones(const book::NodeFields& contact, std::string_view digits)
{
    if (!m_phonesMade) {
        m_phonesMade = true;
        char* out = m_phones.data();
        for (Field field : kPhoneFields) {
            out = digitsInto(out, contact[field]);
            *out++ = kFieldBreak;
            out = nationalDigitsInto(out, contact[field]);
            *out++ = kFieldBreak;
        }
        m_phonesLength = static_cast<std::size_t>(out - m_phones.data());
    }
    return std::string_view(m_phones.data(), m_phonesLength).find(digits) != std::string_view::npos;
}

} // namespace search
