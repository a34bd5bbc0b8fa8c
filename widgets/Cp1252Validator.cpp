/*
 * Filters text down to characters the code page can encode, optionally upper-casing them, both as
 * a field validator and as a standalone cleaner that MemoEdit also calls.
 */
#include "widgets/Cp1252Validator.h"

#include "book/Cp1252.h"

namespace widgets {

Cp1252Validator::Cp1252Validator(bool upperCase, QObject* parent) : QValidator(parent), m_upperCase(upperCase)
{
}

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const
{
    input = clean(input, m_upperCase, &pos);
    // The input has already been rewritten in place, so the validator never rejects and never
    // returns Intermediate.
    return Acceptable;
}

QString Cp1252Validator::clean(const QString& input, bool upperCase, int* pos)
{
    QString out;
    out.reserve(input.size());
    int newPos = pos ? *pos : 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        QChar ch = input.at(i);
        // A surrogate pair, or any character outside the code page, is dropped.
        if (ch.isSurrogate() || !book::cp1252::canEncode(ch.unicode())) {
            // Each dropped character before the cursor moves it back one: with the cursor at 4 and
            // one dropped character at index 1, the cursor becomes 3.
            if (pos && i < *pos) {
                --newPos;
            }
            continue;
        }
        if (upperCase) {
            const QChar upper = ch.toUpper();
            // The capital is kept only if it too is encodable; otherwise the original letter
            // stays.
            if (book::cp1252::canEncode(upper.unicode())) {
                ch = upper;
            }
        }
        out.append(ch);
    }
    if (pos) {
        *pos = newPos;
    }
    return out;
}

} // namespace widgets
