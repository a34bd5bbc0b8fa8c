/*
 * Turns a count into translated words, choosing the English source for one or for any other count.
 */
#include "locale/CountedWords.h"

#include <QCoreApplication>

namespace locale {

QString countedText(const char* context, std::size_t n, const CountedWords& words)
{
    // Passing n also fills %n and lets the translation pick its own plural form.
    return QCoreApplication::translate(context, n == 1 ? words.one : words.other, nullptr,
                                       static_cast<int>(n));
}

void addCountedIfAny(QStringList& parts, const char* context, std::size_t n, const CountedWords& words)
{
    if (n != 0) {
        parts << countedText(context, n, words);
    }
}

QString numberText(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

} // namespace locale
