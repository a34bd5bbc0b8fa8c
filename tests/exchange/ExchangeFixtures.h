#pragma once

#include "book/ContactRecord.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixtures {

// UTF-8 test text as the Windows-1252 bytes the contact file holds. Decoded
// here on its own, so that expectations do not come from the code under test.
std::string win(std::string_view utf8);

// A contact record as an import stores it: the given fields (UTF-8, turned
// into Windows-1252), every other one empty, the date field blank unless given.
book::ContactRecord imported(std::initializer_list<std::pair<book::Field, std::string_view>> fields);

// vCard lines joined with CR LF, the last one too.
std::string crlf(std::initializer_list<std::string_view> lines);

} // namespace fixtures

namespace book {
// Readable failures: the non-empty fields by name.
void PrintTo(const ContactRecord& record, std::ostream* out);
} // namespace book
