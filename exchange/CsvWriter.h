#pragma once

#include "exchange/ContactWriter.h"

#include <array>
#include <string>

namespace exchange {

// The columns, under the names of the mail program whose CSV other programs
// read. The address and the fax/data phone are "Other": the book does not
// know whether they are a home's or a business's.
inline constexpr std::array<const char*, 16> kCsvColumns = {
    "First Name",     "Last Name",      "Company",           "Other Street",
    "Other City",     "Other State",    "Other Postal Code", "Other Country/Region",
    "Home Phone",     "Business Phone", "Other Fax",         "Mobile Phone",
    "E-mail Address", "Notes",          "Birthday",          "Categories",
};

// RFC 4180 CSV in UTF-8: the header row, then one row per contact, rows
// ending in CR LF. A value with a comma, a double quote or a line break is
// quoted (a quote doubled), so the remarks keep their line breaks. A value
// a spreadsheet would take for a formula begins with an apostrophe (see
// spreadsheetSafe()). The birthday is written without a year, --MM-DD, when
// the date field reads as one yearly date, its year blank or not (the book
// holds only two digits of the year), else as the field's text; a blank
// field gives an empty value.
class CsvWriter : public ContactWriter {
public:
    CsvWriter(book::OutputSink& out, const ExportOptions& options);
    book::IoStatus begin() override;
    book::IoStatus write(const ContactTexts& contact) override;

    std::string row(const ContactTexts& contact) const;

private:
    book::OutputSink& m_out;
    ExportOptions m_options;
};

// One CSV value, quoted when it has to be.
std::string csvValue(std::string_view utf8);

// A text a spreadsheet shows as it is rather than runs: one that begins with
// "=", "@", a tab or a carriage return, or with "+" or "-" followed by
// anything but digits, blanks and "( ) . / -" (a phone number, which holds
// no function or reference), gets an apostrophe in front, which spreadsheets
// take as "text" and do not show.
std::string spreadsheetSafe(std::string text);

} // namespace exchange
