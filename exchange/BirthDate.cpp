/*
 * Reads and writes a contact's yearly date in two forms, vCard date text and the book's
 * eight-character date field, with each reader returning nothing unless the text is one whole,
 * real calendar date. parseVCardDate trims the text, drops any time part and reads fixed-width
 * digit groups that advance one shared position, so leftover characters can be detected at the
 * end. readYearlyDate reads the field by fixed positions and puts a two-digit year in the century
 * that is not later than the current year; readBirthField is the same read but refuses a blank
 * year. Every read passes isValid, which leans on daysInMonth.
 */
#include "exchange/BirthDate.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace exchange {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t count)
{
    // The bounds check comes first, and a failed read leaves `pos` where it was.
    if (pos + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

// Returns whether a hyphen was taken; parseVCardDate uses this to demand a second hyphen in the
// extended form.
bool skipHyphen(std::string_view text, std::size_t& pos)
{
    if (pos < text.size() && text[pos] == '-') {
        ++pos;
        return true;
    }
    return false;
}

bool isValid(const CalendarDate& date)
{
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

std::string twoDigits(int value)
{
    std::string text(2, '0');
    // Only the last two digits are kept, so 1961 becomes "61".
    text[0] = static_cast<char>('0' + (value / 10) % 10);
    text[1] = static_cast<char>('0' + value % 10);
    return text;
}

// One or two digits in a two-position part of the field; a blank position
// before or after the digit is allowed.
std::optional<int> fieldPart(std::string_view part)
{
    // For example, " 6", "6 " and "06" all give 6, while "  " gives nothing because no digit was
    // counted.
    int value = 0;
    int count = 0;
    for (char c : part) {
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
            ++count;
        } else if (c != ' ') {
            return std::nullopt;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    if (month == 2) {
        // Year 0 counts as a leap year so that a yearless 29 February passes; 1900 is not a leap
        // year, 2000 is.
        const bool leap = year == 0 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

std::optional<CalendarDate> parseVCardDate(std::string_view text, int omittedYear)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    // The cut happens at the first T or t: "1961-06-24T10:00" becomes "1961-06-24".
    if (const auto t = text.find_first_of("Tt"); t != std::string_view::npos) {
        text = text.substr(0, t);
    }
    CalendarDate date;
    std::size_t pos = 0;
    if (text.starts_with("--")) {
        pos = 2;
        const auto month = digits(text, pos, 2);
        // In the yearless form the hyphen between month and day is optional, so both "--0624" and
        // "--06-24" are read.
        skipHyphen(text, pos);
        const auto day = digits(text, pos, 2);
        if (!month || !day) {
            return std::nullopt;
        }
        date = {0, *month, *day};
    } else {
        const auto year = digits(text, pos, 4);
        const bool extended = skipHyphen(text, pos);
        const auto month = digits(text, pos, 2);
        // A hyphen after the year requires one after the month: "1961-0624" is refused. In
        // "196106-24" the day read stops at the hyphen and fails.
        if (extended && !skipHyphen(text, pos)) {
            return std::nullopt;
        }
        const auto day = digits(text, pos, 2);
        if (!year || !month || !day) {
            return std::nullopt;
        }
        // A year equal to `omittedYear` is read as no year.
        date = {*year == omittedYear ? 0 : *year, *month, *day};
    }
    // The whole text must be consumed, so "196106241" is refused. "--0230" is also refused,
    // because February of year 0 has 29 days.
    if (pos != text.size() || !isValid(date)) {
        return std::nullopt;
    }
    return date;
}

std::string birthFieldText(const CalendarDate& date, DateOrder order)
{
    // For example, {1961, 6, 24} in DayMonth order gives "24-06-61"; with year 0 it gives "24-06-
    // ".
    return dayMonthText(date, order) + "-" +
           (date.year == 0 ? std::string("  ") : twoDigits(date.year % 100));
}

std::string dayMonthText(const CalendarDate& date, DateOrder order)
{
    const int first = order == DateOrder::DayMonth ? date.day : date.month;
    const int second = order == DateOrder::DayMonth ? date.month : date.day;
    return twoDigits(first) + "-" + twoDigits(second);
}

std::optional<CalendarDate> readBirthField(std::string_view stored, DateOrder order, int currentYear)
{
    std::optional<CalendarDate> date = readYearlyDate(stored, order, currentYear);
    // A year of 0 here can only come from blank year positions, which this reader does not accept.
    if (date && date->year == 0) {
        return std::nullopt;
    }
    return date;
}

std::optional<CalendarDate> readYearlyDate(std::string_view stored, DateOrder order, int currentYear)
{
    if (stored.size() != 8 || stored[2] != '-' || stored[5] != '-') {
        return std::nullopt;
    }
    // The year must be two blanks or two digits; one of each is refused.
    const bool yearBlank = stored[6] == ' ' && stored[7] == ' ';
    if (!yearBlank && (!isDigit(stored[6]) || !isDigit(stored[7]))) {
        return std::nullopt;
    }
    const auto first = fieldPart(stored.substr(0, 2));
    const auto second = fieldPart(stored.substr(3, 2));
    if (!first || !second) {
        return std::nullopt;
    }
    int year = 0;
    if (!yearBlank) {
        const int yy = (stored[6] - '0') * 10 + (stored[7] - '0');
        // With currentYear 2025: yy 61 gives 2061, which is later, so it becomes 1961; yy 25 stays
        // 2025.
        year = (currentYear / 100) * 100 + yy;
        if (year > currentYear) {
            year -= 100;
        }
    }
    CalendarDate date{year, order == DateOrder::DayMonth ? *second : *first,
                      order == DateOrder::DayMonth ? *first : *second};
    // With currentYear 2025, "29-02-23" becomes 2023, which is not a leap year, so it is refused;
    // "29-02-  " has year 0 and is accepted.
    if (!isValid(date)) {
        return std::nullopt;
    }
    return date;
}

bool isBlankBirthField(std::string_view stored)
{
    // Empty text has no digit and so counts as blank.
    for (char c : stored) {
        if (isDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string isoDateText(const CalendarDate& date, bool withHyphens)
{
    char text[24];
    // The year is padded to four digits: year 0 prints as "0000".
    std::snprintf(text, sizeof text, withHyphens ? "%04d-%02d-%02d" : "%04d%02d%02d", date.year, date.month,
                  date.day);
    return text;
}

std::string yearlessDateText(const CalendarDate& date, bool withHyphen)
{
    return "--" + twoDigits(date.month) + (withHyphen ? "-" : "") + twoDigits(date.day);
}

int thisYear()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r is the POSIX reentrant form, so no shared static result is touched.
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace exchange
