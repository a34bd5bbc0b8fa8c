// The About window and its link label, offscreen.
#include "RecordingDesktop.h"
#include "about/AboutDialog.h"
#include "about/UrlLabel.h"
#include "locale/Translations.h"
#include "widgets/Desktop.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using about::AboutDialog;
using about::UrlLabel;

// The expected points pin the rounding of a half pixel: away from zero. For example, 100 + (480 −
// 281) / 2 = 199.5 gives 200, and −50 + (11 − 4) / 2 = −46.5 gives −47. When the room is even, as
// in 4 − 1 or 9 − 3, there is nothing to round.
TEST(Placement, ASecondaryWindowIsCentredOnTheMainWindowsOuterFrame)
{
    struct Case {
        QRect main;
        QSize window;
        QPoint expected;
    };
    // Each case is the main window's outer frame, the secondary window's size, and the top-left
    // corner it must get.
    const Case cases[] = {
        {QRect(100, 100, 640, 480), QSize(346, 281), QPoint(247, 200)},
        {QRect(0, 0, 1024, 768), QSize(641, 481), QPoint(192, 144)},
        {QRect(-50, -20, 11, 9), QSize(4, 3), QPoint(-47, -17)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widgets::centredOn(c.main, c.window), c.expected);
    }
}

namespace {

class AboutTest : public ::testing::Test {
protected:
    locale::Translations translations; // the program's
    // It records what the label asks the desktop to open or copy, in `opened` and `copied`, so the
    // tests can read them back.
    widgets::RecordingDesktop desktop;
    QWidget mainWindow;

    AboutTest()
    {
        // The main window is placed and shown before any test runs so that its frame geometry is
        // real when the dialog is centred on it.
        mainWindow.setGeometry(100, 100, 640, 480);
        mainWindow.show();
    }

    // Shows the window modally as the Options dialog does; `inside` runs while it is up.
    int showModal(AboutDialog& window, std::function<void()> inside)
    {
        // A zero-delay timer posted before `exec()` fires only once the dialog's own modal loop is
        // running, so `inside` sees the window as it is shown. If `inside` leaves it open,
        // rejecting it keeps `exec()` from waiting forever.
        QTimer::singleShot(0, &window, [&window, inside] {
            EXPECT_TRUE(window.isVisible());
            inside();
            if (window.isVisible()) {
                ADD_FAILURE() << "left open";
                window.reject();
            }
        });
        return window.exec();
    }
};

} // namespace

// The same dialog is shown once per language: 0, 1 and 5. Only language 1 gives the French
// caption. Every other caption stays fixed.
TEST_F(AboutTest, ItCentresOnTheMainWindowAndOnlyItsCaptionFollowsTheLanguage)
{
    AboutDialog window(desktop, mainWindow);
    EXPECT_EQ(window.objectName(), "frmAbout");
    for (int language : {0, 1, 5}) {
        translations.setLanguage(language);
        // The main window moves 30 pixels per language (to x = 100, 130 and 250), so each showing
        // checks the centring against a new position.
        mainWindow.move(100 + 30 * language, 120);
        const int result = showModal(window, [&] {
            EXPECT_EQ(window.pos(),
                      widgets::centredOn(mainWindow.frameGeometry(), window.frameGeometry().size()));
            EXPECT_EQ(window.windowTitle(), language == 1
                                                ? QStringLiteral("A propos de Zembrin Velmarindo 97")
                                                : QStringLiteral("About Zembrin Velmarindo 97"));
            EXPECT_EQ(window.findChild<QLabel*>("Label8")->text(), "Version 1.0 Beta 3");
            EXPECT_EQ(window.findChild<QLabel*>("Label4")->text(), "Programmed by ");
            EXPECT_EQ(window.findChild<QPushButton*>("Button1")->text(), "&Ok");
            EXPECT_EQ(window.findChild<QLabel*>("Image1")->pixmap().size(), QSize(115, 235));
            window.findChild<QPushButton*>("Button1")->click();
        });
        // The Ok button ends the modal loop with `QDialog::Rejected`, not Accepted.
        EXPECT_EQ(result, QDialog::Rejected) << "Ok closes with the cancel result";
    }
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

    // The maker's address is the link's caption and target.
    auto* link = window.findChild<UrlLabel*>("UrlLabel1");
    // If the link is missing, this stops the test before the pointer is used.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), about::kWebAddress);
    EXPECT_EQ(link->URL(), about::kWebAddress);
    // `Click()` is called directly, with no mouse event, and must still reach the desktop with the
    // address.
    link->Click();
    EXPECT_EQ(desktop.opened, QStringList{about::kWebAddress});
}

// When the address is empty or only white space, the label falls back to its caption. A non-blank
// address is passed on as it is, leading spaces included. When both are blank, nothing is opened,
// but the label still sends its own `clicked`.
TEST_F(AboutTest, ALinkOpensItsAddressOrElseItsCaption)
{
    struct Case {
        const char* url;
        const char* caption;
        const char* opened; // nullptr: nothing is opened
    };
    const Case cases[] = {
        {"", "https://www.example.com/", "https://www.example.com/"},
        {"   ", "www.example.com", "www.example.com"},
        {" https://www.example.com/x", "Our site", " https://www.example.com/x"}, // handed over untrimmed
        {"mailto:info@example.com", "https://www.example.com/", "mailto:info@example.com"},
        {"", "  ", nullptr},
        {"\t", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each case gets a new label, so no address or caption carries over from the case before.
        UrlLabel link(desktop, &mainWindow);
        link.setURL(c.url);
        link.setText(c.caption);
        // The size gives `mouseClick` a centre point that lies inside the label.
        link.resize(200, 20);
        link.show();
        QSignalSpy ownClick(&link, &UrlLabel::clicked);
        // Clearing this keeps the check to the one click of this case.
        desktop.opened.clear();
        QTest::mouseClick(&link, Qt::LeftButton);
        EXPECT_EQ(ownClick.count(), 1) << "the label's own click event comes first, always";
        EXPECT_EQ(desktop.opened, c.opened ? QStringList{c.opened} : QStringList{});
    }

    // A press that ends outside the label, or with the other button, is no click.
    UrlLabel link(desktop, &mainWindow);
    link.setText("https://www.example.com/");
    link.resize(200, 20);
    link.show();
    desktop.opened.clear();
    // The press is at (5, 5) inside the 200-pixel-wide label and the release at x = 300, outside
    // it. With the right-button click after it, these events must open nothing.
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(300, 5));
    QTest::mouseClick(&link, Qt::RightButton);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(AboutTest, CopyPutsTheCaptionOnTheClipboard)
{
    UrlLabel link(desktop, &mainWindow);
    link.setText("https://www.example.com/");
    link.setURL("https://www.example.com/other");
    // The label shows a pointing hand cursor, as a link does.
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QMenu* menu = link.contextMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is a child of the label, so Qt deletes it with the label.
    EXPECT_EQ(menu->parent(), &link);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Copy");

    // Triggering the Copy action hands the caption to the desktop. The address set just above is
    // not used, and nothing is opened.
    menu->actions()[0]->trigger();
    EXPECT_EQ(desktop.copied, QStringList{"https://www.example.com/"}) << "the caption, not URL";
    EXPECT_TRUE(desktop.opened.isEmpty());

    // The desktop puts it on the system's clipboard.
    widgets::QtDesktop real;
    real.copyText(QString::fromUtf8("https://www.example.com/café"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("https://www.example.com/café"));
}
