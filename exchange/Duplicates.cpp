#include "exchange/Duplicates.h"

#include <algorithm>
#include <array>

namespace exchange {

using book::Field;

std::string DuplicateFilter::keyOf(const ContactTexts& contact)
{
    std::array<std::string_view, 4> phones = {contact[Field::Phone1], contact[Field::Phone2],
                                              contact[Field::Phone3], contact[Field::Cell]};
    std::sort(phones.begin(), phones.end());
    // Each text is preceded by its length, so no text can run into the next.
    std::string key;
    auto put = [&key](std::string_view text) {
        key.push_back(static_cast<char>(text.size() & 0xFF));
        key.push_back(static_cast<char>((text.size() >> 8) & 0xFF));
        key += text;
    };
    put(contact[Field::LastName]);
    put(contact[Field::FirstName]);
    put(contact[Field::Email]);
    for (std::string_view phone : phones) {
        put(phone);
    }
    return key;
}

bool isSameContact(const ContactTexts& a, const ContactTexts& b)
{
    return DuplicateFilter::keyOf(a) == DuplicateFilter::keyOf(b);
}

void DuplicateFilter::add(const ContactTexts& contact)
{
    m_keys.insert(keyOf(contact));
}

bool DuplicateFilter::contains(const ContactTexts& contact) const
{
    return m_keys.contains(keyOf(contact));
}

} // namespace exchange
