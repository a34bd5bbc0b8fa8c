/*
 * Builds the text of one vCard per contact and hands the whole card to the output sink in a single
 * write. Each field goes from CP1252 to UTF-8 and is then escaped before it enters a property.
 * Every property line passes through appendFolded, which splits it into CR LF lines of at most 75
 * bytes. The chosen version sets the VERSION line, the EMAIL type and the BDAY format.
 */
#include "exchange/VCardWriter.h"

#include "exchange/Utf8.h"
#include "exchange/VCardText.h"

#include <algorithm>

namespace exchange {
namespace {

using book::Field;

// The book's fields are converted from CP1252 here, before any escaping or folding, so the lengths
// counted by appendFolded are UTF-8 bytes.
std::string utf8Of(const ContactTexts& contact, Field field)
{
    return utf8::fromCp1252(contact[field]);
}

std::string escaped(const ContactTexts& contact, Field field)
{
    return escapeText(utf8Of(contact, field));
}

struct PhoneProperty {
    Field field;
    const char* types;
};

// The order of this table is the order of the TEL lines in the card. The types are written after
// TYPE= exactly as they appear here.
constexpr PhoneProperty kPhones[] = {
    {Field::Phone1, "home,voice"},
    {Field::Phone2, "work,voice"},
    {Field::Phone3, "fax"},
    {Field::Cell, "cell"},
};

} // namespace

// Falls back in steps: both names joined by a space, then whichever name is present, then the
// organisation. If that is also empty, FN is empty.
std::string formattedName(const ContactTexts& contact)
{
    const std::string first = utf8Of(contact, Field::FirstName);
    const std::string last = utf8Of(contact, Field::LastName);
    if (!first.empty() && !last.empty()) {
        return first + " " + last;
    }
    if (!first.empty() || !last.empty()) {
        return first + last;
    }
    return utf8Of(contact, Field::Organisation);
}

void appendFolded(std::string& out, std::string_view line)
{
    bool first = true;
    // A do-while loop, so that even an empty line is written once, as a bare CR LF.
    do {
        // The first line may take 75 bytes. Each later line starts with a space, so its text gets
        // 74 bytes to stay within 75. For example, 160 ASCII bytes fold into lines of 75, 74 and
        // 11.
        const std::size_t room = first ? 75 : 74;
        std::size_t take = utf8::prefixLength(line, room);
        // A take of zero would remove nothing and leave the loop running forever, so the line is
        // cut at the byte limit instead.
        if (take == 0) {
            take = std::min(room, line.size()); // not UTF-8 after all: cut anywhere
        }
        if (!first) {
            out += ' ';
        }
        out.append(line.substr(0, take));
        out += "\r\n";
        line.remove_prefix(take);
        first = false;
    } while (!line.empty());
}

VCardWriter::VCardWriter(book::OutputSink& out, const ExportOptions& options) : m_out(out), m_options(options)
{
}

book::IoStatus VCardWriter::write(const ContactTexts& contact)
{
    return m_out.write(card(contact));
}

std::string VCardWriter::card(const ContactTexts& contact) const
{
    const bool v4 = m_options.version == VCardVersion::V4;
    std::string out;
    out.reserve(512);
    appendFolded(out, "BEGIN:VCARD");
    appendFolded(out, v4 ? "VERSION:4.0" : "VERSION:3.0");
    // N always goes out: last name, then first name, then three empty components.
    appendFolded(out,
                 "N:" + escaped(contact, Field::LastName) + ";" + escaped(contact, Field::FirstName) + ";;;");
    appendFolded(out, "FN:" + escapeText(formattedName(contact)));
    if (!contact[Field::Organisation].empty()) {
        appendFolded(out, "ORG:" + escaped(contact, Field::Organisation));
    }
    // ADR is written only if one of these fields is set. It starts with empty post-office-box and
    // extended parts, and has no semicolon after the country.
    const Field addressFields[] = {Field::Address1, Field::City, Field::State, Field::Zip, Field::Country};
    if (std::any_of(std::begin(addressFields), std::end(addressFields),
                    [&](Field f) { return !contact[f].empty(); })) {
        // The book does not know what kind of address it is.
        std::string adr = "ADR:;;";
        for (Field f : addressFields) {
            adr += escaped(contact, f);
            if (f != Field::Country) {
                adr += ';';
            }
        }
        appendFolded(out, adr);
    }
    for (const PhoneProperty& phone : kPhones) {
        if (!contact[phone.field].empty()) {
            appendFolded(out, std::string("TEL;TYPE=") + phone.types + ":" + escaped(contact, phone.field));
        }
    }
    if (!contact[Field::Email].empty()) {
        // 4.0 writes EMAIL without a type, while 3.0 marks it TYPE=internet.
        appendFolded(out, (v4 ? "EMAIL:" : "EMAIL;TYPE=internet:") + escaped(contact, Field::Email));
    }
    if (!contact[Field::Comment].empty()) {
        appendFolded(out, "NOTE:" + escaped(contact, Field::Comment));
    }
    const std::string_view birth = contact[Field::Birth];
    if (!isBlankBirthField(birth)) {
        if (const auto date = readYearlyDate(birth, m_options.dateOrder, m_options.currentYear)) {
            // The book holds two digits of the year: a year never goes out,
            // and the two digits only for this program to read back.
            appendFolded(out, "BDAY:" + yearlessDateText(*date, !v4));
            // A year of 0 here means no year. Otherwise the field's bytes at offsets 6 and 7 are
            // written unchanged as the year digits.
            if (date->year != 0) {
                appendFolded(out, "X-ZVM97-BIRTH-YEAR:" + std::string(birth.substr(6, 2)));
            }
        } else {
            // A birth field that does not read as a date is kept as escaped text, so nothing of it
            // is lost.
            appendFolded(out, "X-ZVM97-BIRTH:" + escaped(contact, Field::Birth));
        }
    }
    if (!contact[Field::Filter].empty()) {
        // The status is escaped like any other text, so a comma in it stays inside one category
        // instead of starting a new one.
        appendFolded(out, "CATEGORIES:" + escaped(contact, Field::Filter));
    }
    appendFolded(out, "END:VCARD");
    return out;
}

} // namespace exchange
