#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Old data file records built byte by byte: 490 bytes, fifteen short strings
// at the old offsets, written out here rather than taken from the code under test.
namespace oldfixtures {

inline constexpr int kOldSize = 490;

// Old field offsets.
inline constexpr int kFirstName = 0;
inline constexpr int kLastName = 31;
inline constexpr int kOrganisation = 62;
inline constexpr int kAddress1 = 113;
inline constexpr int kCity = 174;
inline constexpr int kZip = 205;
inline constexpr int kState = 218;
inline constexpr int kCountry = 249;
inline constexpr int kPhone1 = 280;
inline constexpr int kPhone2 = 311;
inline constexpr int kPhone3 = 342;
inline constexpr int kEmail = 373;
inline constexpr int kComment = 414;
inline constexpr int kBirth = 465;
inline constexpr int kFilter = 474;

struct OldRaw {
    std::string bytes = std::string(kOldSize, '\0');

    OldRaw& put(int offset, std::string_view text);
    // A length byte that claims more than the field holds, as in a damaged file.
    OldRaw& putLength(int offset, unsigned char length);
};

OldRaw oldContact(std::string_view lastName, std::string_view firstName = {});

std::string join(std::initializer_list<OldRaw> records);

} // namespace oldfixtures
