#pragma once

#include "exchange/BirthDate.h"

#include <vector>

namespace book {
class ContactIndex;
struct IndexNode;
} // namespace book

// The contacts whose yearly date comes soon.
namespace exchange {

struct UpcomingDate {
    const book::IndexNode* contact = nullptr;
    int daysAway = 0; // 0: today
};

// The date `days` days after `date`, a real calendar date with its year.
CalendarDate addDays(const CalendarDate& date, int days);

// The contacts of `index` whose date field reads as a yearly date
// (readYearlyDate, in `order`) falling `today` or in the `withinDays` days
// after it; nearest first, in index order on the same day. A 29 February falls
// on 28 February in a year without one. Blank and unreadable fields are
// passed over.
std::vector<UpcomingDate> upcomingDates(const book::ContactIndex& index, const CalendarDate& today,
                                        DateOrder order, int withinDays = 7);

} // namespace exchange
