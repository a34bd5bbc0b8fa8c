#pragma once

#include "exchange/ContactWriter.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace exchange {

// An iCalendar file (RFC 5545) of the contacts' yearly dates, which calendar
// programs subscribe to: one all-day event a year for each contact whose date
// field reads as a yearly date in the user's order, named after the contact
// (FN's name), with a UID made from the contact's name, the same from one
// export to the next, numbered on for further contacts of the same name. The
// book holds two digits of a year at most, so no year goes out: every event
// starts in 2000, a leap year, and one on 29 February falls on the last day
// of February in the other years. UTF-8, CR LF, texts escaped, lines folded
// at 75 bytes. Contacts without such a date are not taken.
class CalendarWriter : public ContactWriter {
public:
    CalendarWriter(book::OutputSink& out, const ExportOptions& options);
    book::IoStatus begin() override;
    bool takes(const ContactTexts& contact) const override;
    book::IoStatus write(const ContactTexts& contact) override;
    book::IoStatus end() override;

private:
    std::string uidFor(const ContactTexts& contact);

    book::OutputSink& m_out;
    ExportOptions m_options;
    std::string m_stamp;
    // How many contacts of each name have had their UID.
    std::unordered_map<std::uint64_t, int> m_named;
};

} // namespace exchange
