#pragma once

#include "book/ContactRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// Plausible address books for the benchmarks: accented names, compound and
// particle surnames, about 3 % of names repeated, about 2 % deleted slots,
// and the other fields filled the way a real book fills them (not every
// contact has an e-mail address, a comment or a birthday).
namespace bench {

struct GeneratedBook {
    std::vector<book::ContactRecord> records; // records[0] is the header
};

// The same `seed` and `contacts` always give the same book.
GeneratedBook generateBook(int contacts, std::uint32_t seed = 1997);

// Writes `book` as a contact file at `path`.
void writeBook(const std::string& path, const GeneratedBook& book);

// A contact file of `contacts` generated contacts at `path`.
void writeGeneratedBook(const std::string& path, int contacts, std::uint32_t seed = 1997);

} // namespace bench
