/*
 * Checks the byte layout of a contact record: where each field's length byte and text sit, how
 * encode cuts text to a field's capacity, and how decode cuts a damaged length back. It also
 * checks the fixed header and deleted-slot records, the deletion mark on the last name, and
 * conversion of a record in the older layout. Expected bytes come from the fixtures or from
 * offsets written out here, so a wrong layout table cannot also make the expectation wrong.
 */
#include "Fixtures.h"
#include "book/ContactRecord.h"
#include "book/OldRecord.h"

#include <gtest/gtest.h>

#include <string>

using book::ContactRecord;
using book::Field;

namespace {

// Copies the encoded bytes into a string, so they compare directly with the fixture bytes and can
// be cut with substr.
std::string bytesOf(const book::RecordBytes& record)
{
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// One field's place: offset is that of its length byte, the text starts at offset + 1, and
// capacity is the most text bytes it holds. The slots sit back to back, e.g. FirstName ends at 0 +
// 1 + 30 = 31, where LastName's length byte is.
struct Slot {
    Field field;
    int offset;
    int capacity;
};

// Offsets and capacities written out by hand, not taken from the layout table.
const Slot kSlots[] = {
    {Field::FirstName, 0, 30},  {Field::LastName, 31, 30},  {Field::Organisation, 62, 50},
    {Field::Address1, 113, 60}, {Field::City, 174, 30},     {Field::Zip, 205, 12},
    {Field::State, 218, 30},    {Field::Country, 249, 30},  {Field::Phone1, 280, 30},
    {Field::Phone2, 311, 30},   {Field::Cell, 342, 30},     {Field::Phone3, 373, 30},
    {Field::Email, 404, 40},    {Field::Comment, 445, 200}, {Field::Birth, 646, 8},
    {Field::Filter, 655, 15},   {Field::Extra1, 671, 30},   {Field::Extra2, 702, 30},
    {Field::Extra3, 733, 30},
};

} // namespace

TEST(RecordLayout, EveryFieldSitsAtItsOffsetWithZerosAfterTheText)
{
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.offset);
        ContactRecord record;
        // Three bytes, the last above 127, which must come through unchanged; every other byte of
        // the record must equal the expected one.
        record[slot.field] = "Ab\xE9";
        fixtures::RawRecord expected;
        expected.put(slot.offset, "Ab\xE9");
        EXPECT_EQ(bytesOf(record.encode()), expected.bytes);
    }
}

TEST(RecordLayout, TextsAreCutToCapacityAndFillTheFieldExactly)
{
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.offset);
        ContactRecord record;
        // Five bytes over capacity. For Zip (offset 205, capacity 12) the length byte must read
        // 12, bytes 206 to 217 hold x, and byte 218, State's length byte, stays 0.
        record[slot.field] = std::string(slot.capacity + 5, 'x');
        const auto bytes = record.encode();
        EXPECT_EQ(bytes[slot.offset], slot.capacity);
        EXPECT_EQ(bytesOf(bytes).substr(slot.offset + 1, slot.capacity), std::string(slot.capacity, 'x'));
        const int next = slot.offset + 1 + slot.capacity;
        // The last slot ends at 733 + 1 + 30 = 764; the check is made only when a further byte
        // lies within the record size.
        if (next < book::kRecordSize) {
            EXPECT_EQ(bytes[next], 0) << "the next field starts clean";
        }
    }
}

TEST(RecordLayout, DecodeReadsEveryFieldAndCutsDamagedLengths)
{
    fixtures::RawRecord raw;
    for (const Slot& slot : kSlots) {
        // Each field holds its own offset written out, so a field read from the wrong place shows
        // another number.
        raw.put(slot.offset, std::to_string(slot.offset));
    }
    // A damaged length byte claims more than the capacity: cut to 8.
    raw.put(646, "12-34-56").putLength(646, 200);
    const ContactRecord record =
        ContactRecord::decode(reinterpret_cast<const unsigned char*>(raw.bytes.data()));
    for (const Slot& slot : kSlots) {
        // Birth was overwritten above and is checked on its own below.
        if (slot.field != Field::Birth) {
            EXPECT_EQ(record[slot.field], std::to_string(slot.offset));
        }
    }
    EXPECT_EQ(record[Field::Birth].size(), 8u);
    EXPECT_EQ(record[Field::Birth], std::string("12-34-56"));
}

TEST(RecordLayout, NewHeaderAndDeletedSlotBytes)
{
    // Both special records must encode to exactly the fixture's bytes.
    EXPECT_EQ(bytesOf(ContactRecord::newHeader().encode()), fixtures::header().bytes);
    EXPECT_EQ(bytesOf(ContactRecord::deletedSlot().encode()), fixtures::deleted().bytes);
}

TEST(RecordLayout, DeletionMarkIsTrimmedAndExact)
{
    // Surrounding spaces, tabs, CR and LF are trimmed, then the rest must be exactly @~. Extra
    // characters, a single sign, the reversed order, the empty name and a space between the two
    // all fail.
    struct Case {
        const char* lastName;
        bool deleted;
    } cases[] = {
        {"@~", true}, {"  @~ ", true}, {"\t@~\r\n", true}, {"@~x", false},
        {"@", false}, {"~@", false},   {"", false},        {"@ ~", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(book::isDeletionMark(c.lastName), c.deleted) << '"' << c.lastName << '"';
    }
}

TEST(OldRecordLayout, FieldsMoveToTheirNewPlaces)
{
    // Only the slots filled below differ from zero.
    std::string raw(book::kOldRecordSize, '\0');
    // Writes a length byte then the text, as the old layout stores a field.
    auto put = [&raw](int offset, const std::string& text) {
        raw[offset] = static_cast<char>(text.size());
        raw.replace(offset + 1, text.size(), text);
    };
    put(0, "Anne");
    put(31, "Martin");
    // Offset 342 is Cell in the new layout, but the old slot there moves to Phone3, so Cell must
    // stay empty.
    put(342, "555-FAX");
    put(414, std::string(50, 'c'));
    put(474, "Friend");
    const ContactRecord record = book::convertOldRecord(reinterpret_cast<const unsigned char*>(raw.data()));
    EXPECT_EQ(record[Field::FirstName], "Anne");
    EXPECT_EQ(record[Field::LastName], "Martin");
    EXPECT_EQ(record[Field::Phone3], "555-FAX");
    EXPECT_EQ(record[Field::Cell], "");
    EXPECT_EQ(record[Field::Comment], std::string(50, 'c'));
    EXPECT_EQ(record[Field::Filter], "Friend");
    // Fields the old record gives no text for stay empty.
    EXPECT_EQ(record[Field::Extra1], "");
}

TEST(OldRecordLayout, DamagedLengthNeverReadsPastTheRecord)
{
    // Every byte, each length byte included, is z, so every length is damaged.
    std::string raw(book::kOldRecordSize, 'z');
    raw[474] = static_cast<char>(255); // Filter, capacity 15, at the very end
    const ContactRecord record = book::convertOldRecord(reinterpret_cast<const unsigned char*>(raw.data()));
    // Only the 15 bytes of Filter's capacity are taken, whatever the length byte claims.
    EXPECT_EQ(record[Field::Filter], std::string(15, 'z'));
}
