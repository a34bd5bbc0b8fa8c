#include "exchange/UpcomingDates.h"

#include "book/ContactIndex.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

namespace exchange {

namespace {

std::chrono::sys_days toDays(const CalendarDate& date)
{
    return std::chrono::year_month_day{std::chrono::year{date.year},
                                       std::chrono::month{static_cast<unsigned>(date.month)},
                                       std::chrono::day{static_cast<unsigned>(date.day)}};
}

CalendarDate fromDays(std::chrono::sys_days days)
{
    const std::chrono::year_month_day date{days};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

} // namespace

CalendarDate addDays(const CalendarDate& date, int days)
{
    return fromDays(toDays(date) + std::chrono::days{days});
}

std::vector<UpcomingDate> upcomingDates(const book::ContactIndex& index, const CalendarDate& today,
                                        DateOrder order, int withinDays)
{
    // Which of the coming days each day of the year falls on; -1 for none.
    // Walking the window day by day takes in the turn of the year and a
    // 28 February that also stands for the 29th.
    std::array<std::array<int, 32>, 13> daysAwayOf{};
    for (auto& month : daysAwayOf) {
        month.fill(-1);
    }
    for (int away = withinDays; away >= 0; --away) {
        const CalendarDate day = addDays(today, away);
        daysAwayOf[day.month][day.day] = away;
        if (day.month == 2 && day.day == 28 && daysInMonth(day.year, 2) == 28) {
            daysAwayOf[2][29] = away;
        }
    }

    // A large book's contacts lie all over memory: each node, and then its
    // date, is fetched ahead of its turn, so that the walk does not wait on
    // the memory for every contact.
    constexpr std::size_t kNodeAhead = 16;
    constexpr std::size_t kTextAhead = 8;
    const std::span<book::IndexNode* const> nodes = index.nodes();
    std::vector<UpcomingDate> upcoming;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + kNodeAhead < nodes.size()) {
            __builtin_prefetch(nodes[i + kNodeAhead]);
        }
        if (i + kTextAhead < nodes.size()) {
            __builtin_prefetch(nodes[i + kTextAhead]->fields[book::Field::Birth].data());
        }
        const book::IndexNode* node = nodes[i];
        const std::optional<CalendarDate> date =
            readYearlyDate(node->fields[book::Field::Birth], order, today.year);
        if (!date) {
            continue;
        }
        if (const int away = daysAwayOf[date->month][date->day]; away >= 0) {
            upcoming.push_back({node, away});
        }
    }
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const UpcomingDate& a, const UpcomingDate& b) { return a.daysAway < b.daysAway; });
    return upcoming;
}

} // namespace exchange
