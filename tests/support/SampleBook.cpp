/*
 * Builds sample contacts with their index and file forms. contacts derives every field from the
 * position i by modular arithmetic, so the same count always yields the same records. fillIndex
 * numbers records from 1 in the order given. contactFile encodes a header record followed by each
 * record, in order.
 */
#include "SampleBook.h"

#include <cstdio>

namespace samples {

using book::Field;

book::ContactRecord contact(std::initializer_list<std::pair<Field, std::string>> fields)
{
    book::ContactRecord record;
    for (const auto& [field, text] : fields) {
        // A field given twice keeps the last text.
        record[field] = text;
    }
    return record;
}

std::vector<book::ContactRecord> contacts(int count)
{
    // Initials of every kind: capitals, small letters (sorted after all
    // capitals), accented capitals (after the small letters).
    static const char* const kStems[] = {
        "Abel",     "Bernard",  "Chevalier", "Dupont", "Lef\xE8vre", "Martin",   "Nguyen",
        "Roy",      "Tremblay", "Zola",      "de",     "van",        "\xC9mond",
        "\307elik", // an octal escape: a hex one would take the "e" too
    };
    // Counts the stems, 14 here, so adding a stem changes the rotation below.
    constexpr int kStemCount = sizeof kStems / sizeof kStems[0];
    std::vector<book::ContactRecord> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        char number[16];
        // Zero-pads to at least five digits: 42 gives "00042". Each i yields a different suffix,
        // and the stems hold no digits, so last names stay unique.
        std::snprintf(number, sizeof number, "%05d", i);
        book::ContactRecord record;
        // Since 5 and 14 share no factor, any 14 consecutive i use every stem once: i = 0, 1, 2, 3
        // pick stems 0, 5, 10, 1.
        record[Field::LastName] = std::string(kStems[(i * 5) % kStemCount]) + number;
        // Every fifth contact (i = 0, 5, 10 …) has no first name.
        record[Field::FirstName] = i % 5 == 0 ? std::string() : "Anne" + std::to_string(i % 37);
        // Contacts whose i is a multiple of 3 have no organisation and no address line.
        if (i % 3 != 0) {
            record[Field::Organisation] = "Soci\xE9t\xE9 " + std::to_string(i % 11);
            record[Field::Address1] = std::to_string(10 + i % 90) + " rue des \xC9rables";
        }
        record[Field::City] = i % 4 == 0 ? "" : "Montr\351al";
        record[Field::Zip] =
            i % 6 == 0 ? std::string() : "H2X " + std::to_string(i % 10) + "Y" + std::to_string(i % 7);
        record[Field::State] = i % 2 == 0 ? "Qu\351bec" : "";
        record[Field::Country] = i % 8 == 0 ? "Canada" : "";
        record[Field::Phone1] = i % 9 == 0 ? std::string() : "514 555-" + std::to_string(1000 + i);
        record[Field::Phone2] = i % 2 == 0 ? "438 555-" + std::to_string(2000 + i) : "";
        record[Field::Cell] = i % 5 == 1 ? "450 555-" + std::to_string(3000 + i) : "";
        record[Field::Phone3] = i % 7 == 3 ? "514 555-" + std::to_string(4000 + i) : "";
        // The e-mail reuses the padded number, so it stays unique; it is empty when i % 3 == 2.
        record[Field::Email] = i % 3 == 2 ? std::string() : "c" + std::string(number) + "@example.org";
        record[Field::Comment] = "Met at the conference.";
        record[Field::Birth] = "24-06-61";
        out.push_back(std::move(record));
    }
    return out;
}

void fillIndex(book::ContactIndex& index, const std::vector<book::ContactRecord>& records)
{
    std::vector<book::NodeImage> images;
    images.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        images.push_back(book::NodeImage::fromRecord(static_cast<std::int32_t>(i + 1), records[i]));
    }
    index.assign(std::move(images));
}

std::string contactFile(const std::vector<book::ContactRecord>& records)
{
    std::string bytes;
    // Room for the header plus one fixed-size encoded record per contact.
    bytes.reserve((records.size() + 1) * book::kRecordSize);
    auto append = [&bytes](const book::ContactRecord& record) {
        const book::RecordBytes encoded = record.encode();
        bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    };
    append(book::ContactRecord::newHeader());
    for (const book::ContactRecord& record : records) {
        append(record);
    }
    return bytes;
}

} // namespace samples
