/*
 * Tests the converter window: its named child widgets, texts, layout, border and placement, then
 * what clicking its button does. Message boxes go through the ScriptedMessageBoxes passed to the
 * constructor, which records each shown box so the tests can read its kind and text. The click
 * tests enter a fresh temporary directory first, because the conversion works on ZVM97.DAT and
 * ZVM97.NAM by relative name. Each click runs one whole conversion and reports its result in one
 * information box.
 */
#include "ConvertFixtures.h"
#include "Fixtures.h"
#include "OldFixtures.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "convert/ConverterWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <sys/stat.h>

using widgets::ScriptedMessageBoxes;
using Kind = widgets::ScriptedMessageBoxes::Kind;

namespace {

const QString kTitle = QStringLiteral("Zembrin Velmarindo 97 DAT to NAM converter");

} // namespace

TEST(ConverterWindow, ControlsTextsAndPlacement)
{
    ScriptedMessageBoxes boxes;
    convert::ConverterWindow window(boxes);
    window.show();
    // The window is waited on until it is exposed, so that its geometry and screen are real when
    // the checks read them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(window.windowTitle(), kTitle);
    // findChild searches by object name, so each public member pointer must also carry the
    // matching object name.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1")), window.Label1);
    EXPECT_EQ(window.findChild<QFrame*>(QStringLiteral("Bevel1")), window.Bevel1);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2")), window.Label2);
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("Button1")), window.Button1);

    EXPECT_EQ(window.Label1->text(),
              QStringLiteral(
                  "This utility will convert your actual Zembrin Velmarindo 97 BETA 2 or BETA 2a names "
                  "database (ZVM97.DAT) to a new file format called ZVM97.NAM used by Version 1.0 BETA 3 "
                  "and above."));
    // The literal is split after the escape because a following c is a hex digit and would
    // otherwise be read as part of the \xA9 escape.
    EXPECT_EQ(window.Label2->text(),
              QString::fromUtf8("Cet utilitaire ex\xC3\xA9"
                                "cutera une conversion de votre database de noms du "
                                "Zembrin Velmarindo 97 BETA 2 ou BETA 2a (ZVM97.DAT) vers un nouveau fichier "
                                "ZVM97.NAM utilis\xC3\xA9 par la Version 1.0 BETA 3 ou plus."));
    EXPECT_EQ(window.Button1->text(), QStringLiteral("Do it!"));
    EXPECT_TRUE(window.Label1->wordWrap());
    EXPECT_TRUE(window.Label2->wordWrap());

    // Each text is shown whole, and the rule lies between them.
    for (QLabel* label : {window.Label1, window.Label2}) {
        // Equal minimum and maximum sizes mean the label has a fixed size.
        EXPECT_EQ(label->minimumSize(), label->maximumSize()) << "fixed size";
        // A height at least heightForWidth of the label's width means the wrapped text fits
        // without being clipped.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(window.rect().contains(label->geometry()));
    }
    EXPECT_EQ(window.Bevel1->frameShape(), QFrame::HLine);
    // These three checks give the vertical order Label1, Bevel1, Label2, Button1.
    EXPECT_GE(window.Bevel1->y(), window.Label1->geometry().bottom());
    EXPECT_LE(window.Bevel1->geometry().bottom(), window.Label2->y());
    EXPECT_GE(window.Button1->y(), window.Label2->geometry().bottom());
    EXPECT_TRUE(window.rect().contains(window.Button1->geometry()));

    // A fixed border with a minimise button and no maximise button.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.size(), window.minimumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    // The button is the first control in tab order and has the focus.
    EXPECT_EQ(window.focusWidget(), window.Button1);

    // Centred on the screen when it opens.
    const QRect area = window.screen()->availableGeometry();
    // frameGeometry includes the window decorations, and one pixel of slack allows for rounding
    // when the free space is odd.
    const QPoint offset = window.frameGeometry().center() - area.center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
}

TEST(ConverterWindow, EachClickRunsAWholeConversion)
{
    TempDir dir;
    dir.enter();
    // The middle record carries the deletion mark @~, so it is not converted.
    writeFile("ZVM97.DAT",
              oldfixtures::join({oldfixtures::oldContact("Dunn", "Dee"), oldfixtures::oldContact("@~"),
                                 oldfixtures::oldContact("Evans", "Eve")}));
    ScriptedMessageBoxes boxes;
    convert::ConverterWindow window(boxes);
    window.show();

    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QTest::mouseClick(window.Button1, Qt::LeftButton);

    const QString done = QStringLiteral("Done! you can now delete your ZVM97.DAT");
    ASSERT_EQ(boxes.shown().size(), 2);
    for (const auto& box : boxes.shown()) {
        EXPECT_EQ(box.kind, Kind::Information);
        EXPECT_EQ(box.text, done);
    }
    EXPECT_TRUE(window.Button1->isEnabled()) << "the button stays enabled";
    EXPECT_TRUE(fileExists("ZVM97.DAT")) << "the old file is left in place";
    const std::string dee = fixtures::contact("Dunn", "Dee").bytes;
    const std::string eve = fixtures::contact("Evans", "Eve").bytes;
    // The header is written only once: the second click finds ZVM97.NAM and appends to it.
    EXPECT_EQ(readFile("ZVM97.NAM"), convertfixtures::convertedHeader().bytes + dee + eve + dee + eve);
}

TEST(ConverterWindow, FailuresAreShownAndNoCompletionFollows)
{
    TempDir dir;
    dir.enter();
    ScriptedMessageBoxes boxes;
    convert::ConverterWindow window(boxes);

    // With no ZVM97.DAT in the directory the click only shows the missing-file box; the window is
    // never shown in this test.
    window.Button1->click();
    EXPECT_FALSE(fileExists("ZVM97.NAM"));

    writeFile("ZVM97.DAT", oldfixtures::join({oldfixtures::oldContact("Dunn")}));
    const std::string book = fixtures::join({fixtures::header(), fixtures::contact("Adams")});
    writeFile("ZVM97.NAM", book);
    // Making the existing book read-only makes the second click fail on opening it.
    ASSERT_EQ(::chmod("ZVM97.NAM", 0444), 0);
    window.Button1->click();

    // Only these two boxes appear, in this order, so no completion message followed either
    // failure.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("I can find the file ZVM97.DAT"),
                                          QStringLiteral("Cannot open ZVM97.NAM: ") +
                                              QString::fromLocal8Bit(std::strerror(EACCES))}));
    for (const auto& box : boxes.shown()) {
        EXPECT_EQ(box.kind, Kind::Information);
    }
    EXPECT_EQ(readFile("ZVM97.NAM"), book);
}
