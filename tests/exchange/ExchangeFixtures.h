#pragma once

#include "book/ContactRecord.h"
#include "exchange/BirthDate.h"
#include "exchange/VCardImporter.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixtures {

// UTF-8 test text as the Windows-1252 bytes the contact file holds. Decoded
// here on its own, so that expectations do not come from the code under test.
std::string win(std::string_view utf8);

// A contact record as an import stores it: the given fields (UTF-8, turned
// into Windows-1252), every other one empty, the date field blank unless given.
book::ContactRecord imported(std::initializer_list<std::pair<book::Field, std::string_view>> fields);

// vCard lines joined with CR LF, the last one too.
std::string crlf(std::initializer_list<std::string_view> lines);

// Stores into a vector, as the book would into the contact file; the store
// numbered `failAt` (from 1) fails as a full disk would.
class RecordingStore : public exchange::ContactStore {
public:
    explicit RecordingStore(int failAt = 0) : m_failAt(failAt) {}
    book::IoStatus store(const book::ContactRecord& contact) override;
    std::vector<book::ContactRecord> records;

private:
    int m_failAt;
    int m_calls = 0;
};

// What importing a text gave.
struct ImportRun {
    exchange::ImportResult result;
    std::vector<book::ContactRecord> records;
    std::vector<exchange::SkippedCard> skipped;
};

// Imports `input` into a store, judging duplicates against `duplicates`.
ImportRun importInto(exchange::InputSource& input, exchange::DuplicateFilter& duplicates,
                     exchange::DateOrder order = exchange::DateOrder::DayMonth);
ImportRun importText(std::string_view vcf, exchange::DateOrder order = exchange::DateOrder::DayMonth);

// Varied contacts as a user's book holds them: every field now and then
// empty or full to the last byte, the characters vCard escapes, accented
// letters, remarks of several lines, dates in the user's order and texts
// that read as no date. The same seed gives the same contacts.
class ContactGenerator {
public:
    explicit ContactGenerator(unsigned seed) : m_random(seed) {}

    book::ContactRecord next(int serial, exchange::DateOrder order)
    {
        book::ContactRecord r;
        // The last name is never blank; the serial keeps every contact distinct.
        r[book::Field::LastName] = cut(pick(kLetters) + text(0, 20) + "#" + std::to_string(serial), 30);
        for (book::Field f : {book::Field::FirstName, book::Field::Organisation, book::Field::Address1,
                              book::Field::City, book::Field::Zip, book::Field::State, book::Field::Country,
                              book::Field::Phone1, book::Field::Phone2, book::Field::Phone3,
                              book::Field::Cell, book::Field::Email, book::Field::Filter}) {
            if (chance(3)) {
                const int capacity = book::capacityOf(f);
                // Now and then a field filled to the last byte.
                r[f] = chance(8) ? pick(kLetters) + text(capacity - 1, capacity - 1)
                                 : pick(kLetters) + text(0, capacity - 1);
            }
        }
        if (chance(2)) {
            r[book::Field::Comment] = comment();
        }
        r[book::Field::Birth] = birth(order);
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
    std::string birth(exchange::DateOrder order)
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
            std::snprintf(text, sizeof text, "%02d-%02d-%02d",
                          order == exchange::DateOrder::DayMonth ? day : month,
                          order == exchange::DateOrder::DayMonth ? month : day, year);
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

} // namespace fixtures

namespace book {
// Readable failures: the non-empty fields by name.
void PrintTo(const ContactRecord& record, std::ostream* out);
} // namespace book
