/*
 * Tests the text-entry widgets by typing into them: Cp1252Validator dropping characters the code
 * page lacks and upper-casing where it has a capital, conversion of text to and from that code
 * page, MaskEdit's dash-separated digit mask, MemoEdit storing line breaks as CR LF within its
 * length limit, and ExplorerButton's accelerator. typeText, from UserInput.h, enters the text into
 * the widget.
 */
#include "locale/CodePage.h"
#include "widgets/Cp1252Validator.h"
#include "widgets/ExplorerButton.h"
#include "widgets/MaskEdit.h"
#include "widgets/MemoEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "UserInput.h"

#include <gtest/gtest.h>

TEST(Cp1252Validator, TypedCharactersOutsideTheCodePageAreDropped)
{
    QLineEdit edit;
    edit.setValidator(new widgets::Cp1252Validator(false, &edit));
    edit.show();
    // Expected: ë, Œ and € are kept, while Ā and the emoji are dropped and typing goes on after
    // them.
    typeText(&edit, QString::fromUtf8("Zoë Œuvre €5 Ā😀x"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("Zoë Œuvre €5 x"));
}

TEST(Cp1252Validator, UpperCaseWhereTheCodePageHasTheCapital)
{
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"h3z 2y7", "H3Z 2Y7"},
        {"éÿœš", "ÉŸŒŠ"},
        {"ßµ", "ßµ"}, // no single capital in the code page: kept as typed
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setMaxLength(12);
        edit.setValidator(new widgets::Cp1252Validator(true, &edit));
        edit.show();
        typeText(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(Cp1252Text, RoundTripsThroughTheWindow)
{
    // Both directions are checked: decoding gives the expected text, and encoding that text gives
    // back the exact bytes, including the last byte, which decodes to U+0081.
    const std::string bytes = "Fran\xE7ois \x80 \x93quoted\x94 \x81";
    EXPECT_EQ(locale::fromCp1252(bytes), QString::fromUtf8("François € “quoted” \u0081"));
    EXPECT_EQ(locale::toCp1252(locale::fromCp1252(bytes)), bytes);
}

TEST(MaskEdit, StoredTextsShowAndReadBackUnchanged)
{
    widgets::MaskEdit edit;
    // An empty edit reads back as the mask with a space in every digit position, and setting empty
    // text restores that.
    EXPECT_EQ(edit.maskedText(), "  -  -  ");
    for (const char* text : {"24-06-61", "  -  -  ", " 1- 2-61", "1 -  -00", "  -12-  "}) {
        edit.setMaskedText(text);
        EXPECT_EQ(edit.maskedText(), text);
    }
    edit.setMaskedText("");
    EXPECT_EQ(edit.maskedText(), "  -  -  ");
}

TEST(MaskEdit, TypingFillsTheDigitPositions)
{
    widgets::MaskEdit edit;
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(0);
    // The letter a is expected to be refused, so the six digits fill the six digit positions and
    // the dashes are stepped over.
    typeText(&edit, "2406a61");
    EXPECT_EQ(edit.maskedText(), "24-06-61");
}

TEST(MemoEdit, LineBreaksAreStoredAsCrLfAndCountTwo)
{
    widgets::MemoEdit memo;
    // The limit counts stored characters, where each line break counts as two (CR LF) though the
    // editor shows one.
    memo.setMaxLength(10);
    memo.setText("ab\r\ncd");
    EXPECT_EQ(memo.toPlainText(), "ab\ncd");
    EXPECT_EQ(memo.text(), "ab\r\ncd");

    memo.show();
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    typeText(&memo, "efghijk");
    // "ab\r\ncd" is 6 stored characters, so only four of the seven typed characters (efgh) fit
    // under the limit of 10.
    EXPECT_EQ(memo.text(), "ab\r\ncdefgh") << "ten characters in stored form";
    EXPECT_EQ(memo.text().size(), 10);
}

TEST(MemoEdit, PastedTextIsCutToFitAndCleaned)
{
    widgets::MemoEdit memo;
    memo.setMaxLength(8);
    memo.setText("12");
    QTextCursor cursor = memo.textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo.setTextCursor(cursor);
    // With a limit of 8 and "12" already present, six characters fit; Ā is dropped, abcdef go in
    // before the old 12, and ghX are cut.
    memo.insertPlainText(QString::fromUtf8("ĀabcdefghX"));
    EXPECT_EQ(memo.text(), "abcdef12") << "the paste loses its end, the old text stays";
}

TEST(ExplorerButton, ItsAcceleratorClicksItAtOnceAndLeavesTheFocus)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* save = new widgets::ExplorerButton(&window);
    save->setText(QStringLiteral("&Save"));
    auto* field = new QLineEdit(&window);
    layout->addWidget(save);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QSignalSpy clicked(save, &QToolButton::clicked);

    // Alt+S matches the & accelerator in "&Save".
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicked.count(), 1) << "clicked by the key itself, not after the button's pressed look";
    EXPECT_FALSE(save->isDown());
    EXPECT_TRUE(field->hasFocus()) << "the focus stays where the user was typing";

    save->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // The wait gives a late click time to arrive, so that a delayed click would still be counted.
    QTest::qWait(150);
    EXPECT_EQ(clicked.count(), 1) << "a disabled button is not clicked";
}
