/*
 * Picks the day-month order from where 'd' and 'M' first appear in the locale's short date format.
 */
#include "locale/LocaleConventions.h"

#include <QLocale>

namespace locale {

exchange::DateOrder dateOrderOf(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    // A format that lacks 'd' or 'M' falls back to DayMonth.
    if (day >= 0 && month >= 0 && month < day) {
        return exchange::DateOrder::MonthDay;
    }
    return exchange::DateOrder::DayMonth;
}

} // namespace locale
