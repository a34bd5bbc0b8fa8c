#include "about/UrlLabel.h"

#include "widgets/Desktop.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace about {

namespace {

// True when nothing but characters of code 32 or less is left.
bool isBlank(const QString& text)
{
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
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        Click();
    }
}

void UrlLabel::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace about
