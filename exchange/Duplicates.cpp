/*
 * Finds repeated contacts. keyOf() packs the names, the e-mail and the sorted phones into one
 * length-prefixed string. The filter keeps the nine other fields, packed the same way, under each
 * key. contains() looks up the key and unpacks each stored string with take() in kOtherFields
 * order, so put() and take() must stay exact mirrors of each other.
 */
#include "exchange/Duplicates.h"

#include "exchange/BirthDate.h"

#include <algorithm>
#include <array>

namespace exchange {

using book::Field;

namespace {

// The fields the key leaves out.
constexpr std::array<Field, 9> kOtherFields = {Field::Organisation, Field::Address1, Field::City,
                                               Field::Zip,          Field::State,    Field::Country,
                                               Field::Comment,      Field::Birth,    Field::Filter};

// Each text is preceded by its length, so no text can run into the next.
void put(std::string& out, std::string_view text)
{
    // The length goes in two bytes, low byte first: "Li" becomes 0x02 0x00 'L' 'i'.
    out.push_back(static_cast<char>(text.size() & 0xFF));
    out.push_back(static_cast<char>((text.size() >> 8) & 0xFF));
    out += text;
}

std::string_view take(std::string_view& from)
{
    const std::size_t length = static_cast<unsigned char>(from[0]) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(from[1])) << 8);
    const std::string_view text = from.substr(2, length);
    // Moves past the length bytes and the text, so the next call reads the next field.
    from.remove_prefix(2 + length);
    return text;
}

std::string otherFieldsOf(const ContactTexts& contact)
{
    std::string out;
    for (Field f : kOtherFields) {
        put(out, contact[f]);
    }
    return out;
}

bool isEmpty(Field field, std::string_view text)
{
    return field == Field::Birth ? isBlankBirthField(text) : text.empty();
}

// The other fields of `card` against those of a known contact, as
// otherFieldsOf() holds them.
bool bringsNothingNewTo(const ContactTexts& card, std::string_view knownOthers)
{
    for (Field f : kOtherFields) {
        const std::string_view known = take(knownOthers);
        if (!isEmpty(f, card[f]) && card[f] != known) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string DuplicateFilter::keyOf(const ContactTexts& contact)
{
    std::array<std::string_view, 4> phones = {contact[Field::Phone1], contact[Field::Phone2],
                                              contact[Field::Phone3], contact[Field::Cell]};
    // Sorting makes the key the same whichever of the four fields holds each number; empty phones
    // sort first.
    std::sort(phones.begin(), phones.end());
    std::string key;
    put(key, contact[Field::LastName]);
    put(key, contact[Field::FirstName]);
    put(key, contact[Field::Email]);
    for (std::string_view phone : phones) {
        put(key, phone);
    }
    return key;
}

bool isSameContact(const ContactTexts& a, const ContactTexts& b)
{
    return DuplicateFilter::keyOf(a) == DuplicateFilter::keyOf(b);
}

bool bringsNothingNew(const ContactTexts& card, const ContactTexts& known)
{
    return isSameContact(card, known) && bringsNothingNewTo(card, otherFieldsOf(known));
}

void DuplicateFilter::add(const ContactTexts& contact)
{
    // A multimap keeps every contact that shares a key, each with its own other fields.
    m_contacts.emplace(keyOf(contact), otherFieldsOf(contact));
}

bool DuplicateFilter::contains(const ContactTexts& contact) const
{
    const auto [begin, end] = m_contacts.equal_range(keyOf(contact));
    // One stored contact with this key that the card adds nothing to is enough. A card that
    // differs from each of them in some non-empty field is not contained.
    return std::any_of(begin, end,
                       [&](const auto& known) { return bringsNothingNewTo(contact, known.second); });
}

} // namespace exchange
