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
    // The card names no one: the names are made of what it has (its
    // nickname, e-mail address, number...).
    bool namedAfterWhatItHas = false;
};

// The contact record a card gives:
// - names from N (family name as the last name, given name as the first,
//   each list of names joined with blanks); when N has no family name, from
//   FN ("Anne Dupont" or "Dupont, Anne"; an organisation's FN whole), else
//   the given name alone, else the first part of ORG, as the last name; a
//   card that names no one is named after what it has: its nickname, else
//   its e-mail address, its phone number, its messaging address, its web
//   address, its address, its title, the first line of its remarks;
// - the first part of ORG as the organisation;
// - the most preferred ADR, a home one among equals, else the first: post
//   office box, extended and street address joined by ", ", city, state,
//   postal code, country;
// - each TEL by its kind, home to Phone1, work to Phone2, fax (and modem,
//   ISDN, BBS) to Phone3, cell to Cell, the most preferred first; a typed
//   number whose field is taken, or whose kind (pager, car, video,
//   textphone) has none, goes to the remarks under its kind ("Mobile: ...");
//   numbers without a kind fill Phone1, then Phone2;
// - the most preferred EMAIL (the first among equals);
// - NOTE as the remarks, line breaks as CR LF;
// - BDAY with a year as the date field in the user's order; without one,
//   with the two digits of X-ZVM97-BIRTH-YEAR; else the date field's own
//   text from X-ZVM97-BIRTH; else a BDAY without a year as the day and month
//   with the year left blank ("24-06-  "); the field is blank ("  -  -  ")
//   without any;
// - the first CATEGORIES value as the status;
// - what has no field appended to the remarks, a line each, while it fits,
//   in this order: further numbers, e-mail addresses and addresses, IMPP
//   and the older messaging properties, URL, a BDAY that reads as no date,
//   ANNIVERSARY, NICKNAME (unless it named the card), TITLE, ROLE, and the
//   units of ORG; what does not fit is counted as left out.
// Each text becomes Windows-1252 and is cut to its field's capacity; line
// breaks in one-line fields become ", ". Nothing when the card holds nothing
// to name a contact by (or only the deleted-slot mark).
std::optional<MappedContact> mapCard(const VCard& card, const MappingOptions& options);

// Whether mapCard() reads properties of this name (upper case); a reader
// need keep no others.
bool isMappedProperty(std::string_view upperName);

} // namespace exchange
