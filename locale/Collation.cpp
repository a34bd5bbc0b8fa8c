#include "locale/Collation.h"

#include <QCollator>
#include <QLocale>

namespace locale {

namespace {

QCollator& listCollator()
{
    static QCollator collator = [] {
        // The C locale has no alphabet of its own: English stands in for it.
        QLocale locale;
        if (locale.language() == QLocale::C) {
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        }
        QCollator c{locale};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

bool listOrderLess(const QString& a, const QString& b)
{
    const int order = listCollator().compare(a, b);
    if (order != 0) {
        return order < 0;
    }
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace locale
