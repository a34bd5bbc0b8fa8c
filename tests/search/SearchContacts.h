#pragma once

#include "book/ContactIndex.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace searchtest {

// A contact given by the fields it fills (Windows-1252 texts).
using Filled = std::initializer_list<std::pair<book::Field, std::string>>;

inline book::NodeImage contact(std::int32_t recNo, Filled fields)
{
    book::ContactRecord record;
    record[book::Field::LastName] = "Contact" + std::to_string(recNo);
    for (const auto& [field, text] : fields) {
        record[field] = text;
    }
    return book::NodeImage::fromRecord(recNo, record);
}

} // namespace searchtest
