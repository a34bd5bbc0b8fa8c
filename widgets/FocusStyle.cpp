/*
 * Draws push buttons through the proxied style, then adds a dotted frame inside any button that
 * got the focus from the keyboard.
 */
#include "widgets/FocusStyle.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace widgets {

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // The base drawing comes first, so the frame lies on top of it.
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Both flags are required, so a button focused by a mouse click gets no frame.
    if (element != CE_PushButton || !button || !(button->state & State_HasFocus) ||
        !(button->state & State_KeyboardFocusChange)) {
        return;
    }
    // The focus rectangle is inset a little further, so the one-pixel pen stays clear of the
    // button's edge.
    const QRect frame = subElementRect(SE_PushButtonFocusRect, button, widget).adjusted(1, 1, -2, -2);
    // Saving and restoring keeps the dotted pen and empty brush from leaking into later drawing.
    painter->save();
    painter->setPen(QPen(button->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    painter->restore();
}

} // namespace widgets
