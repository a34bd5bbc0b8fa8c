/*
 * Gives each named label or button under a root widget its English or French caption from a table;
 * a name that matches no label or button is passed over.
 */
#include "options/ControlTexts.h"

#include <QAbstractButton>
#include <QLabel>

namespace options {

void applyControlTexts(QWidget& root, std::span<const ControlText> texts, int language)
{
    for (const ControlText& text : texts) {
        const QString shown = QString::fromUtf8(language == kFrench ? text.french : text.english);
        QWidget* control = root.findChild<QWidget*>(QLatin1String(text.control));
        // qobject_cast yields null both for a missing control and for one of another kind, so
        // neither is touched.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(shown);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(shown);
        }
    }
}

} // namespace options
