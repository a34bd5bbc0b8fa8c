#pragma once

#include <QString>

namespace locale {

// The order of the sorted list and combo boxes: alphabetical in the user's
// language without regard to letter case. Texts the collator holds equal are
// ordered by their characters, so the order is total and does not depend on
// the order the entries were added in.
bool listOrderLess(const QString& a, const QString& b);

} // namespace locale
