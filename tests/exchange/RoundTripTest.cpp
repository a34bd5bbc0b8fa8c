// A book of varied contacts written as vCard 4.0 and 3.0 and read back.
#include "ExchangeFixtures.h"

#include "exchange/VCardImporter.h"
#include "exchange/VCardWriter.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::DateOrder;
using exchange::VCardVersion;

TEST(RoundTrip, VariedContactsComeBackTheSameFromVersion4And3)
{
    // Every pairing of the two versions with the two date orders, four runs in all, must give back
    // the same 300 contacts.
    for (const VCardVersion version : {VCardVersion::V4, VCardVersion::V3}) {
        for (const DateOrder order : {DateOrder::DayMonth, DateOrder::MonthDay}) {
            SCOPED_TRACE(std::string(version == VCardVersion::V4 ? "4.0 " : "3.0 ") +
                         (order == DateOrder::DayMonth ? "day-month" : "month-day"));
            // The generator is seeded anew with 42 in each run, so every run is reproducible.
            fixtures::ContactGenerator generator(42);
            std::vector<book::ContactRecord> book;
            for (int i = 0; i < 300; ++i) {
                book.push_back(generator.next(i, order));
            }

            book::StringOutput out;
            exchange::VCardWriter writer(out, {version, order, 2024});
            for (const book::ContactRecord& contact : book) {
                ASSERT_FALSE(writer.write(exchange::ContactTexts::of(contact)));
            }

            exchange::MemoryInput input(out.text());
            // The reader is given the same date order the writer used.
            exchange::VCardImporter importer(input, {order});
            exchange::DuplicateFilter duplicates;
            fixtures::RecordingStore store;
            const exchange::ImportResult result = exchange::importContacts(importer, duplicates, store);
            EXPECT_FALSE(result.error.has_value());
            // Only the imported count may be non-zero: no contact is a duplicate of another, none
            // is skipped and nothing is shortened or left out.
            EXPECT_EQ(result.summary, (exchange::ImportSummary{.imported = 300}));
            ASSERT_EQ(store.records.size(), book.size());
            for (std::size_t i = 0; i < book.size(); ++i) {
                // Records must match one by one and in writing order; the index names the one that
                // differs.
                EXPECT_EQ(store.records[i], book[i]) << i;
            }
        }
    }
}
