#pragma once

#include <QObject>

#include <array>

class QFrame;
class QLabel;
class QWidget;

namespace app {

// The main window's binder rings: three rings, each through a hole near the
// inner edge of the list's page and one near the edge of the details' page,
// at the top, in the middle and at the foot of the pages. Pure decoration,
// kept over the two pages wherever the window's layout puts them.
class BinderRings : public QObject {
public:
    // The holes (Shape1 to Shape6) and rings (Image2 to Image4) are children
    // of `window`, over `left` and `right`, which are children of it too.
    BinderRings(QWidget& window, QFrame& left, QFrame& right);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QFrame& m_left;
    QFrame& m_right;
    std::array<QWidget*, 6> m_holes{};
    std::array<QLabel*, 3> m_rings{};
};

} // namespace app
