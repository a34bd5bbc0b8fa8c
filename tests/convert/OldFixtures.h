#pragma once

#include "Fixtures.h"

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

using OldRaw = fixtures::RawRecord;

// An old record, all zero.
OldRaw blankOld();
OldRaw oldContact(std::string_view lastName, std::string_view firstName = {});

using fixtures::join;

} // namespace oldfixtures
