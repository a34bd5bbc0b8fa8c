#pragma once

#include "book/ContactRecord.h"
#include "exchange/BirthDate.h"
#include "exchange/ContactWriter.h"

#include <optional>
#include <string>
#include <string_view>

// Between the book's contacts and the server's cards. The book holds sixteen
// fields; a card may hold much more (a photo, further numbers, a nickname).
// A card written for a contact changed here starts from the card last synced
// and replaces only the properties of the fields that changed, so whatever
// the book cannot hold stays on the server.
namespace carddav {

struct CardOptions {
    // How the user writes dates, to read and write the date field.
    exchange::DateOrder dateOrder = exchange::DateOrder::DayMonth;
    // The version of the cards written from nothing.
    exchange::VCardVersion version = exchange::VCardVersion::V4;
};

// The contact a card gives in the book, as an import would store it (a card
// that names no one named after what it has); nothing when the card cannot
// be read or holds nothing to name a contact by. Only the sixteen contact
// fields are set.
std::optional<book::ContactRecord> contactOfCard(std::string_view card, const CardOptions& options);

// Whether `card` gives a contact named by its own names (N, FN, ORG), not
// one named after what it has (its nickname, e-mail address, number...).
bool cardNamesSomeone(std::string_view card, const CardOptions& options);

// Whether two contacts hold the same sixteen fields (a blank date field and
// an empty one are the same).
bool sameContact(const book::ContactRecord& a, const book::ContactRecord& b);

// What the NOTE of `card` gives in the remarks, without the lines the
// remarks show after it for the card's other properties.
std::string noteOfCard(std::string_view card, const CardOptions& options);

// The card to store on the server for `contact`:
// - without a base card, the exchange's card of the contact, with `uid`;
// - with one, the base card in its own version, where the properties behind
//   each field group that differs from the contact the base card gives are
//   replaced by the contact's own, and everything else is kept; an address,
//   number or e-mail address edited here keeps its line's group, kinds and
//   preference, and a birthday edited within the same two-digit year keeps
//   the card's century; the remarks' lines that only show what the card
//   holds beyond the book (further numbers and addresses, a nickname, a
//   title, links) are not written into its NOTE, as they stay in their own
//   properties. A non-empty `uid` replaces the base card's UID.
// The result gives `contact` back through contactOfCard().
std::string cardForContact(const book::ContactRecord& contact, std::string_view baseCard,
                           std::string_view uid, const CardOptions& options);

// A copy of `card` under another UID whose NOTE begins with `mark` (UTF-8),
// for the server's side of a contact changed on both sides.
std::string markedCopy(std::string_view card, std::string_view mark, std::string_view uid);

// The UID of a card, empty when it has none.
std::string uidOfCard(std::string_view card);

} // namespace carddav
