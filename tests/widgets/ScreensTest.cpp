// Window placement on a desktop of two screens whose primary one lies left
// of and below the origin (the test registration describes the screens).
#include "widgets/Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QRect primaryArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(Screens, TheDesktopIsTheOneDescribed)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(primaryArea(), QRect(-1280, 200, 1280, 1024));
}

TEST(Screens, CentringOnTheScreenHonoursItsPlaceOnTheDesktop)
{
    QWidget window;
    window.resize(632, 453);
    widgets::centreWindow(window, nullptr);
    EXPECT_EQ(window.pos(), QPoint(-1280 + 640 - 316, 200 + 512 - 226));
    EXPECT_TRUE(primaryArea().contains(window.frameGeometry()));
}

TEST(Screens, ASavedPositionOffEveryScreenComesBackOnOne)
{
    struct Case {
        QPoint saved;
        QPoint placed;
    };
    const Case cases[] = {
        {{-1000, 300}, {-1000, 300}}, // on the primary screen
        {{300, 100}, {300, 100}},     // on the other one
        {{-5000, 300}, {-1280, 300}}, // a screen that is gone
        {{300, 2000}, {300, 1080 - 453}},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(632, 453);
        widgets::restoreWindowPosition(window, c.saved);
        EXPECT_EQ(window.pos(), c.placed) << c.saved.x() << "," << c.saved.y();
    }
}

} // namespace
