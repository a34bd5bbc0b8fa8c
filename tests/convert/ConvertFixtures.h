#pragma once

#include "Fixtures.h"

#include <string>

// What the converter is expected to write, spelled out with the contact
// record's offsets by hand.
namespace convertfixtures {

// The header record of a contact file that the converter creates.
inline fixtures::RawRecord convertedHeader()
{
    fixtures::RawRecord r;
    r.put(0, "1.0Beta3")
        .put(31, "Zembrin Velmarindo 97")
        .put(62, "Zembrin Softwares")
        .put(113, "Converted records");
    return r;
}

// How many file descriptors this process holds open.
int openDescriptors();

} // namespace convertfixtures
