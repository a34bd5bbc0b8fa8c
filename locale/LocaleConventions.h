#pragma once

#include "exchange/BirthDate.h"

class QLocale;

namespace locale {

// The order in which `locale` writes the day and the month of a short date:
// the order of the date field's first two positions. A locale that writes
// the month first (the United States, and every locale that writes the year
// first) gives MonthDay; every other gives DayMonth.
exchange::DateOrder dateOrderOf(const QLocale& locale);

} // namespace locale
