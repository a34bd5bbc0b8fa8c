/*
 * Checks that upcomingDates picks the contacts whose next yearly date falls from today through
 * seven days on, reading each birth field day-first or month-first as the user's order says. It
 * also checks that readYearlyDate and readBirthField differ only on a field without a year. Each
 * table case builds a fresh one-contact index through indexOf, so a match can only be the index
 * head. The list test puts several contacts in one index to fix the sort: fewest days first, ties
 * in index order.
 */
#include "ExchangeFixtures.h"

#include "book/ContactIndex.h"
#include "exchange/UpcomingDates.h"

#include <gtest/gtest.h>

#include <optional>

using book::Field;
using exchange::CalendarDate;
using exchange::DateOrder;
using fixtures::imported;

namespace {

// An index of contacts named "C0", "C1", ... holding the given date fields.
book::ContactIndex indexOf(std::initializer_list<std::string_view> birthFields)
{
    book::ContactIndex index;
    int n = 0;
    for (std::string_view birth : birthFields) {
        // The name is taken before n is bumped, so the contact named C0 gets record number 1, C1
        // gets 2, and so on.
        const std::string name = "C" + std::to_string(n);
        index.InsertNode(
            book::NodeImage::fromRecord(++n, imported({{Field::LastName, name}, {Field::Birth, birth}})));
    }
    return index;
}

} // namespace

TEST(UpcomingDates, EachFieldIsReadInTheUsersOrderAndFoundWithinTheWeek)
{
    struct Case {
        const char* what;
        CalendarDate today;
        const char* field;
        DateOrder order;
        // Empty means upcomingDates must return nothing; otherwise exactly one entry with this
        // count.
        std::optional<int> daysAway; // nothing: not shown
    };
    // Worked bounds: from 17 June, 24 June is 7 days off and shown; from 16 June it is 8 and not.
    // From 25 June the date has just passed, so nothing. From 28 December, 2 January is 3 days to
    // the 31st plus 2. A 29 February falls on the 28th in a year without one, unless its own two
    // digits rule it out, as 61 does.
    const Case cases[] = {
        {"today", {2026, 6, 24}, "24-06-61", DateOrder::DayMonth, 0},
        {"tomorrow", {2026, 6, 23}, "24-06-61", DateOrder::DayMonth, 1},
        {"the seventh day", {2026, 6, 17}, "24-06-61", DateOrder::DayMonth, 7},
        {"the eighth day", {2026, 6, 16}, "24-06-61", DateOrder::DayMonth, std::nullopt},
        {"yesterday", {2026, 6, 25}, "24-06-61", DateOrder::DayMonth, std::nullopt},
        {"month first", {2026, 6, 20}, "06-24-61", DateOrder::MonthDay, 4},
        {"day first read month first", {2026, 6, 20}, "24-06-61", DateOrder::MonthDay, std::nullopt},
        {"both readings valid, day first", {2026, 3, 1}, "04-03-90", DateOrder::DayMonth, 3},
        {"both readings valid, month first", {2026, 3, 1}, "04-03-90", DateOrder::MonthDay, std::nullopt},
        {"one-digit parts", {2026, 3, 1}, " 4- 3-90", DateOrder::DayMonth, 3},
        {"across the year's end", {2026, 12, 28}, "02-01-70", DateOrder::DayMonth, 5},
        {"the last day of the year", {2026, 12, 25}, "31-12-70", DateOrder::DayMonth, 6},
        {"no year", {2026, 6, 20}, "24-06-  ", DateOrder::DayMonth, 4},
        {"29 February in a leap year", {2028, 2, 27}, "29-02-60", DateOrder::DayMonth, 2},
        {"29 February on the 28th otherwise", {2027, 2, 27}, "29-02-60", DateOrder::DayMonth, 1},
        {"29 February without a year", {2027, 2, 28}, "29-02-  ", DateOrder::DayMonth, 0},
        {"1 March after a 28 February", {2027, 2, 27}, "01-03-60", DateOrder::DayMonth, 2},
        {"29 February of a year without one", {2027, 2, 27}, "29-02-61", DateOrder::DayMonth, std::nullopt},
        {"blank", {2026, 6, 24}, "  -  -  ", DateOrder::DayMonth, std::nullopt},
        {"empty", {2026, 6, 24}, "", DateOrder::DayMonth, std::nullopt},
        {"no such day", {2026, 6, 24}, "31-06-61", DateOrder::DayMonth, std::nullopt},
        {"a month 13", {2026, 6, 24}, "24-13-61", DateOrder::DayMonth, std::nullopt},
        {"letters", {2026, 6, 24}, "ab-06-61", DateOrder::DayMonth, std::nullopt},
        {"half a year", {2026, 6, 24}, "24-06- 1", DateOrder::DayMonth, std::nullopt},
        {"no day", {2026, 6, 24}, "  -06-61", DateOrder::DayMonth, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const book::ContactIndex index = indexOf({c.field});
        const std::vector<exchange::UpcomingDate> found = exchange::upcomingDates(index, c.today, c.order);
        if (!c.daysAway) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        // With one contact in the index, the head is the only contact that can match.
        EXPECT_EQ(found[0].contact, index.head());
        EXPECT_EQ(found[0].daysAway, *c.daysAway);
    }
}

TEST(UpcomingDates, NearestFirstThenInIndexOrder)
{
    // Against 28 December: C0's 30 December is 2 days off, C2's 3 January is 6, C3's yearless 30
    // December is 2, and C4's date is today. C1 is blank and C5 unreadable, so neither appears.
    const book::ContactIndex index =
        indexOf({"30-12-80", "  -  -  ", "03-01-75", "30-12-  ", "28-12-99", "x"});
    const std::vector<exchange::UpcomingDate> found =
        exchange::upcomingDates(index, {2026, 12, 28}, DateOrder::DayMonth);
    std::vector<std::pair<std::string, int>> shown;
    for (const exchange::UpcomingDate& upcoming : found) {
        shown.emplace_back(upcoming.contact->Key(), upcoming.daysAway);
    }
    // C0 and C3 tie at 2 days and keep index order; keys carry the trailing blank that Key() gives
    // them.
    const std::vector<std::pair<std::string, int>> expected = {
        {"C4 ", 0}, {"C0 ", 2}, {"C3 ", 2}, {"C2 ", 6}};
    EXPECT_EQ(shown, expected);
}

TEST(BirthDate, AFieldWithoutAYearIsAYearlyDateButNoBirthDate)
{
    // Without a year, readYearlyDate still gives month and day with year 0, while readBirthField
    // yields nothing.
    EXPECT_EQ(exchange::readYearlyDate("24-06-  ", DateOrder::DayMonth, 2026), (CalendarDate{0, 6, 24}));
    EXPECT_EQ(exchange::readBirthField("24-06-  ", DateOrder::DayMonth, 2026), std::nullopt);
    // With a year, both give the same date; the digits 61, read against 2026, become 1961.
    EXPECT_EQ(exchange::readYearlyDate("24-06-61", DateOrder::DayMonth, 2026), (CalendarDate{1961, 6, 24}));
    EXPECT_EQ(exchange::readBirthField("24-06-61", DateOrder::DayMonth, 2026), (CalendarDate{1961, 6, 24}));
}
