/*
 * Builds raw contact-file bytes for tests without the record encoder: put writes a length byte at
 * an offset with the text right after it, the record helpers chain puts at fixed offsets, and join
 * concatenates finished records in the order given.
 */
#include "Fixtures.h"

namespace fixtures {

RawRecord& RawRecord::put(int offset, std::string_view text)
{
    // The length is a single byte, so text longer than 255 bytes would store a wrapped length;
    // replace overwrites in place, so the record keeps its size while offset + 1 + the text's
    // length stays inside it.
    bytes[offset] = static_cast<char>(text.size());
    bytes.replace(offset + 1, text.size(), text);
    return *this;
}

RawRecord& RawRecord::putLength(int offset, unsigned char length)
{
    bytes[offset] = static_cast<char>(length);
    return *this;
}

RawRecord header()
{
    RawRecord r;
    r.put(0, "Beta3").put(31, "Zembrin Softwares");
    return r;
}

RawRecord contact(std::string_view lastName, std::string_view firstName)
{
    RawRecord r;
    r.put(0, firstName).put(31, lastName).put(646, "  -  -  ");
    return r;
}

RawRecord deleted(std::string_view mark)
{
    RawRecord r;
    r.put(31, mark);
    return r;
}

std::string join(std::initializer_list<RawRecord> records)
{
    std::string all;
    for (const RawRecord& r : records) {
        all += r.bytes;
    }
    return all;
}

} // namespace fixtures
