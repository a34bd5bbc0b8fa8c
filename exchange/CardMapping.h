#pragma once

#include "book/ContactRecord.h"
#include "exchange/BirthDate.h"
#include "exchange/FieldText.h"
#include "exchange/VCard.h"

#include <optional>

namespace exchange {

struct MappingOptions {
    // How the user writes dates (from their locale): the order of day and
    // month in the date field.
    DateOrder dateOrder = DateOrder::DayMonth;
};

// A contact made from a card, and what fitting it into the fields cost.
struct MappedContact {
    book::ContactRecord record;
    FitCounts fit; // the card's values beyond what it may hold counted as left out
    ReadLosses losses;
};

// The contact record a card gives:
// - names from N (family name as the last name, given name as the first,
//   each list of names joined with blanks);
//   when N has no family name, from FN ("Anne Dupont" or "Dupont, Anne"; an
//   organisation's FN whole), else the given name alone, else the first part
//   of ORG, as the last name;
// - the first part of ORG as the organisation;
// - the most preferred ADR, a home one among equals, else the first:
//   extended and street address joined by ", ", city, state, postal code,
//   country;
// - each TEL by its type, home to Phone1, work to Phone2, fax to Phone3,
//   cell and anything else to Cell; a number whose field is taken goes to the
//   next free one in the order Phone1, Phone2, Phone3, Cell (and round);
//   the most preferred first;
// - the most preferred EMAIL (the first among equals);
// - NOTE as the remarks, line breaks as CR LF;
// - BDAY with a year as the date field in the user's order, else the date
//   field's own text from X-ZVM97-BIRTH; the field is blank ("  -  -  ")
//   without either;
// - the first CATEGORIES value as the status;
// - what has no field (further numbers and e-mail addresses, URLs, a birthday
//   without a year) appended to the remarks, a line each, while it fits.
// Each text becomes Windows-1252 and is cut to its field's capacity; line
// breaks in one-line fields become ", ". Nothing when the card names no one
// (or only by the deleted-slot mark).
std::optional<MappedContact> mapCard(const VCard& card, const MappingOptions& options);

// Whether mapCard() reads properties of this name (upper case); a reader
// need keep no others.
bool isMappedProperty(std::string_view upperName);

} // namespace exchange
