/*
 * Converts contact records between their 764-byte file form and nineteen strings, each field a
 * length-prefixed short string at the offset and capacity given by kContactLayout, and builds the
 * header and deleted-slot records.
 */
#include "book/ContactRecord.h"

#include "book/ShortString.h"

namespace book {

// The last field ends at 733 + 30 + 1 = 764, so the layout fills the record exactly with no bytes
// left over.
static_assert(kContactLayout.back().offset + kContactLayout.back().capacity + 1 == kRecordSize);

bool isDeletionMark(std::string_view lastName)
{
    // Trimming first means spaces around the mark still make the slot count as deleted.
    return trimmed(lastName) == kDeletionMark;
}

RecordBytes ContactRecord::encode() const
{
    RecordBytes bytes{};
    for (int i = 0; i < kFieldCount; ++i) {
        writeShortString(bytes.data(), kContactLayout[i].offset, kContactLayout[i].capacity, fields[i]);
    }
    return bytes;
}

ContactRecord ContactRecord::decode(const unsigned char* bytes)
{
    ContactRecord record;
    for (int i = 0; i < kFieldCount; ++i) {
        record.fields[i] = readShortString(bytes, kContactLayout[i].offset, kContactLayout[i].capacity);
    }
    return record;
}

ContactRecord ContactRecord::newHeader()
{
    ContactRecord header;
    header[Field::FirstName] = "Beta3";
    header[Field::LastName] = "Zembrin Softwares";
    return header;
}

ContactRecord ContactRecord::deletedSlot()
{
    ContactRecord record;
    record[Field::LastName] = std::string(kDeletionMark);
    return record;
}

} // namespace book
