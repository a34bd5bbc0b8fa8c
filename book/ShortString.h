#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A short string of capacity N takes N + 1 bytes: a length byte, then the text.
// Bytes after the text carry no meaning; writers fill them with zeros.
namespace book {

// The text of the short string at `offset`. A length byte above the capacity,
// which only a damaged file holds, is cut to the capacity.
inline std::string readShortString(const unsigned char* record, int offset, int capacity)
{
    const int length = std::min<int>(record[offset], capacity);
    return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

// Writes `text` cut to `capacity`, zero-filling the rest of the field.
inline void writeShortString(unsigned char* record, int offset, int capacity, std::string_view text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), capacity);
    record[offset] = static_cast<unsigned char>(length);
    std::memcpy(record + offset + 1, text.data(), length);
    std::memset(record + offset + 1 + length, 0, capacity - length);
}

// Removes leading and trailing characters whose code is 32 or less.
inline std::string_view trimmed(std::string_view text)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace book
