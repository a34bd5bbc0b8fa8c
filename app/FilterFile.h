#pragma once

#include "book/FileSystem.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

// The status words of Filter.txt: one status a line, its French text, a comma,
// its English text, in Windows-1252.
namespace app {

inline constexpr int kFilterSlots = 30;
using FilterLines = std::array<std::string, kFilterSlots>;

// The non-empty lines of the file, in file order, into the slots from the
// first on; lines past the last slot are ignored. Lines end in CR LF or LF.
// A missing or unreadable file leaves the slots holding what was read; so
// does a name that is not a regular file, which is never waited on.
FilterLines readFilterLines(const std::string& path, book::FileSystem& fs = book::FileSystem::real());

// French text before the first comma, English text after it; nothing is
// trimmed. A line without a comma is all English.
std::pair<std::string_view, std::string_view> splitFilterLine(std::string_view line);

} // namespace app
