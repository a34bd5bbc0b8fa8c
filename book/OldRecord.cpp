/*
 * Converts a 490-byte old record by reading each of its fifteen short strings into the contact
 * field that kOldLayout names.
 */
#include "book/OldRecord.h"

#include "book/ShortString.h"

namespace book {

// 474 + 15 + 1 = 490.
static_assert(kOldLayout.back().offset + kOldLayout.back().capacity + 1 == kOldRecordSize);

ContactRecord convertOldRecord(const unsigned char* bytes)
{
    ContactRecord record;
    for (const OldFieldLayout& old : kOldLayout) {
        record[old.becomes] = readShortString(bytes, old.offset, old.capacity);
    }
    return record;
}

} // namespace book
