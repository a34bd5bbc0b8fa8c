#include "widgets/ExplorerButton.h"

#include <QIcon>
#include <QShortcutEvent>

namespace widgets {

ExplorerButton::ExplorerButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(32, 32));
}

void ExplorerButton::setPicture(const QString& file)
{
    // The disabled picture is the same one greyed by the style.
    setIcon(QIcon(file));
}

bool ExplorerButton::event(QEvent* event)
{
    // The toolkit's button shows itself pressed for a tenth of a second before
    // it clicks; the user waits for the command's result, not the button's.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QToolButton::event(event);
}

} // namespace widgets
