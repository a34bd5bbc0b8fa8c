#include "OldFixtures.h"

namespace oldfixtures {

OldRaw& OldRaw::put(int offset, std::string_view text)
{
    bytes[offset] = static_cast<char>(text.size());
    bytes.replace(offset + 1, text.size(), text);
    return *this;
}

OldRaw& OldRaw::putLength(int offset, unsigned char length)
{
    bytes[offset] = static_cast<char>(length);
    return *this;
}

OldRaw oldContact(std::string_view lastName, std::string_view firstName)
{
    OldRaw r;
    r.put(kFirstName, firstName).put(kLastName, lastName).put(kBirth, "  -  -  ");
    return r;
}

std::string join(std::initializer_list<OldRaw> records)
{
    std::string all;
    for (const OldRaw& r : records) {
        all += r.bytes;
    }
    return all;
}

} // namespace oldfixtures
