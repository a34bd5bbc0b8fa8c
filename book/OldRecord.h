#pragma once

#include "book/ContactRecord.h"

#include <array>

// The 490-byte record of the old data file ZVM97.DAT: fifteen short strings,
// no header record. The first ten fields sit where the contact record has them.
namespace book {

inline constexpr int kOldRecordSize = 490;
inline constexpr int kOldFieldCount = 15;

struct OldFieldLayout {
    int offset;
    int capacity;
    Field becomes; // the contact record field it is copied into
};

inline constexpr std::array<OldFieldLayout, kOldFieldCount> kOldLayout = {{
    {0, 30, Field::FirstName},
    {31, 30, Field::LastName},
    {62, 50, Field::Organisation},
    {113, 60, Field::Address1},
    {174, 30, Field::City},
    {205, 12, Field::Zip},
    {218, 30, Field::State},
    {249, 30, Field::Country},
    {280, 30, Field::Phone1},
    {311, 30, Field::Phone2},
    {342, 30, Field::Phone3}, // the old fax/data phone; the old record has no other phone
    {373, 40, Field::Email},
    {414, 50, Field::Comment},
    {465, 8, Field::Birth},
    {474, 15, Field::Filter},
}};

// Decodes an old record into a contact record: every old field goes to its
// new field, Cell and Extra1 to Extra3 stay empty. A length byte above its
// field's capacity is cut to the capacity, so nothing past the 490 bytes is read.
ContactRecord convertOldRecord(const unsigned char* bytes);

} // namespace book
