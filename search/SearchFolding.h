#pragma once

#include <string>
#include <string_view>

// Search keys: Windows-1252 texts folded so that letter case and accents do
// not count, as the list's order leaves them out when it compares letters
// ("Éric" and "eric", "Œuvre" and "oeuvre", "Straße" and "strasse").
namespace search {

// Writes `text` folded into `out`, which has room for twice text.size()
// characters: letters lower case without their accents, ligatures and ß
// spelled out, superscript digits as digits; every other byte as it is.
// Returns the end of what was written.
char* foldInto(char* out, std::string_view text);
// Folds `text` byte for byte into `out`, which has room for text.size()
// characters, so that each character stays where it was. False, with `out`
// unspecified, when a byte of `text` folds to two characters (æ, œ, ß, þ).
bool foldEachByte(char* out, std::string_view text);
std::string folded(std::string_view text);

// Writes the digits of `text`, in order, and nothing else, to `out`;
// returns the end of what was written.
char* digitsInto(char* out, std::string_view text);
std::string digits(std::string_view text);

// Writes the national form of an international number ("+33 4 72 00 00 00",
// "0033 4 72 ...") as dialled from within its country: its trunk prefix
// (mostly 0), then the digits after the country code ("0472000000"); writes
// nothing for other numbers. At most text.size() + 1 characters.
char* nationalDigitsInto(char* out, std::string_view phone);
std::string nationalDigits(std::string_view phone);

// How many of the leading digits of an international number (without its
// + or 00) are the country code: one, two or three.
int countryCodeLength(std::string_view digits);

} // namespace search
