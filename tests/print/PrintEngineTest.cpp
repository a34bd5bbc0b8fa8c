// The markup line engine on the recording printer. With its default metrics
// a data line (8 point) is 32 units high, a label line (9 point bold) 36, and
// the gap unit 32 / 8 = 4.
#include "print/PrintEngine.h"
#include "QtPrinting.h"
#include "RecordingPrinter.h"

#include <gtest/gtest.h>

using print::PrintEngine;
using printer::RecordingPrinter;
using Op = RecordingPrinter::Op;

namespace {

constexpr int kData = 32;
constexpr int kLabel = 36;
constexpr int kGap = 4;

struct Drawn {
    QString text;
    int page;
    int x;
    int y;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << '"' << d.text.toStdString() << "\" page " << d.page << " at (" << d.x << ", " << d.y << ')';
}

class PrintEngineTest : public ::testing::Test {
protected:
    RecordingPrinter printer;
    PrintEngine engine{printer};

    std::vector<Drawn> drawn() const
    {
        std::vector<Drawn> out;
        for (const auto& call : printer.texts()) {
            out.push_back({call.text, call.page, call.rect.x(), call.rect.y()});
        }
        return out;
    }
};

TEST_F(PrintEngineTest, BeginResetsTheFontsMeasuresTheGapAndStartsTheJob)
{
    // These fonts are set only to show that PrintBegin replaces them with the defaults checked
    // below.
    engine.SetDataFont(QStringLiteral("Other"), 20);
    engine.SetLabelFont(QStringLiteral("Other"), 30);
    engine.PrintBegin(QStringLiteral("Title"));

    EXPECT_EQ(engine.GapUnit(), kGap);
    EXPECT_EQ(printer.title(), QStringLiteral("Title"));
    ASSERT_EQ(printer.calls(Op::BeginDoc).size(), 1u);
    EXPECT_EQ(printer.calls(Op::BeginDoc).front().text, QStringLiteral("Title"));
    // The gap is measured in the data font made bold, before the job starts.
    EXPECT_EQ(printer.font(), (printer::PrinterFont{QStringLiteral("MS Sans Serif"), 8, true, Qt::black}));
    EXPECT_EQ(engine.PrintX(), 0);
    EXPECT_EQ(engine.PrintY(), 0);
    EXPECT_FALSE(engine.Deferring());

    engine.PrintData(QStringLiteral("d"), 1, 0);
    engine.PrintLabel(QStringLiteral("l"), 1, 0);
    const auto texts = printer.texts();
    // Data is drawn in the data font, not bold; labels in the 9-point bold label font.
    EXPECT_EQ(texts[0].font, (printer::PrinterFont{QStringLiteral("MS Sans Serif"), 8, false, Qt::black}));
    EXPECT_EQ(texts[1].font, (printer::PrinterFont{QStringLiteral("MS Sans Serif"), 9, true, Qt::black}));
    engine.PrintEnd();
    EXPECT_FALSE(printer.inJob());
}

TEST_F(PrintEngineTest, ItemsWithLZeroShareTheLine)
{
    engine.PrintBegin(QString());
    engine.PrintData(QStringLiteral("left"), 0, 0);
    engine.PrintData(QStringLiteral("middle"), 0, 150);
    engine.PrintLabel(QStringLiteral("right"), 2, 300);
    engine.PrintData(QStringLiteral("next"), 1, 10);
    engine.PrintEnd();

    const std::vector<Drawn> expected = {
        {QStringLiteral("left"), 1, 0, 0},
        {QStringLiteral("middle"), 1, 150, 0},
        {QStringLiteral("right"), 1, 300, 0},
        {QStringLiteral("next"), 1, 10, kLabel + 2 * kGap},
    };
    // Items with L = 0 stay on the line; the item with L = 2 ends it, and the next line starts at
    // that label's height plus two gap units.
    EXPECT_EQ(drawn(), expected);
    // The line of "next" ends at its height plus its one gap unit.
    EXPECT_EQ(engine.PrintY(), kLabel + 2 * kGap + kData + kGap);
    // PrintX holds the x of the last item drawn.
    EXPECT_EQ(engine.PrintX(), 10);
}

TEST_F(PrintEngineTest, AnEmptyTextDrawsNothingButTakesItsLine)
{
    printer.setPageHeight(100);
    engine.PrintBegin(QString());
    engine.PrintLabel(QString(), 4, 0);
    EXPECT_EQ(engine.PrintY(), kLabel + 4 * kGap);
    EXPECT_TRUE(printer.texts().empty());

    // 52 + 36 = 88 fits; the next empty label would end at 92 + 36 > 100.
    engine.PrintLabel(QString(), 1, 0);
    EXPECT_EQ(printer.pages(), 1);
    engine.PrintLabel(QString(), 1, 0);
    EXPECT_EQ(printer.pages(), 2);
    // On the new page the label starts at 0, so Y is its height plus one gap unit.
    EXPECT_EQ(engine.PrintY(), kLabel + kGap);
}

TEST_F(PrintEngineTest, AnItemEndingExactlyAtThePageBottomStays)
{
    // 2 × 36 + 32 = 104: the first two lines take 36 each, and the third runs from 72 to 104.
    printer.setPageHeight(2 * (kData + kGap) + kData); // the third line ends at the bottom
    engine.PrintBegin(QString());
    engine.PrintData(QStringLiteral("1"), 1, 0);
    engine.PrintData(QStringLiteral("2"), 1, 0);
    engine.PrintData(QStringLiteral("3"), 0, 0);
    // An item that ends exactly at the bottom does not start a new page.
    EXPECT_EQ(printer.pages(), 1);
    engine.PrintData(QStringLiteral("4"), 1, 0); // the same line: still ends at the bottom
    EXPECT_EQ(printer.pages(), 1);
    // The item after an L = 0 item shares its line at y 72 and so also ends at 104.
    EXPECT_EQ(drawn().back(), (Drawn{QStringLiteral("4"), 1, 0, 2 * (kData + kGap)}));
}

TEST_F(PrintEngineTest, ABlockThatFitsIsDrawnWhereItBegan)
{
    engine.PrintBegin(QString());
    engine.PrintData(QStringLiteral("before"), 1, 0);
    const int top = engine.PrintY();

    engine.BeginBlock();
    EXPECT_TRUE(engine.Deferring());
    EXPECT_EQ(engine.BlockTop(), top);
    engine.PrintLabel(QStringLiteral("A"), 3, 0);
    engine.PrintLabel(QStringLiteral("Name"), 1, 0);
    engine.PrintData(QStringLiteral("Street"), 1, 20);
    // Measured, not drawn, while deferred.
    EXPECT_EQ(printer.texts().size(), 1u);
    const int afterLast = engine.PrintY();
    // With top at 36: "A" takes 36 to 72 plus 12, "Name" 84 to 120 plus 4, and "Street" 124 to 156
    // plus 4, ending at 160.
    EXPECT_EQ(afterLast, top + kLabel + 3 * kGap + kLabel + kGap + kData + kGap);
    engine.FlushBlock();

    EXPECT_FALSE(engine.Deferring());
    EXPECT_EQ(engine.PrintY(), afterLast);
    // Flushing draws the held items at their measured places and empties the markup buffer.
    EXPECT_TRUE(engine.MarkupBuffer().isEmpty());
    const std::vector<Drawn> expected = {
        {QStringLiteral("before"), 1, 0, 0},
        {QStringLiteral("A"), 1, 0, top},
        {QStringLiteral("Name"), 1, 0, top + kLabel + 3 * kGap},
        {QStringLiteral("Street"), 1, 20, top + 2 * kLabel + 4 * kGap},
    };
    EXPECT_EQ(drawn(), expected);
}

TEST_F(PrintEngineTest, ABlockThatWouldCrossTheBottomIsDrawnWholeOnTheNextPage)
{
    printer.setPageHeight(200);
    engine.PrintBegin(QString());
    engine.BeginBlock();
    engine.PrintLabel(QStringLiteral("first"), 1, 0);
    engine.PrintData(QStringLiteral("first data"), 1, 0);
    engine.FlushBlock();
    const int firstEnd = engine.PrintY(); // 76

    engine.BeginBlock();
    engine.PrintLabel(QStringLiteral("second"), 1, 0);  // 76..112
    engine.PrintData(QStringLiteral("second a"), 1, 0); // 116..148
    engine.PrintData(QStringLiteral("second b"), 1, 0); // 152..184
    EXPECT_EQ(printer.pages(), 1);
    engine.PrintData(QStringLiteral("second c"), 1, 0); // 188..220: past the bottom
    EXPECT_EQ(printer.pages(), 2);
    // Crossing the bottom while deferring starts a new page and moves the block's top to 0, so the
    // whole block, the earlier items included, is drawn there.
    EXPECT_EQ(engine.BlockTop(), 0);
    engine.PrintData(QStringLiteral("second d"), 1, 0);
    engine.FlushBlock();
    engine.PrintEnd();

    const std::vector<Drawn> expected = {
        {QStringLiteral("first"), 1, 0, 0},
        {QStringLiteral("first data"), 1, 0, kLabel + kGap},
        {QStringLiteral("second"), 2, 0, 0},
        {QStringLiteral("second a"), 2, 0, kLabel + kGap},
        {QStringLiteral("second b"), 2, 0, kLabel + kGap + (kData + kGap)},
        {QStringLiteral("second c"), 2, 0, kLabel + kGap + 2 * (kData + kGap)},
        {QStringLiteral("second d"), 2, 0, kLabel + kGap + 3 * (kData + kGap)},
    };
    // The first block stays on page 1; all of the second moves to page 2.
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(firstEnd, kLabel + kGap + kData + kGap);
    EXPECT_EQ(printer.pages(), 2);
}

TEST_F(PrintEngineTest, FlushingAnEmptyBlockOnlyGoesBackToItsTop)
{
    engine.PrintBegin(QString());
    engine.PrintData(QStringLiteral("x"), 1, 0);
    engine.BeginBlock();
    engine.FlushBlock();
    // Going back to the top of an empty block leaves Y where the block began, here after the one
    // data line.
    EXPECT_EQ(engine.PrintY(), kData + kGap);
    EXPECT_EQ(printer.texts().size(), 1u);
}

TEST_F(PrintEngineTest, DeferredItemsAreHeldAsMarkup)
{
    engine.PrintBegin(QString());
    engine.BeginBlock();
    engine.PrintData(QStringLiteral("abc"), 1, 20);
    engine.PrintLabel(QStringLiteral("B"), -2, 0);
    // Each held item keeps its L, which may be negative, its X and its text, in DATA or LABEL
    // tags.
    EXPECT_EQ(engine.MarkupBuffer(),
              QStringLiteral("<DATA>L=1X=20STR=abc</DATA><LABEL>L=-2X=0STR=B</LABEL>"));
}

TEST_F(PrintEngineTest, DeferredTextsPrintUnchanged)
{
    // Texts that look like the markup's own keys, tags or entities.
    const QString texts[] = {
        QStringLiteral("X=5"),
        QStringLiteral("L=7 STR=x"),
        QStringLiteral("a > b"),
        QStringLiteral("ends </DATA> here"),
        QStringLiteral("</LABEL>"),
        QStringLiteral("<DATA>L=1X=2STR=z</DATA>"),
        QStringLiteral("R&D &lt; &amp;"),
        QStringLiteral("Montr\u00e9al \u00c9mond"),
        QStringLiteral("<"),
    };
    engine.PrintBegin(QString());
    for (const QString& text : texts) {
        engine.BeginBlock();
        engine.PrintData(text, 1, 3);
        engine.PrintLabel(text, 1, 4);
        engine.FlushBlock();
    }
    const auto drawnTexts = printer.texts();
    // Each block yields one data and one label, in the order they were given.
    ASSERT_EQ(drawnTexts.size(), 2 * std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const auto& data = drawnTexts[2 * i];
        const auto& label = drawnTexts[2 * i + 1];
        EXPECT_EQ(data.text, texts[i]);
        EXPECT_EQ(data.rect.x(), 3);
        EXPECT_FALSE(data.font.bold);
        EXPECT_EQ(label.text, texts[i]);
        EXPECT_EQ(label.rect.x(), 4);
        EXPECT_TRUE(label.font.bold);
    }
}

TEST_F(PrintEngineTest, APrinterErrorEndsThePrint)
{
    // The first line ends at 32, within 40; the second would end at 36 + 32 = 68, so it needs a
    // new page, which fails.
    printer.setPageHeight(40);
    printer.failAt(Op::NewPage);
    engine.PrintBegin(QString());
    engine.PrintData(QStringLiteral("1"), 1, 0);
    // The printer's error leaves PrintData and is not caught by the engine.
    EXPECT_THROW(engine.PrintData(QStringLiteral("2"), 1, 0), printer::PrinterError);
}

} // namespace
