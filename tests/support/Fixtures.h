#pragma once

#include "book/ContactRecord.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Building contact files byte by byte, independently of the record encoder:
// a fixture states the layout it expects rather than reusing the code under test.
namespace fixtures {

// A record, all zero (764 bytes unless told), with short strings written
// into it by `put`.
struct RawRecord {
    std::string bytes;

    explicit RawRecord(int size = book::kRecordSize) : bytes(static_cast<std::size_t>(size), '\0') {}

    RawRecord& put(int offset, std::string_view text);
    // A length byte that claims more than is there, as a damaged file may.
    RawRecord& putLength(int offset, unsigned char length);
};

RawRecord header();
RawRecord contact(std::string_view lastName, std::string_view firstName = {});
RawRecord deleted(std::string_view mark = "@~");

std::string join(std::initializer_list<RawRecord> records);

} // namespace fixtures
