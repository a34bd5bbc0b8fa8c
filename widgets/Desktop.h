#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace widgets {

// The desktop's services a window asks for: opening a target with the
// handler the user chose for it, and the clipboard. Windows are handed one,
// so that tests can record what would have been opened.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a web or mail address, or a file, with the desktop's default
    // handler; never through a shell command line. Nothing is reported when
    // no handler takes it.
    virtual void open(const QString& target) = 0;
    // Puts `text` on the clipboard.
    virtual void copyText(const QString& text) = 0;
};

// The real desktop, through Qt (QDesktopServices and the clipboard).
class QtDesktop : public Desktop {
public:
    void open(const QString& target) override;
    void copyText(const QString& text) override;
};

// Where a window of outer size `size` goes to stand centred on the outer
// rectangle `over`; each half is an integer division truncating toward zero.
QPoint centredOn(const QRect& over, const QSize& size);

// Moves `window` so that its outer frame is centred on `over`'s outer frame,
// or, when `over` is null, on the free area of the primary screen where that
// screen stands on the desktop.
void centreWindow(QWidget& window, const QWidget* over);

// Where a window whose outer frame is `frame` goes so that it can be seen on
// screens whose free areas are `screens`: where it is when they cover it
// whole; otherwise the least way into the screen it overlaps most (or, when
// it overlaps none, the nearest one), its top left corner first when it is
// larger than that screen. Without any screen, where it is.
QPoint keptOnScreens(const QRect& frame, const QList<QRect>& screens);

// Moves `window` to a saved position of its outer frame's top left corner,
// kept on the screens the desktop has now (a screen may have gone since).
void restoreWindowPosition(QWidget& window, QPoint topLeft);

} // namespace widgets
