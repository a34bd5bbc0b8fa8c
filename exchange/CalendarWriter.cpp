/*
 * Writes the contacts' yearly dates as an iCalendar stream into an output sink. begin writes the
 * calendar header, each write call adds one event, and end closes the calendar, so the calls must
 * come in that order. Each piece is built in a string with appendFolded and handed to the sink in
 * one write, which returns the sink's status. The DTSTAMP is fixed at construction from
 * options.madeAt, so every event of one export carries the same stamp. UIDs come from a hash of
 * the name and are counted per writer instance.
 */
#include "exchange/CalendarWriter.h"

#include "exchange/UpcomingDates.h"
#include "exchange/VCardText.h"
#include "exchange/VCardWriter.h"

#include <cstdio>

namespace exchange {

namespace {

using book::Field;

// Events of a date with no year of its own start in this one; it has a
// 29 February.
constexpr int kFirstYear = 2000;

// The UTC time as DTSTAMP writes it: "20261217T151500Z".
std::string utcStamp(std::time_t time)
{
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// FNV-1a, 64 bits: the same name gives the same number on every computer.
std::uint64_t nameHash(const ContactTexts& contact)
{
    // The zero byte between last and first name keeps ("ab", "c") from hashing the same as ("a",
    // "bc").
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto add = [&hash](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash = (hash ^ c) * 0x100000001b3ULL;
        }
    };
    add(contact[Field::LastName]);
    add(std::string_view("\0", 1));
    add(contact[Field::FirstName]);
    return hash;
}

} // namespace

CalendarWriter::CalendarWriter(book::OutputSink& out, const ExportOptions& options)
    : m_out(out), m_options(options), m_stamp(utcStamp(options.madeAt))
{
}

book::IoStatus CalendarWriter::begin()
{
    std::string out;
    appendFolded(out, "BEGIN:VCALENDAR");
    appendFolded(out, "VERSION:2.0");
    appendFolded(out, "PRODID:-//Zembrin//Velmarindo 97//EN");
    appendFolded(out, "CALSCALE:GREGORIAN");
    return m_out.write(out);
}

bool CalendarWriter::takes(const ContactTexts& contact) const
{
    return readYearlyDate(contact[Field::Birth], m_options.dateOrder, m_options.currentYear).has_value();
}

std::string CalendarWriter::uidFor(const ContactTexts& contact)
{
    const std::uint64_t hash = nameHash(contact);
    // The first contact with a given name gets the plain UID and the second gets "-2"; the
    // numbering therefore depends on the export order.
    const int nth = ++m_named[hash];
    char text[48];
    // The hash is written as 16 hex digits, zero-padded.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    std::string uid = "zvm97-yearly-" + std::string(text);
    if (nth > 1) {
        uid += '-';
        uid += std::to_string(nth);
    }
    return uid + "@velmarindo97";
}

book::IoStatus CalendarWriter::write(const ContactTexts& contact)
{
    const std::optional<CalendarDate> read =
        readYearlyDate(contact[Field::Birth], m_options.dateOrder, m_options.currentYear);
    if (!read) {
        // A contact without a yearly date writes nothing and still reports success.
        return std::nullopt;
    }
    // The field's own year is dropped, and 2000 makes a 29 February start valid.
    const CalendarDate first{kFirstYear, read->month, read->day};
    const bool lastOfFebruary = first.month == 2 && first.day == 29;
    std::string out;
    appendFolded(out, "BEGIN:VEVENT");
    appendFolded(out, "UID:" + uidFor(contact));
    appendFolded(out, "DTSTAMP:" + m_stamp);
    appendFolded(out, "DTSTART;VALUE=DATE:" + isoDateText(first, false));
    // An all-day event ends on the next day, exclusive: a start of 20000624 gives an end of
    // 20000625.
    appendFolded(out, "DTEND;VALUE=DATE:" + isoDateText(addDays(first, 1), false));
    // A 29 February date repeats on the last day of February, which is 28 February in common
    // years.
    appendFolded(out, lastOfFebruary ? "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1" : "RRULE:FREQ=YEARLY");
    appendFolded(out, "SUMMARY:" + escapeText(formattedName(contact)));
    appendFolded(out, "TRANSP:TRANSPARENT");
    appendFolded(out, "END:VEVENT");
    return m_out.write(out);
}

book::IoStatus CalendarWriter::end()
{
    std::string out;
    appendFolded(out, "END:VCALENDAR");
    return m_out.write(out);
}

} // namespace exchange
