#include "widgets/MaskEdit.h"

#include <QFontMetrics>

#include <algorithm>

namespace widgets {

namespace {
constexpr QChar kBlank = QLatin1Char('_');
const QString kShape = QStringLiteral("99-99-99");
} // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // In Qt's mask language "0" is an optional digit and "9" a required one.
    setInputMask(QStringLiteral("00-00-99;_"));
}

QString MaskEdit::maskedText() const
{
    QString text = displayText();
    text.replace(kBlank, QLatin1Char(' '));
    return text;
}

void MaskEdit::setMaskedText(const QString& text)
{
    // A position to leave blank is given as the blank character itself, so
    // that the digits after it keep their places.
    QString shaped;
    for (qsizetype i = 0; i < kShape.size(); ++i) {
        if (kShape.at(i) == QLatin1Char('-')) {
            shaped.append(QLatin1Char('-'));
            continue;
        }
        const QChar ch = i < text.size() ? text.at(i) : kBlank;
        shaped.append(ch.isDigit() && ch.unicode() < 128 ? ch : kBlank);
    }
    setText(shaped);
}

QSize MaskEdit::sizeHint() const
{
    // The field's own hint makes room for seventeen letters "x".
    const QFontMetrics metrics = fontMetrics();
    const int date = std::max(metrics.horizontalAdvance(QStringLiteral("00-00-00")),
                              metrics.horizontalAdvance(QStringLiteral("__-__-__")));
    QSize hint = QLineEdit::sizeHint();
    hint.rwidth() += date - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return hint;
}

} // namespace widgets
