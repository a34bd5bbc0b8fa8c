#include "widgets/ExplorerButton.h"

#include <QIcon>

namespace widgets {

ExplorerButton::ExplorerButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(32, 32));
}

void ExplorerButton::setPicture(const QPixmap& picture)
{
    // The disabled picture is the same one greyed by the style.
    setIcon(QIcon(picture));
}

} // namespace widgets
