#pragma once

#include "book/ContactFile.h"
#include "book/ContactIndex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace book {

struct LoadedBook {
    enum class Outcome {
        Loaded,
        EmptyFile,   // 0 bytes: no header record yet
        WrongFormat, // shorter than one record
        TooLarge,    // more records than the index can hold, or than memory could
        OutOfMemory, // memory ran out while loading; nothing is kept
        Failed,      // an I/O error; `error` tells, `index` holds what was read before it
    };
    Outcome outcome = Outcome::Loaded;
    ContactRecord header;
    ContactIndex index;                     // the live contacts
    std::vector<std::int32_t> deletedSlots; // ascending record numbers
    std::int32_t recordCount = 0;           // whole records; a partial one at the end is not counted
    IoStatus error;
};

// The most contacts this process could load: what the index holds, and what
// the memory of the machine and the process's limits leave room for.
std::size_t loadableContacts();

// Reads the whole open contact file once, in file order and in large chunks,
// straight into the index. A book of more than `maxContacts` records is
// refused before anything is read.
LoadedBook loadContactFile(const ContactFile& file, std::size_t maxContacts = loadableContacts());

} // namespace book
