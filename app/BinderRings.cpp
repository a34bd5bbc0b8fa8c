#include "app/BinderRings.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>

namespace app {

namespace {

constexpr int kHoleSize = 9;
// The holes' left edges: this far inside the list page's right edge, and
// this far inside the details page's left edge.
constexpr int kLeftHoleInset = 11;
constexpr int kRightHoleInset = 5;
// The top and bottom holes' distance from the pages' top and bottom edges.
constexpr int kEndHoleInset = 54;
// A ring reaches this far into each hole, and stands out above and below it.
constexpr int kRingIntoHole = 2;
constexpr int kRingHeight = 12;

// A hole of the binder rings, punched through the page edge.
class RingHole : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

BinderRings::BinderRings(QWidget& window, QFrame& left, QFrame& right)
    : QObject(&window), m_left(left), m_right(right)
{
    int shape = 1;
    for (QWidget*& hole : m_holes) {
        hole = new RingHole(&window);
        hole->setObjectName(QStringLiteral("Shape%1").arg(shape++));
    }
    int image = 2;
    for (QLabel*& ring : m_rings) {
        ring = new QLabel(&window);
        ring->setObjectName(QStringLiteral("Image%1").arg(image++));
        ring->setScaledContents(true);
    }
    left.installEventFilter(this);
    right.installEventFilter(this);
    place();
}

bool BinderRings::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == &m_left || watched == &m_right) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place();
    }
    return false;
}

void BinderRings::place()
{
    const QRect left = m_left.geometry();
    const QRect right = m_right.geometry();
    const int top = std::min(left.top(), right.top());
    const int bottom = std::max(left.bottom(), right.bottom()) + 1;
    const int heights[] = {top + kEndHoleInset, (top + bottom - kHoleSize) / 2,
                           bottom - kEndHoleInset - kHoleSize};
    const int leftX = left.right() + 1 - kLeftHoleInset;
    const int rightX = right.left() + kRightHoleInset;
    const QSize ringSize(rightX + kHoleSize / 2 - (leftX + kRingIntoHole), kRingHeight);
    const QPixmap ring = QIcon(QStringLiteral(":/pictures/ring.png")).pixmap(ringSize);
    for (std::size_t i = 0; i < m_rings.size(); ++i) {
        const int y = heights[i];
        m_holes[2 * i]->setGeometry(leftX, y, kHoleSize, kHoleSize);
        m_holes[2 * i + 1]->setGeometry(rightX, y, kHoleSize, kHoleSize);
        m_rings[i]->setPixmap(ring);
        m_rings[i]->setGeometry(leftX + kRingIntoHole, y - (kRingHeight - kHoleSize + 1) / 2,
                                ringSize.width(), ringSize.height());
    }
    for (QWidget* hole : m_holes) {
        hole->raise();
    }
    for (QLabel* ring : m_rings) {
        ring->raise();
    }
}

} // namespace app
