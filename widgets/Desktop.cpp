/*
 * Implements the Qt-backed desktop services and the window-placement helpers. centreWindow picks a
 * rectangle and hands it to centredOn. restoreWindowPosition gathers every screen's free area and
 * lets keptOnScreens bring a saved frame back into view. keptOnScreens leaves the position alone
 * when the screens cover the frame; otherwise it picks one screen by overlap, then by distance,
 * and clamps the frame into it.
 */
#include "widgets/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace widgets {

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
    // Example: over at (0,0) sized 1000×800 and a window of 301×200 give (500 − 150, 400 − 100) =
    // (350, 300).
    return {over.left() + over.width() / 2 - size.width() / 2,
            over.top() + over.height() / 2 - size.height() / 2};
}

void centreWindow(QWidget& window, const QWidget* over)
{
    QRect area;
    if (over) {
        // frameGeometry includes the title bar, so the whole outer window is centred.
        area = over->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        // With neither a window to centre on nor a primary screen, the window stays where it is.
        return;
    }
    window.move(centredOn(area, window.frameGeometry().size()));
}

namespace {

// How far `point` lies from `area`, squared; 0 inside it.
qint64 distanceSquared(const QPoint& point, const QRect& area)
{
    // At most one outer term is positive, and it gives the gap on that axis. A point at x 1200
    // beside an area whose right edge is 999 gives dx 201.
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // Widened to 64 bits before multiplying, so large rectangles cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    QRegion free;
    for (const QRect& screen : screens) {
        free += screen;
    }
    // A frame lying across two adjacent screens still counts as covered, because the screens are
    // joined into one region first.
    if (screens.isEmpty() || QRegion(frame).subtracted(free).isEmpty()) {
        return frame.topLeft();
    }
    const QRect target =
        *std::min_element(screens.begin(), screens.end(), [&frame](const QRect& a, const QRect& b) {
            const qint64 overA = overlap(frame, a);
            const qint64 overB = overlap(frame, b);
            if (overA != overB) {
                // Greater overlap sorts first, so min_element picks the most-overlapped screen;
                // ties, including all zero, go to the screen nearest the frame's centre.
                return overA > overB;
            }
            return distanceSquared(frame.center(), a) < distanceSquared(frame.center(), b);
        });
    // The inner min keeps the right edge inside, and the outer max keeps the left edge inside and
    // wins when the frame is wider. Target 0..1919, width 800, x 1500 gives min(1500, 1120) =
    // 1120.
    return {std::max(target.left(), std::min(frame.left(), target.right() + 1 - frame.width())),
            std::max(target.top(), std::min(frame.top(), target.bottom() + 1 - frame.height()))};
}

void restoreWindowPosition(QWidget& window, QPoint topLeft)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    // The window's current frame size stands in for the saved frame's size.
    window.move(keptOnScreens(QRect(topLeft, window.frameGeometry().size()), screens));
}

} // namespace widgets
