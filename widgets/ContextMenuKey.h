#pragma once

#include <QPoint>

class QKeyEvent;
class QWidget;

namespace widgets {

// The keys that open a context menu from the keyboard: the Menu key and
// Shift+F10. Only some platforms turn them into a context-menu event
// themselves, so a control with a menu answers them in its key handler.
bool opensContextMenu(const QKeyEvent& event);

// Asks `target` for its context menu as the keyboard does, at `position` in
// its coordinates.
void requestContextMenu(QWidget& target, QPoint position);

} // namespace widgets
