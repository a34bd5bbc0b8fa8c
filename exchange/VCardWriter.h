#pragma once

#include "exchange/ContactWriter.h"

#include <string>

namespace exchange {

// One vCard (4.0, or 3.0 on request) per contact: N, FN, ORG, a plain ADR
// (the book does not know its kind), TEL typed home,voice (Phone1),
// work,voice (Phone2), fax (Phone3) and cell (Cell), EMAIL, NOTE, BDAY
// without a year ("--0624", 3.0 "--06-24") and the two digits of the year
// the book holds, if any, as X-ZVM97-BIRTH-YEAR when the date field reads as
// one yearly date in the user's order (else its text as X-ZVM97-BIRTH), CATEGORIES from
// the status. Empty fields give no property. UTF-8, CR LF, every text
// escaped, lines folded at 75 bytes without splitting a character.
class VCardWriter : public ContactWriter {
public:
    VCardWriter(book::OutputSink& out, const ExportOptions& options);
    book::IoStatus write(const ContactTexts& contact) override;

    // The card of one contact, as write() puts it out.
    std::string card(const ContactTexts& contact) const;

private:
    book::OutputSink& m_out;
    ExportOptions m_options;
};

// The contact's name as a card's FN gives it (UTF-8): first and last name,
// either alone, or else the organisation.
std::string formattedName(const ContactTexts& contact);

// Appends "name:value" to `out` as one or more lines of at most 75 bytes each,
// every line after the first beginning with a space; CR LF after each.
void appendFolded(std::string& out, std::string_view line);

} // namespace exchange
