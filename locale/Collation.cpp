#include "locale/Collation.h"

#include "locale/CodePage.h"
#include "locale/ListOrder.h"

namespace locale {

bool listOrderLess(const QString& a, const QString& b)
{
    static const ListOrder order;
    const std::string bytesA = toCp1252(a);
    const std::string bytesB = toCp1252(b);
    if (bytesA == bytesB) {
        // Only texts with characters the code page cannot hold come out alike.
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    }
    return order.less(bytesA, bytesB);
}

} // namespace locale
