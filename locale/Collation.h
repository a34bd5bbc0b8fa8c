#pragma once

#include <QString>

namespace locale {

// The order of the sorted combo boxes, the contact list's own (ListOrder) for
// the process's collation locale: alphabetical in the user's language without
// regard to letter case, texts the collation holds equal by their characters,
// so the order is total and does not depend on the order the entries were
// added in. For the window's thread only.
bool listOrderLess(const QString& a, const QString& b);

} // namespace locale
