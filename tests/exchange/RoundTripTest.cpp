// A book of varied contacts written as vCard 4.0 and 3.0 and read back.
#include "ExchangeFixtures.h"

#include "exchange/VCardImporter.h"
#include "exchange/VCardWriter.h"

#include <gtest/gtest.h>

#include <random>

using book::Field;
using exchange::DateOrder;
using exchange::VCardVersion;

namespace {

// Stores into a vector, as the book would into the contact file.
class RecordingStore : public exchange::ContactStore {
public:
    book::IoStatus store(const book::ContactRecord& contact) override
    {
        records.push_back(contact);
        return std::nullopt;
    }
    std::vector<book::ContactRecord> records;
};

class ContactGenerator {
public:
    explicit ContactGenerator(unsigned seed) : m_random(seed) {}

    book::ContactRecord next(int serial, DateOrder order)
    {
        book::ContactRecord r;
        // The last name is never blank; the serial keeps every contact distinct.
        r[Field::LastName] = cut(pick(kLetters) + text(0, 20) + "#" + std::to_string(serial), 30);
        for (Field f : {Field::FirstName, Field::Organisation, Field::Address1, Field::City, Field::Zip,
                        Field::State, Field::Country, Field::Phone1, Field::Phone2, Field::Phone3,
                        Field::Cell, Field::Email, Field::Filter}) {
            if (chance(3)) {
                const int capacity = book::capacityOf(f);
                // Now and then a field filled to the last byte.
                r[f] = chance(8) ? pick(kLetters) + text(capacity - 1, capacity - 1)
                                 : pick(kLetters) + text(0, capacity - 1);
            }
        }
        if (chance(2)) {
            r[Field::Comment] = comment();
        }
        r[Field::Birth] = birth(order);
        return r;
    }

private:
    static constexpr std::string_view kLetters = "AbcdeXYZ\xE9\xC9\xE0\xFC\xDF\xF1\x8C\x9C";
    // Printable Windows-1252, with the characters vCard escapes and a few odd ones.
    static constexpr std::string_view kCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-'@+()/&"
        ",;:\\\"^=\t\x80\x81\x85\x8A\x91\x92\x93\x94\x96\x99\xA0\xA9\xAB\xAD\xB0\xBB\xC0\xC7\xD6\xE7\xE8\xEA"
        "\xEF\xF4\xF6\xFB\xFF";

    bool chance(int oneIn) { return m_random() % oneIn != 0; }
    std::string pick(std::string_view from) { return std::string(1, from[m_random() % from.size()]); }
    std::string text(int shortest, int longest)
    {
        const int length = shortest + static_cast<int>(m_random() % (longest - shortest + 1));
        std::string t;
        for (int i = 0; i < length; ++i) {
            t += pick(kCharacters);
        }
        return t;
    }
    static std::string cut(std::string text, std::size_t capacity)
    {
        text.resize(std::min(text.size(), capacity));
        return text;
    }
    std::string comment()
    {
        std::string c = pick(kLetters);
        const int lines = 1 + static_cast<int>(m_random() % 4);
        for (int i = 0; i < lines; ++i) {
            if (i > 0) {
                c += "\r\n";
            }
            c += text(0, 60);
        }
        return cut(c + pick(kLetters), 200 - (m_random() % 3 == 0 ? 0 : 50));
    }
    std::string birth(DateOrder order)
    {
        switch (m_random() % 4) {
        case 0:
            return std::string(book::kBlankBirth);
        case 1:
        case 2: {
            const int month = 1 + static_cast<int>(m_random() % 12);
            const int day = 1 + static_cast<int>(m_random() % 28);
            const int year = static_cast<int>(m_random() % 100);
            char text[16];
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", order == DateOrder::DayMonth ? day : month,
                          order == DateOrder::DayMonth ? month : day, year);
            return text;
        }
        default: {
            // Texts that read as no date, kept as they are.
            static const char* const odd[] = {"31-02-61", "  -06-61", "24-13-61",
                                              "  -  -61", "1-2-3",    "99-99-99"};
            return odd[m_random() % std::size(odd)];
        }
        }
    }

    std::mt19937 m_random;
};

} // namespace

TEST(RoundTrip, VariedContactsComeBackTheSameFromVersion4And3)
{
    for (const VCardVersion version : {VCardVersion::V4, VCardVersion::V3}) {
        for (const DateOrder order : {DateOrder::DayMonth, DateOrder::MonthDay}) {
            SCOPED_TRACE(std::string(version == VCardVersion::V4 ? "4.0 " : "3.0 ") +
                         (order == DateOrder::DayMonth ? "day-month" : "month-day"));
            ContactGenerator generator(42);
            std::vector<book::ContactRecord> book;
            for (int i = 0; i < 300; ++i) {
                book.push_back(generator.next(i, order));
            }

            exchange::StringOutput out;
            exchange::VCardWriter writer(out, {version, order, 2024});
            for (const book::ContactRecord& contact : book) {
                ASSERT_FALSE(writer.write(exchange::ContactTexts::of(contact)));
            }

            exchange::MemoryInput input(out.text());
            exchange::VCardImporter importer(input, {order});
            exchange::DuplicateFilter duplicates;
            RecordingStore store;
            const exchange::ImportResult result = exchange::importContacts(importer, duplicates, store);
            EXPECT_FALSE(result.error.has_value());
            EXPECT_EQ(result.summary, (exchange::ImportSummary{300, 0, 0, {}, false}));
            ASSERT_EQ(store.records.size(), book.size());
            for (std::size_t i = 0; i < book.size(); ++i) {
                EXPECT_EQ(store.records[i], book[i]) << i;
            }
        }
    }
}
