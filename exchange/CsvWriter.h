#pragma once

#include "exchange/ContactWriter.h"

#include <array>
#include <string>

namespace exchange {

// The columns, under names that common mail and contact programs recognise.
inline constexpr std::array<const char*, 16> kCsvColumns = {
    "First Name",       "Last Name",    "Company",    "Home Street",    "Home City",    "Home State",
    "Home Postal Code", "Home Country", "Home Phone", "Business Phone", "Business Fax", "Mobile Phone",
    "E-mail Address",   "Notes",        "Birthday",   "Categories",
};

// RFC 4180 CSV in UTF-8: the header row, then one row per contact, rows
// ending in CR LF. A value with a comma, a double quote or a line break is
// quoted (a quote doubled), so the remarks keep their line breaks. The
// birthday is written as YYYY-MM-DD when the date field reads as one date,
// else as the field's text; a blank field gives an empty value.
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

} // namespace exchange
