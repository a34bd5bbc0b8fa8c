/*
 * Recognises the keys that open a context menu from the keyboard, and sends a widget the same
 * keyboard context-menu event those keys raise, placed in both widget and global coordinates.
 */
#include "widgets/ContextMenuKey.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

bool opensContextMenu(const QKeyEvent& event)
{
    // The keypad flag is masked off, so Shift, or no modifier, must be the only thing held with
    // the key.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void requestContextMenu(QWidget& target, QPoint position)
{
    QContextMenuEvent request(QContextMenuEvent::Keyboard, position, target.mapToGlobal(position));
    QCoreApplication::sendEvent(&target, &request);
}

} // namespace widgets
