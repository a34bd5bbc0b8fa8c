/*
 * Makes a label behave as a link. A left-button press and release inside it, or Enter or Space
 * while it has the focus, calls Click. Click emits clicked, then asks the desktop service to open
 * the URL, or the caption when the URL is blank. A Copy action in the label's own context menu
 * sends the caption to the same service. The label gets the focus only from Tab, and while it has
 * it, paintEvent draws the style's focus frame.
 */
#include "about/UrlLabel.h"

#include "about/UrlLabelAccessible.h"
#include "widgets/ContextMenuKey.h"
#include "widgets/Desktop.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace about {

namespace {

// True when nothing but characters of code 32 or less is left.
bool isBlank(const QString& text)
{
    // An empty string has no characters to test, so it counts as blank.
    for (const QChar ch : text) {
        if (ch.unicode() > 32) {
            return false;
        }
    }
    return true;
}

} // namespace

UrlLabel::UrlLabel(widgets::Desktop& desktop, QWidget* owner) : QLabel(owner), m_desktop(desktop)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link; a click opens it without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    UrlLabelAccessible::install();
    // The menu is a child of the label and is deleted with it.
    m_menu = new QMenu(this);
    m_copy = m_menu->addAction(QStringLiteral("Copy"));
    m_copy->setObjectName(QStringLiteral("CopyItem"));
    connect(m_copy, &QAction::triggered, this, &UrlLabel::CopyClick);
}

void UrlLabel::Click()
{
    emit clicked();
    // The address as stored is handed over, outer blanks and all.
    const QString target = isBlank(m_url) ? text() : m_url;
    // When both are blank nothing is opened, although clicked has already been emitted.
    if (!isBlank(target)) {
        m_desktop.open(target);
    }
}

void UrlLabel::CopyClick()
{
    m_desktop.copyText(text());
}

void UrlLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left-button press arms the click; a press of any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before releasing cancels the click.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The flag is cleared on every release, so a later release with no press before it does
    // nothing.
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        Click();
    }
}

void UrlLabel::keyPressEvent(QKeyEvent* event)
{
    // The context-menu key is checked first and is not passed on to QLabel.
    if (widgets::opensContextMenu(*event)) {
        widgets::requestContextMenu(*this, rect().center());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter or Space with Shift, Ctrl or another modifier falls through to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Click();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void UrlLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Shown whichever way the focus came: only the keyboard brings it here.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void UrlLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // popup does not block, and accepting the event keeps it from reaching the parent.
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace about
