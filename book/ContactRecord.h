#pragma once

#include <array>
#include <string>
#include <string_view>

// The 764-byte record of the contact file. Record 0 is the header record;
// every other record is a contact or a deleted slot. Texts are Windows-1252.
namespace book {

inline constexpr int kRecordSize = 764;
using RecordBytes = std::array<unsigned char, kRecordSize>;

// The nineteen fields in file order. The phone fields are stored home, work,
// other, fax/data: not the order the window shows them in.
enum class Field : int {
    FirstName,
    LastName,
    Organisation,
    Address1,
    City,
    Zip,
    State,
    Country,
    Phone1,
    Phone2,
    Cell,
    Phone3,
    Email,
    Comment,
    Birth,
    Filter,
    Extra1,
    Extra2,
    Extra3,
};

inline constexpr int kFieldCount = 19;
// The index copies the first sixteen fields, FirstName through Filter.
inline constexpr int kContactFieldCount = 16;

struct FieldLayout {
    int offset;
    int capacity;
};

inline constexpr std::array<FieldLayout, kFieldCount> kContactLayout = {{
    {0, 30},    // FirstName
    {31, 30},   // LastName
    {62, 50},   // Organisation
    {113, 60},  // Address1
    {174, 30},  // City
    {205, 12},  // Zip
    {218, 30},  // State
    {249, 30},  // Country
    {280, 30},  // Phone1
    {311, 30},  // Phone2
    {342, 30},  // Cell
    {373, 30},  // Phone3
    {404, 40},  // Email
    {445, 200}, // Comment
    {646, 8},   // Birth
    {655, 15},  // Filter
    {671, 30},  // Extra1
    {702, 30},  // Extra2
    {733, 30},  // Extra3
}};

constexpr int capacityOf(Field f)
{
    return kContactLayout[static_cast<int>(f)].capacity;
}

// The last name that marks a deleted slot, once trimmed.
inline constexpr std::string_view kDeletionMark = "@~";
// An unfilled date field: its mask shape with every position blank.
inline constexpr std::string_view kBlankBirth = "  -  -  ";

bool isDeletionMark(std::string_view lastName);

struct ContactRecord {
    std::array<std::string, kFieldCount> fields;

    std::string& operator[](Field f) { return fields[static_cast<int>(f)]; }
    const std::string& operator[](Field f) const { return fields[static_cast<int>(f)]; }

    bool isDeleted() const { return isDeletionMark((*this)[Field::LastName]); }

    // Each text is cut to its field's capacity; unused bytes are zero.
    RecordBytes encode() const;
    static ContactRecord decode(const unsigned char* bytes);
    static ContactRecord decode(const RecordBytes& bytes) { return decode(bytes.data()); }

    // The header record a new contact file starts with.
    static ContactRecord newHeader();
    // What a deleted contact's slot is overwritten with.
    static ContactRecord deletedSlot();

    bool operator==(const ContactRecord&) const = default;
};

} // namespace book
