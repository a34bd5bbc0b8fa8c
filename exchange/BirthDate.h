#pragma once

#include <optional>
#include <string>
#include <string_view>

// The contact's yearly date. The date field holds eight characters in the
// shape of its input mask, two positions, "-", two positions, "-", two
// digits ("24-06-61"; blank: "  -  -  "), day and month in the order the
// user writes them.
namespace exchange {

enum class DateOrder {
    DayMonth, // 24-06-61
    MonthDay, // 06-24-61
};

struct CalendarDate {
    int year = 0; // 0: not known
    int month = 0;
    int day = 0;

    bool operator==(const CalendarDate&) const = default;
};

// The days of `month` in `year`; a year of 0 allows 29 February.
int daysInMonth(int year, int month);

// A vCard date: "19610624", "1961-06-24", either with a time after "T"
// (ignored), or without a year, "--0624" and "--06-24". `omittedYear` is a
// year that stands for "no year" (some exporters write a placeholder year and
// say so in a parameter); 0 for none. Nothing when the text is not a whole
// valid date with at least a month and a day.
std::optional<CalendarDate> parseVCardDate(std::string_view text, int omittedYear = 0);

// The date field's text for a date: "24-06-61"; with a year of 0, the year's
// positions blank, "24-06-  ".
std::string birthFieldText(const CalendarDate& date, DateOrder order);
// Day and month only, in the user's order: "24-06".
std::string dayMonthText(const CalendarDate& date, DateOrder order);

// The one date the stored field reads as in the user's order: each of day
// and month one or two digits (a blank position allowed), a two-digit year,
// a real calendar date. A year is taken in the century that puts it no later
// than `currentYear`. Nothing when the text does not read as one date.
std::optional<CalendarDate> readBirthField(std::string_view stored, DateOrder order, int currentYear);

// The yearly date the stored field reads as in the user's order, as
// readBirthField reads it, except that the two year positions may also be
// blank: the date then has a year of 0, which allows 29 February.
std::optional<CalendarDate> readYearlyDate(std::string_view stored, DateOrder order, int currentYear);

// A date field with no digit in it was left blank ("  -  -  ", or empty).
bool isBlankBirthField(std::string_view stored);

// "1961-06-24", or "19610624" without the hyphens.
std::string isoDateText(const CalendarDate& date, bool withHyphens);
// Month and day alone, as vCard writes a date without a year: "--06-24", or
// "--0624" without the inner hyphen.
std::string yearlessDateText(const CalendarDate& date, bool withHyphen);

// The current calendar year of the local clock.
int thisYear();

} // namespace exchange
