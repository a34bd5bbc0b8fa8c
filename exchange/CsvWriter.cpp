/*
 * Turns contacts into CSV rows. begin() writes the header from kCsvColumns, and each write() sends
 * row(). row() takes the fields in kColumnFields order, converts each from Windows-1252 to UTF-8
 * and rewrites the birthday. It then guards each value against formulas with spreadsheetSafe() and
 * quotes it with csvValue().
 */
#include "exchange/CsvWriter.h"

#include "exchange/Utf8.h"

#include <algorithm>

namespace exchange {
namespace {

using book::Field;

// Position i here gives the value under kCsvColumns[i]. The assert checks only the count, so the
// two lists must be kept in the same order by hand.
constexpr Field kColumnFields[] = {
    Field::FirstName, Field::LastName, Field::Organisation, Field::Address1, Field::City,   Field::State,
    Field::Zip,       Field::Country,  Field::Phone1,       Field::Phone2,   Field::Phone3, Field::Cell,
    Field::Email,     Field::Comment,  Field::Birth,        Field::Filter,
};
static_assert(std::size(kColumnFields) == kCsvColumns.size());

// "+1 514 555 0100", "-5": a sign and nothing a formula could call.
bool isPlainNumber(std::string_view text)
{
    bool digit = false;
    // The first character is the sign and is skipped. A sign with no digit after it, such as "-"
    // or "+ ()", is not a plain number and so counts as a formula.
    for (char c : text.substr(1)) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != ' ' && c != '(' && c != ')' && c != '.' && c != '/' && c != '-') {
            return false;
        }
    }
    return digit;
}

} // namespace

std::string spreadsheetSafe(std::string text)
{
    if (text.empty()) {
        return text;
    }
    const char c = text.front();
    const bool formula =
        c == '=' || c == '@' || c == '\t' || c == '\r' || ((c == '+' || c == '-') && !isPlainNumber(text));
    if (formula) {
        text.insert(text.begin(), '\'');
    }
    return text;
}

std::string csvValue(std::string_view utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

CsvWriter::CsvWriter(book::OutputSink& out, const ExportOptions& options) : m_out(out), m_options(options) {}

book::IoStatus CsvWriter::begin()
{
    std::string header;
    for (const char* column : kCsvColumns) {
        if (!header.empty()) {
            header += ',';
        }
        header += csvValue(column);
    }
    header += "\r\n";
    return m_out.write(header);
}

book::IoStatus CsvWriter::write(const ContactTexts& contact)
{
    return m_out.write(row(contact));
}

std::string CsvWriter::row(const ContactTexts& contact) const
{
    std::string line;
    for (Field field : kColumnFields) {
        // FirstName occurs only once in the list, so this leaves out the comma before the first
        // column only.
        if (field != kColumnFields[0]) {
            line += ',';
        }
        std::string text = utf8::fromCp1252(contact[field]);
        if (field == Field::Birth) {
            const std::string_view stored = contact[field];
            // A blank date field gives an empty cell. A field that readYearlyDate() cannot read
            // keeps its converted text as it is.
            if (isBlankBirthField(stored)) {
                text.clear();
            } else if (const auto date = readYearlyDate(stored, m_options.dateOrder, m_options.currentYear)) {
                text = yearlessDateText(*date, true);
            }
        }
        // The apostrophe is added before quoting, so it lands inside the quotes, where a
        // spreadsheet sees it.
        line += csvValue(spreadsheetSafe(std::move(text)));
    }
    line += "\r\n";
    return line;
}

} // namespace exchange
