// Where windows are put on the screens of a desktop.
#include "widgets/Desktop.h"

#include <QList>
#include <QRect>

#include <gtest/gtest.h>

namespace {

// Each case puts a 632 by 480 window, saved with its top-left corner at `saved`, among the listed
// screen rectangles, and gives the corner keptOnScreens must return.
TEST(WindowPlacement, ASavedPositionIsKeptOnTheScreens)
{
    const QRect wide(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024); // beside it, less tall
    const QRect left(-1280, 200, 1280, 1024);
    // Every case shares this size, so each moved corner is a screen edge less 632 or 480; pushed
    // back from the wide screen's right edge, x becomes 1920 - 632 = 1288.
    const QSize window(632, 480);
    struct Case {
        const char* what;
        QList<QRect> screens;
        QPoint saved;
        QPoint placed;
    };
    // Below the lower screen: at (2000, 700) the window lies only over the right screen, whose
    // bottom is 1024, so y becomes 1024 - 480 = 544 although the wide screen beside it reaches
    // 1080. Above the left screen, y 20 is moved down to its top at 200. A window larger than its
    // only screen goes to that screen's corner, and with no screen the saved point is returned as
    // it is.
    const Case cases[] = {
        {"on the screen", {wide}, {100, 50}, {100, 50}},
        {"right of it", {wide}, {5000, 50}, {1920 - 632, 50}},
        {"partly below it", {wide}, {100, 1000}, {100, 1080 - 480}},
        {"above and left of it", {wide}, {-3000, -3000}, {0, 0}},
        {"on the second screen", {wide, right}, {2500, 300}, {2500, 300}},
        {"across both screens", {wide, right}, {1700, 300}, {1700, 300}},
        {"below the lower screen, beside the taller", {wide, right}, {2000, 700}, {2000, 1024 - 480}},
        {"where a screen was unplugged", {wide}, {2500, 300}, {1920 - 632, 300}},
        {"on a screen left of the origin", {left, wide}, {-1000, 250}, {-1000, 250}},
        {"above a screen left of the origin", {left, wide}, {-1200, 20}, {-1200, 200}},
        {"far left of every screen", {left, wide}, {-9000, 500}, {-1280, 500}},
        {"larger than the screen", {QRect(0, 0, 600, 400)}, {50, 50}, {0, 0}},
        {"no screen known", {}, {5000, 5000}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        // QRect(point, size) makes the window's frame from its saved corner. The case's
        // description is streamed into the failure message, so a failing row can be told apart.
        EXPECT_EQ(widgets::keptOnScreens(QRect(c.saved, window), c.screens), c.placed) << c.what;
    }
}

} // namespace
