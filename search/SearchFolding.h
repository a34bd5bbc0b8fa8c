#pragma once

#include <string>
#include <string_view>

// Search keys: Windows-1252 texts folded so that letter case and accents do
// not count, as the list's order leaves them out when it compares letters
// ("Éric" and "eric", "Œuvre" and "oeuvre", "Straße" and "strasse").
namespace search {

// Appends `text` folded: letters lower case without their accents, ligatures
// and ß spelled out, superscript digits as digits; every other byte as it is.
void appendFolded(std::string& into, std::string_view text);
std::string folded(std::string_view text);

// Appends the digits of `text`, in order, and nothing else.
void appendDigits(std::string& into, std::string_view text);

// Appends the national form of an international number ("+33 4 72 00 00 00",
// "0033 4 72 ...") as dialled from within its country: a 0, then the digits
// after the country code ("0472000000"). Appends nothing for other numbers.
void appendNationalDigits(std::string& into, std::string_view phone);

// How many of the leading digits of an international number (without its
// + or 00) are the country code: one, two or three.
int countryCodeLength(std::string_view digits);

} // namespace search
