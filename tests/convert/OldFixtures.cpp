/*
 * Builds old 490-byte records for the conversion tests: an all-zero one, and a contact with both
 * names and the fixed text at kBirth.
 */
#include "OldFixtures.h"

namespace oldfixtures {

OldRaw blankOld()
{
    return OldRaw(kOldSize);
}

OldRaw oldContact(std::string_view lastName, std::string_view firstName)
{
    OldRaw r = blankOld();
    r.put(kFirstName, firstName).put(kLastName, lastName).put(kBirth, "  -  -  ");
    return r;
}

} // namespace oldfixtures
