// Draws the window's pictures into PNG files, each at its size and at double
// size ("name@2x.png") for screens of double density. Run by hand when a
// picture changes; the PNGs it writes are shipped in the program's resources.
//   g++ -std=c++20 -fPIC draw-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw app/resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

void draw(const QString& file, QSize size, const std::function<void(QPainter&)>& paint)
{
    for (int scale : {1, 2}) {
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to transparent first; whatever the
        // callback leaves untouched stays see-through.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p);
        // The painter is ended before save so that every stroke is in the image when it is
        // written.
        p.end();
        image.save(scale == 1 ? file
                              : QString(file).replace(QLatin1String(".png"), QLatin1String("@2x.png")));
    }
}

// Outline colour shared by most pictures and by card().
const QColor kInk(40, 40, 60);

// A page with a dog-eared top-right corner and ruled lines. It is drawn first as the base of
// new.png and options.png, which paint their own marks over it.
void card(QPainter& p)
{
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(220, 220, 230));
    // The folded corner is the triangle (20,3), (20,9), (26,9), filled a shade darker than the
    // page and outlined with the ink pen still set from the page.
    p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setPen(QPen(QColor(150, 150, 170), 1));
    // y takes 13, 17, 21 and 25, giving four ruled lines, each 12 units long.
    for (int y = 13; y <= 25; y += 4) {
        p.drawLine(10, y, 22, y);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current folder when none is given.
    const QString dir = argc > 1 ? argv[1] : ".";
    const QSize icon(32, 32);

    draw(dir + "/new.png", icon, [](QPainter& p) {
        card(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 150, 60));
        // A green disc of radius 7 in the lower right corner of the card, with a white plus drawn
        // across its centre (23,24).
        p.drawEllipse(QPointF(23, 24), 7, 7);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 20), QPointF(23, 28));
        p.drawLine(QPointF(19, 24), QPointF(27, 24));
    });

    draw(dir + "/save.png", icon, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(50, 90, 170));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(QColor(235, 235, 240));
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(50, 90, 170));
        p.drawRect(QRectF(18, 6, 3, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 17, 16, 11));
        p.setPen(QPen(QColor(150, 150, 170), 1));
        p.drawLine(10, 21, 22, 21);
        p.drawLine(10, 24, 22, 24);
    });

    draw(dir + "/delete.png", icon, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        // The gradient runs horizontally from x=8 to x=24, light in the middle and darker at both
        // sides. The can body, lid and handle all use it.
        QLinearGradient metal(8, 0, 24, 0);
        metal.setColorAt(0, QColor(170, 170, 180));
        metal.setColorAt(0.5, QColor(235, 235, 240));
        metal.setColorAt(1, QColor(150, 150, 160));
        p.setBrush(metal);
        QPainterPath can;
        can.moveTo(8, 10);
        can.lineTo(24, 10);
        can.lineTo(22, 29);
        can.lineTo(10, 29);
        can.closeSubpath();
        p.drawPath(can);
        p.drawRoundedRect(QRectF(6, 6, 20, 4), 1, 1);
        p.drawRect(QRectF(13, 3, 6, 3));
        p.setPen(QPen(QColor(110, 110, 120), 1));
        // Three vertical grooves on the can, at x = 13, 16 and 19.
        for (int x : {13, 16, 19}) {
            p.drawLine(x, 13, x, 26);
        }
    });

    draw(dir + "/print.png", icon, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(120, 120, 135));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(QColor(80, 200, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 19, 16, 10));
        p.setPen(QPen(QColor(150, 150, 170), 1));
        p.drawLine(10, 23, 22, 23);
        p.drawLine(10, 26, 19, 26);
    });

    draw(dir + "/options.png", icon, [](QPainter& p) {
        card(p);
        // Round caps and joins keep the short three-point check marks from showing square ends at
        // this size.
        p.setPen(QPen(QColor(30, 120, 200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (int y : {13, 19, 25}) {
            // Each mark dips two units below its line's y and rises three above it. For y=13 the
            // points are (9,12), (11,14), (14,10).
            p.drawPolyline(QPolygonF({QPointF(9, y - 1), QPointF(11, y + 1), QPointF(14, y - 3)}));
        }
    });

    draw(dir + "/quit.png", icon, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(5, 3, 15, 26));
        p.setBrush(QColor(120, 80, 40));
        // The darker quadrilateral over the left part of the rectangle is the open door leaf. The
        // red arrow drawn next points out of it to the right.
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 6), QPointF(13, 31), QPointF(5, 29)}));
        p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(17, 16), QPointF(29, 16));
        p.drawPolyline(QPolygonF({QPointF(25, 12), QPointF(29, 16), QPointF(25, 20)}));
    });

    // The only picture at 16×16, so its @2x file is 32×32.
    draw(dir + "/dial.png", QSize(16, 16), [](QPainter& p) {
        QPainterPath handset;
        handset.moveTo(2, 4);
        handset.cubicTo(2, 2, 4, 1, 5, 2);
        handset.lineTo(6.5, 5);
        handset.lineTo(5, 7);
        handset.cubicTo(6, 9, 7, 10, 9, 11);
        handset.lineTo(11, 9.5);
        handset.lineTo(14, 11);
        handset.cubicTo(15, 12, 14, 14, 12, 14);
        handset.cubicTo(7, 14, 2, 9, 2, 4);
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(30, 130, 60));
        p.drawPath(handset);
    });

    // The ring as the window shows it, stretched across the gap between the pages.
    draw(dir + "/ring.png", QSize(46, 12), [](QPainter& p) {
        // The ring is drawn in a space 34 units wide and stretched by 46/34 along x only. The
        // rounded rectangle from x=1 to 33 ends up spanning about 1.35 to 44.6 of the 46-pixel
        // width, and its corner rounding stretches with it.
        p.scale(46.0 / 34.0, 1);
        QLinearGradient metal(0, 2, 0, 10);
        metal.setColorAt(0, QColor(250, 250, 250));
        metal.setColorAt(0.45, QColor(175, 175, 185));
        metal.setColorAt(1, QColor(95, 95, 105));
        p.setPen(QPen(QColor(70, 70, 80), 0.8));
        p.setBrush(metal);
        p.drawRoundedRect(QRectF(1, 2, 32, 8), 4, 4);
    });

    draw(dir + "/book.png", icon, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(160, 40, 40));
        p.drawRoundedRect(QRectF(5, 3, 22, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24, 5, 3, 22));
        p.setBrush(QColor(240, 220, 150));
        p.drawRect(QRectF(10, 9, 12, 7));
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        // Four short dark strokes crossing the left edge of the cover, at y = 8, 14, 20 and 26.
        for (int y : {8, 14, 20, 26}) {
            p.drawLine(3, y, 7, y);
        }
    });
    return 0;
}
