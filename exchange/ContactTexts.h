#pragma once

#include "book/ContactRecord.h"

#include <array>
#include <string_view>

namespace exchange {

// A contact's sixteen fields, FirstName through Filter, as Windows-1252 text
// views into whatever holds them: a contact record, or a contact as the
// index keeps it. The holder must outlive the view.
class ContactTexts {
public:
    std::string_view operator[](book::Field field) const { return m_text[static_cast<int>(field)]; }

    // `contact[field]` must give something a string_view can be made of.
    template <typename Contact> static ContactTexts of(const Contact& contact)
    {
        ContactTexts texts;
        for (int i = 0; i < book::kContactFieldCount; ++i) {
            texts.m_text[i] = std::string_view(contact[static_cast<book::Field>(i)]);
        }
        return texts;
    }

private:
    std::array<std::string_view, book::kContactFieldCount> m_text{};
};

} // namespace exchange
