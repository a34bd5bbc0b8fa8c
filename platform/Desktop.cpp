#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace platform {

void QtDesktop::open(const QString& target)
{
    // An address without a scheme ("www.example.com") or a file path is
    // understood as a user would mean it.
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void QtDesktop::copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QPoint centredOn(const QRect& over, const QSize& size)
{
    return {over.left() + over.width() / 2 - size.width() / 2,
            over.top() + over.height() / 2 - size.height() / 2};
}

void centreWindow(QWidget& window, const QWidget* over)
{
    QRect area;
    if (over) {
        area = over->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = QRect(QPoint(0, 0), screen->geometry().size());
    } else {
        return;
    }
    window.move(centredOn(area, window.frameGeometry().size()));
}

} // namespace platform
