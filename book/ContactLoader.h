#pragma once

#include "book/ContactFile.h"
#include "book/ContactIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace book {

// Decides, from the header record, whether the book may be read; false stops
// the load before any contact is read.
using AccessCheck = std::function<bool(const ContactRecord& header)>;

struct LoadedBook {
    enum class Outcome {
        Loaded,
        EmptyFile,   // 0 bytes: no header record yet
        WrongFormat, // shorter than one record
        Refused,     // the access check said no
        Failed,      // an I/O error; `error` tells, `contacts` holds what was read before it
    };
    Outcome outcome = Outcome::Loaded;
    ContactRecord header;
    std::vector<NodeImage> contacts;          // live contacts in file order
    std::vector<std::int32_t> deletedSlots;   // ascending record numbers
    std::int32_t recordCount = 0;             // whole records; a partial one at the end is not counted
    IoStatus error;
};

// Reads the whole open contact file once, in file order and in large chunks.
LoadedBook loadContactFile(const ContactFile& file, const AccessCheck& admit);

} // namespace book
