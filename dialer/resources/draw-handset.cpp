// Draws the dialer window's picture, a hand holding a telephone handset, into
// PNG files, at its size and at double size ("handset@2x.png") for screens of
// double density. Run by hand when the picture changes; the PNGs are shipped
// in the dialer's resources.
//   g++ -std=c++20 -fPIC draw-handset.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-handset
//   QT_QPA_PLATFORM=offscreen /tmp/draw-handset dialer/resources
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture on a canvas of 32 by 32.
void drawHandset(QPainter& p)
{
    const QColor ink(40, 40, 60);

    // The handset, lying from the upper left to the lower right.
    QPainterPath handset;
    handset.moveTo(3, 9);
    handset.cubicTo(3, 4, 7, 2, 10, 3);
    handset.lineTo(12, 9);
    handset.lineTo(9, 12);
    handset.cubicTo(11, 17, 15, 21, 20, 23);
    handset.lineTo(23, 20);
    handset.lineTo(29, 22);
    handset.cubicTo(30, 25, 28, 29, 23, 29);
    handset.cubicTo(12, 29, 3, 20, 3, 9);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(30, 130, 60));
    p.drawPath(handset);

    // The hand around its middle: a palm and four fingers.
    const QColor skin(235, 190, 150);
    p.setBrush(skin);
    p.setPen(QPen(QColor(150, 100, 70), 1));
    p.drawRoundedRect(QRectF(1, 15, 11, 14), 4, 4);
    for (int i = 0; i < 4; ++i) {
        p.drawRoundedRect(QRectF(8 + i * 0.5, 11 + i * 3.5, 9, 3.5), 1.7, 1.7);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? argv[1] : ".";
    for (int scale : {1, 2}) {
        QImage image(32 * scale, 32 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        drawHandset(p);
        p.end();
        image.save(dir + (scale == 1 ? "/handset.png" : "/handset@2x.png"));
    }
}
