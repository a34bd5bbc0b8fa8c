#pragma once

#include "book/ContactIndex.h"
#include "book/ContactRecord.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Contacts for the printing tests and benchmarks.
namespace samples {

// A contact from (field, text) pairs; texts are Windows-1252.
book::ContactRecord contact(std::initializer_list<std::pair<book::Field, std::string>> fields);

// `count` varied contacts: a unique last name (a word of letters and digits,
// with capitals, small letters and accents among the initials), a first name,
// and some of the address, phone and e-mail fields, the e-mail unique too.
std::vector<book::ContactRecord> contacts(int count);

// The index of `records`, record numbers from 1, as the loader builds it.
void fillIndex(book::ContactIndex& index, const std::vector<book::ContactRecord>& records);

// A contact file holding a header record and `records`.
std::string contactFile(const std::vector<book::ContactRecord>& records);

} // namespace samples
