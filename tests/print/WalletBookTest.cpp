// The wallet book on the recording printer. With its default metrics "N" in
// 8 point is w = 8 wide and h = 32 high, so g = 8, m = 36, a card is 864 high
// and 2 x 228 wide, the card pitch is 896 and a column holds 792 units of
// contacts. A contact with only a home phone takes 40, 80 with its heading.
#include "print/WalletBook.h"
#include "QtPrinting.h"
#include "RecordingPrinter.h"
#include "SampleBook.h"
#include "locale/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using book::Field;
using printer::RecordingPrinter;
using Op = RecordingPrinter::Op;
using Call = RecordingPrinter::Call;

namespace {

// The metrics the recording printer reports, as set out above; W = 228 is the width of half a
// card.
constexpr int w = 8;
constexpr int h = 32;
constexpr int g = 8;
constexpr int m = 36;
constexpr int W = 228;
constexpr int kCardHeight = 864;
// kPitch is the card height plus 32: the distance from one card's top to the next card's top on a
// page.
constexpr int kPitch = 896;

const QString kWingdings = QStringLiteral("Wingdings");

// Contacts named "<stem><nn>" with a home phone only.
std::vector<book::ContactRecord> named(const std::string& stem, int count, int from = 0)
{
    // "%03d" pads the number to three digits, so "A009" sorts before "A010" and the contacts keep
    // their number order.
    std::vector<book::ContactRecord> out;
    for (int i = from; i < from + count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d", stem.c_str(), i);
        out.push_back(samples::contact({{Field::LastName, name}, {Field::Phone1, "555"}}));
    }
    return out;
}

// Joins two lists of contacts to build mixed books. a is taken by value and appended to, so
// neither argument is changed.
std::vector<book::ContactRecord> operator+(std::vector<book::ContactRecord> a,
                                           const std::vector<book::ContactRecord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WalletBookTest : public ::testing::Test {
protected:
    RecordingPrinter printer;
    book::ContactIndex index;

    void print(const std::vector<book::ContactRecord>& records)
    {
        // The index is filled from the records, and the wallet book is printed from its head.
        samples::fillIndex(index, records);
        print::PrintWalletBook(printer, index.head());
    }

    // The texts that are a contact's key.
    std::vector<Call> names() const
    {
        // Keys are turned from cp1252 into QStrings, so only drawn texts equal to a contact's key
        // count as names.
        std::set<QString> keys;
        for (const book::IndexNode* node = index.head(); node; node = node->Next) {
            keys.insert(locale::fromCp1252(node->Key()));
        }
        std::vector<Call> out;
        for (const Call& call : printer.texts()) {
            if (keys.count(call.text)) {
                out.push_back(call);
            }
        }
        return out;
    }
    std::vector<Call> headings() const
    {
        std::vector<Call> out;
        for (const Call& call : printer.texts()) {
            // Headings are the only texts drawn in white, on their black bar.
            if (call.font.colour == QColor(Qt::white)) {
                out.push_back(call);
            }
        }
        return out;
    }
    std::vector<Call> pageNumbers() const
    {
        std::vector<Call> out;
        for (const Call& call : printer.texts()) {
            if (call.text.startsWith(QStringLiteral("Page "))) {
                out.push_back(call);
            }
        }
        return out;
    }
    const Call* drawnText(const QString& text) const
    {
        // The first TextOut with exactly this text, or nullptr if none.
        for (const Call& call : printer.calls()) {
            if (call.op == Op::TextOut && call.text == text) {
                return &call;
            }
        }
        return nullptr;
    }
};

TEST_F(WalletBookTest, OneContactMakesOneCardWithPagesOneAndTwo)
{
    print({samples::contact({{Field::LastName, "Abel"},
                             {Field::FirstName, "Anne"},
                             {Field::Phone1, "111"},
                             {Field::Phone2, "2222"},
                             {Field::Email, "a@b.c"}})});

    struct Expected {
        QString text;
        int x;
        int y;
        bool bold;
        QString font;
        QColor colour;
        QColor brush;
    };
    const QString sans = QStringLiteral("MS Sans Serif");
    const int top = m;             // the heading
    const int line1 = top + h + g; // 76
    // x positions follow from w = 8. The heading is centred at (228 − 8) / 2 = 110. "111" is 3
    // characters wide, so it starts at 228 − 32 − 24 = 172 and ends at W − 4w = 196. Its symbol
    // starts at W − 3w = 204. "Page 2" ends at 2W − w = 448, 6 characters before that at 400. Both
    // page numbers sit at y = 864 − 32 − 2 = 830.
    const std::vector<Expected> expected = {
        {QStringLiteral("A"), (W - w) / 2, top, false, sans, Qt::white, Qt::black},
        {QStringLiteral("Abel Anne"), w, line1, false, sans, Qt::black, Qt::white},
        {QStringLiteral("111"), W - 4 * w - 3 * w, line1, false, sans, Qt::black, Qt::white},
        {QStringLiteral("("), W - 2 * w - w, line1, false, kWingdings, Qt::black, Qt::white},
        {QStringLiteral("2222"), W - 4 * w - 4 * w, line1 + h, false, sans, Qt::black, Qt::white},
        {QStringLiteral(")"), W - 2 * w - w, line1 + h, false, kWingdings, Qt::black, Qt::white},
        {QStringLiteral("a@b.c"), W - 4 * w - 5 * w, line1 + 2 * h, false, sans, Qt::black, Qt::white},
        {QStringLiteral("."), W - 2 * w - w, line1 + 2 * h, false, kWingdings, Qt::black, Qt::white},
        {QStringLiteral("Page 1"), w, kCardHeight - h - 2, true, sans, Qt::black, Qt::white},
        {QStringLiteral("Page 2"), 2 * W - w - 6 * w, kCardHeight - h - 2, true, sans, Qt::black, Qt::white},
    };
    const auto texts = printer.texts();
    // The count and the order of all ten texts are fixed.
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].rect.topLeft(), QPoint(expected[i].x, expected[i].y));
        EXPECT_EQ(texts[i].font.bold, expected[i].bold);
        EXPECT_EQ(texts[i].font.name, expected[i].font);
        EXPECT_EQ(texts[i].font.size, 8);
        EXPECT_EQ(texts[i].font.colour, expected[i].colour);
        EXPECT_EQ(texts[i].brush, expected[i].brush);
        EXPECT_EQ(texts[i].page, 1);
    }

    // The frame, the fold and the heading bar.
    const auto rectangles = printer.calls(Op::Rectangle);
    // Two rectangles: the card frame from (0, 0) to (456, 864), and the heading bar from 3W/8 = 85
    // to 5W/8 = 142, both computed in integers.
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_EQ(rectangles[0].rect, QRect(QPoint(0, 0), QPoint(2 * W, kCardHeight)));
    EXPECT_EQ(rectangles[0].brush, QColor(Qt::white));
    EXPECT_EQ(rectangles[1].rect, QRect(QPoint(3 * W / 8, top), QPoint(5 * W / 8, top + h)));
    EXPECT_EQ(rectangles[1].brush, QColor(Qt::black));
    // The fold is a line at x = W, down the whole height of the card.
    EXPECT_EQ(printer.calls(Op::MoveTo).front().rect.topLeft(), QPoint(W, 0));
    EXPECT_EQ(printer.calls(Op::LineTo).front().rect.topLeft(), QPoint(W, kCardHeight));

    // One job, with the title the printer holds; the canvas left regular, black on white.
    EXPECT_EQ(printer.jobs(), 1);
    EXPECT_FALSE(printer.inJob());
    EXPECT_FALSE(printer.font().bold);
    EXPECT_EQ(printer.font().name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(printer.brushColour(), QColor(Qt::white));
    EXPECT_TRUE(printer.calls(Op::SetTitle).empty());

    const book::IndexNode* node = index.head();
    EXPECT_EQ(node->PrintHeight, h + g + h + h);
    EXPECT_EQ(node->PrintColumn, 1);
}

TEST_F(WalletBookTest, TheRightHalfHasTheSameMarginsMirrored)
{
    // 18 contacts fill column 1 (80 + 17 x 40); the 19th opens column 2,
    // the right half of the only card.
    print(named("A", 19));
    const Call* right = drawnText(QStringLiteral("A018 "));
    ASSERT_NE(right, nullptr);
    // The name starts at W + 2w = 244, the left half's inner margin mirrored.
    EXPECT_EQ(right->rect.topLeft(), QPoint(W + 2 * w, m));
    const Call* phone = nullptr;
    const Call* symbol = nullptr;
    const auto texts = printer.texts();
    for (const Call& call : texts) {
        if (call.rect.y() == m && call.rect.x() > W) {
            if (call.text == QStringLiteral("555")) {
                phone = &call;
            } else if (call.text == QStringLiteral("(")) {
                symbol = &call;
            }
        }
    }
    ASSERT_TRUE(phone && symbol);
    // On each half, the symbol ends at that half's outer margin and the phone ends 2w before it:
    // on the right, at 432 and 448.
    EXPECT_EQ(phone->rect.right() + 1, 2 * W - 3 * w);
    EXPECT_EQ(symbol->rect.right() + 1, 2 * W - w);
    EXPECT_EQ(headings().size(), 1u); // A018 follows A017: no second heading
}

// How the columns fall on the cards, and the cards on the pages.
struct CardCase {
    const char* name;
    int contacts; // named A000, A001...: 18 in column 1, 19 in each further column
    // The page height set on the printer, which decides how many cards fit on a page.
    int pageHeight;
    int columns;                            // before the odd count is made even
    std::vector<std::pair<int, int>> cards; // (page, top) of card 1, 2...
};

// Names the parameter in gtest's output.
void PrintTo(const CardCase& c, std::ostream* out)
{
    *out << c.name;
}

class WalletBookCards : public WalletBookTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(WalletBookCards, ColumnsAreNumberedAndPairedOnTheCards)
{
    const CardCase& c = GetParam();
    printer.setPageHeight(c.pageHeight);
    print(named("A", c.contacts));

    // The last contact's PrintColumn is the number of columns.
    int last = 0;
    for (const book::IndexNode* node = index.head(); node; node = node->Next) {
        last = node->PrintColumn;
    }
    ASSERT_EQ(last, c.columns);
    // An odd count is raised to even so every card has two halves: 3 columns give a total of 4, on
    // 2 cards.
    const int total = c.columns + c.columns % 2;
    const int cards = total / 2;
    ASSERT_EQ(static_cast<int>(c.cards.size()), cards);

    // The frames, one a card, at their page and top.
    const auto frames = printer.calls(Op::Rectangle);
    // The frames come first for card 1, then the heading bar, then cards 2 onward, so card b's
    // frame is at index 0 when b is 1 and at b otherwise.
    ASSERT_EQ(static_cast<int>(frames.size()), cards + 1); // and the one heading bar
    for (int b = 1; b <= cards; ++b) {
        SCOPED_TRACE("card " + std::to_string(b));
        const Call& frame = frames[b == 1 ? 0 : b];
        EXPECT_EQ(frame.page, c.cards[b - 1].first);
        EXPECT_EQ(frame.rect.top(), c.cards[b - 1].second);
        EXPECT_EQ(frame.rect.bottom(), c.cards[b - 1].second + kCardHeight);
    }
    // The printer's page count equals the page of the last card.
    EXPECT_EQ(printer.pages(), c.cards.back().first);

    // Page B on the left of card B, page total - B + 1 on its right.
    const auto numbers = pageNumbers();
    ASSERT_EQ(static_cast<int>(numbers.size()), 2 * cards);
    // Card b carries page b on its left and page total − b + 1 on its right. With a total of 4,
    // card 1 holds pages 1 and 4, and card 2 holds pages 2 and 3.
    for (int b = 1; b <= cards; ++b) {
        const Call& left = numbers[2 * (b - 1)];
        const Call& right = numbers[2 * (b - 1) + 1];
        const int top = c.cards[b - 1].second;
        EXPECT_EQ(left.text, QStringLiteral("Page %1").arg(b));
        EXPECT_EQ(left.rect.topLeft(), QPoint(w, top + kCardHeight - h - 2));
        EXPECT_EQ(right.text, QStringLiteral("Page %1").arg(total - b + 1));
        EXPECT_EQ(right.rect.right() + 1, 2 * W - w);
        EXPECT_EQ(left.page, c.cards[b - 1].first);
        EXPECT_EQ(right.page, c.cards[b - 1].first);
    }

    // Every contact on the card and half of its column, inside the margins.
    const auto drawnNames = names();
    ASSERT_EQ(static_cast<int>(drawnNames.size()), c.contacts);
    std::map<QString, Call> byName;
    for (const Call& call : drawnNames) {
        byName.emplace(call.text, call);
    }
    for (const book::IndexNode* node = index.head(); node; node = node->Next) {
        const QString key = locale::fromCp1252(node->Key());
        SCOPED_TRACE(key.toStdString());
        const int column = node->PrintColumn;
        // Columns past the card count go on right halves, in reverse order. With a total of 4,
        // column 3 is on card 4 − 3 + 1 = 2, and column 4 is on card 1.
        const bool rightHalf = column > cards;
        const int card = rightHalf ? total - column + 1 : column;
        const Call& call = byName.at(key);
        EXPECT_EQ(call.page, c.cards[card - 1].first);
        EXPECT_EQ(call.rect.x(), rightHalf ? W + 2 * w : w);
        // Each name lies between the card's top plus m and its bottom minus m.
        EXPECT_GE(call.rect.y(), c.cards[card - 1].second + m);
        EXPECT_LE(call.rect.bottom() + 1, c.cards[card - 1].second + kCardHeight - m);
    }
    // Only the first contact has a heading: the others share its initial,
    // also the first contact of each further column.
    EXPECT_EQ(headings().size(), 1u);
}

// For the third case, 18 + 19 x 12 + 1 = 247 contacts fill 13 columns and open a 14th. A page of 2
// x 896 + 50 holds two cards, so the 7 cards take 4 pages. A page of exactly one pitch, one
// shorter than that, or one of height 0 all get one card a page.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletBookCards,
    ::testing::Values(
        CardCase{"OneContact", 1, 2 * kPitch, 1, {{1, 0}}},
        CardCase{"ThreeColumnsMakeCardsOneFourAndTwoThree", 38, 2 * kPitch, 3, {{1, 0}, {1, kPitch}}},
        CardCase{"TwoCardsPerPageBreakBeforeCardsThreeFiveSeven",
                 18 + 19 * 12 + 1,
                 2 * kPitch + 50,
                 14,
                 {{1, 0}, {1, kPitch}, {2, 0}, {2, kPitch}, {3, 0}, {3, kPitch}, {4, 0}}},
        CardCase{"OneCardPerPage", 38, kPitch, 3, {{1, 0}, {2, 0}}},
        CardCase{"PageShorterThanACardTakesOneCardAPage", 38, kPitch - 1, 3, {{1, 0}, {2, 0}}},
        CardCase{"EmptyPage", 38, 0, 3, {{1, 0}, {2, 0}}}),
    [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

TEST_F(WalletBookTest, AHeadingMovesToTheNextColumnWithItsContact)
{
    // 17 A contacts use 720 of column 1's 792: the B heading (40) would fit,
    // the heading and its contact (80) do not.
    print(named("A", 17) + named("B", 1));
    const auto bars = headings();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].text, QStringLiteral("B"));
    // The heading is centred on the right half, at W + 110 = 338.
    EXPECT_EQ(bars[1].rect.topLeft(), QPoint(W + (W - w) / 2, m)); // top of column 2, the right half
    const auto rectangles = printer.calls(Op::Rectangle);
    // The bar is mirrored onto the right half, from W + 85 to W + 142.
    EXPECT_EQ(rectangles.back().rect, QRect(QPoint(W + 3 * W / 8, m), QPoint(W + 5 * W / 8, m + h)));
    const Call* b = drawnText(QStringLiteral("B000 "));
    ASSERT_NE(b, nullptr);
    // The contact sits under its heading, at m + h + g = 76.
    EXPECT_EQ(b->rect.topLeft(), QPoint(W + 2 * w, m + h + g));
    // The 17 A contacts stay in column 1.
    EXPECT_EQ(index.head()->PrintColumn, 1);
}

TEST_F(WalletBookTest, SmallInitialsGetTheCapitalAndASecondHeading)
{
    print({samples::contact({{Field::LastName, "martin"}}), samples::contact({{Field::LastName, "Martin"}}),
           samples::contact({{Field::LastName, "Zola"}}), samples::contact({{Field::LastName, "\xC9mond"}}),
           samples::contact({{Field::LastName, "\xE9mile"}}), samples::contact({{Field::LastName, "1st"}})});
    QStringList letters;
    for (const Call& call : headings()) {
        letters << call.text;
    }
    // Byte order: digits, capitals, small letters, accented letters; only a to z are raised.
    EXPECT_EQ(letters,
              (QStringList{QStringLiteral("1"), QStringLiteral("M"), QStringLiteral("Z"), QStringLiteral("M"),
                           QStringLiteral("\u00c9"), QStringLiteral("\u00e9")}));
}

TEST_F(WalletBookTest, TheHomePhoneSymbolIsPrintedWithoutAHomePhone)
{
    // "Roy" has no phone, yet the symbol is drawn on his only line, at m + h + g = 76 below the
    // heading, and his height is one line of 40.
    print({samples::contact({{Field::LastName, "Roy"}})});
    int symbols = 0;
    for (const Call& call : printer.texts()) {
        if (call.font.name == kWingdings) {
            ++symbols;
            EXPECT_EQ(call.text, QStringLiteral("("));
            EXPECT_EQ(call.rect.y(), m + h + g);
        }
    }
    EXPECT_EQ(symbols, 1);
    EXPECT_EQ(index.head()->PrintHeight, h + g);
}

struct PageNumberCase {
    int lineHeight; // per point: h = 8 x lineHeight
    bool numbered;
};

void PrintTo(const PageNumberCase& c, std::ostream* out)
{
    *out << "line height " << c.lineHeight;
}

class WalletBookPageNumbers : public WalletBookTest, public ::testing::WithParamInterface<PageNumberCase> {};

TEST_P(WalletBookPageNumbers, PageNumbersNeedTheirLineInTheMargin)
{
    // setMetrics(1, lineHeight) gives h = 8 x lineHeight. With 1, h is 8 and m is 9, too small for
    // a page number line.
    printer.setMetrics(1, GetParam().lineHeight);
    print(named("A", 3));
    EXPECT_EQ(pageNumbers().size(), GetParam().numbered ? 2u : 0u);
}

// h = 8: m = 9 < h + 2. h = 16: m = 18 = h + 2.
INSTANTIATE_TEST_SUITE_P(Cases, WalletBookPageNumbers,
                         ::testing::Values(PageNumberCase{1, false}, PageNumberCase{2, true},
                                           PageNumberCase{4, true}));

TEST_F(WalletBookTest, CardsKeepTheirSizeWhateverFontAnEarlierJobLeft)
{
    // A font left by an earlier job: 9 points, bold.
    printer.setFontSize(9);
    printer.setFontBold(true);
    print(named("A", 1));
    const auto rectangles = printer.calls(Op::Rectangle);
    // The frame still ends at 2W = 456, so the card size comes from 8-point metrics, not from the
    // font left by the earlier job.
    EXPECT_EQ(rectangles.front().rect.right(), 2 * W); // from "N" in 8 point
    const Call* name = drawnText(QStringLiteral("A000 "));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font.size, 8);
    EXPECT_FALSE(name->font.bold);
}

TEST_F(WalletBookTest, LongTextsAreCutToTheirHalfOfTheCard)
{
    const std::string name30 = "Abcdefghijklmnopqrstuvwxyzabcd";
    const std::string phone30 = "+33 1 23 45 67 89 poste 123456";
    const std::string email40 = "prenom.nom-de-famille@exemple-de-site.fr";
    struct Case {
        const char* what;
        std::vector<std::pair<Field, std::string>> fields;
        bool longName; // too long for its line beside the home phone
    } cases[] = {
        {"a 30-character name", {{Field::LastName, name30}, {Field::Phone1, "555"}}, true},
        {"a name of 30 and 30 characters", {{Field::LastName, name30}, {Field::FirstName, name30}}, true},
        {"a long name beside a long phone number",
         {{Field::LastName, name30}, {Field::Phone1, phone30}, {Field::Phone2, phone30}},
         true},
        {"a long e-mail address", {{Field::LastName, "Roy"}, {Field::Email, email40}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The long contact opens the book, on the left half of the first
        // card, and a copy of it closes the book, on that card's right half;
        // their names begin with "Aa" and "Zz".
        const auto longContact = [&c](const std::string& initials) {
            book::ContactRecord record;
            for (const auto& [field, text] : c.fields) {
                // Only the last name gets the new initials. substr(2) drops the first two letters
                // of name30, so "Aa" gives "Aacdef…".
                record[field] = field == Field::LastName ? initials + text.substr(2) : text;
            }
            return record;
        };
        // The log is cleared so each case checks only its own calls.
        printer.clearLog();
        // The 60 M contacts push the Zz copy into the last column, which the column numbering puts
        // on the first card's right half.
        print(std::vector<book::ContactRecord>{longContact("Aa")} + named("M", 60) +
              std::vector<book::ContactRecord>{longContact("Zz")});
        int cutLeft = 0;
        int cutRight = 0;
        const auto texts = printer.texts();
        for (const Call& call : texts) {
            if (call.text.startsWith(QStringLiteral("Page "))) {
                continue;
            }
            // Within its half, inside the outer margin w and the inner margin 2w.
            const bool right = call.rect.left() >= W;
            const int left = right ? W + 2 * w : w;
            const int end = right ? 2 * W - w : W - 2 * w;
            EXPECT_GE(call.rect.left(), left) << call.text.toStdString();
            EXPECT_LE(call.rect.right(), end) << call.text.toStdString();
            // No two texts of one line overlap.
            for (const Call& other : texts) {
                if (&other != &call && other.page == call.page && other.rect.top() == call.rect.top() &&
                    (other.rect.left() >= W) == right && other.rect.left() > call.rect.left()) {
                    EXPECT_LT(call.rect.right(), other.rect.left())
                        << call.text.toStdString() << " / " << other.text.toStdString();
                }
            }
            // A cut text ends in an ellipsis, U+2026.
            if (call.text.endsWith(QChar(0x2026))) {
                ++(right ? cutRight : cutLeft);
                const QString kept = call.text.chopped(1);
                EXPECT_GE(kept.size(), 3) << "enough is left to find the contact";
                // The beginning of the text (a name's first two letters aside).
                bool isPrefix = false;
                for (const std::string& whole : {name30 + " " + name30, phone30, email40}) {
                    // The comparison skips the first two characters, so the "Aa" and "Zz" initials
                    // do not matter.
                    isPrefix = isPrefix || locale::fromCp1252(whole).mid(2).startsWith(kept.mid(2));
                }
                EXPECT_TRUE(isPrefix) << call.text.toStdString();
            }
        }
        EXPECT_GE(cutLeft, 1) << "the long text is cut on the left half";
        EXPECT_GE(cutRight, 1) << "and on the right half";
        if (c.longName) {
            const Call* whole = nullptr;
            for (const Call& call : texts) {
                // Any text holding the rest of the whole 30-character last name would mean the
                // name was not cut.
                if (call.text.mid(2).startsWith(QString::fromStdString(name30).mid(2))) {
                    whole = &call;
                }
            }
            EXPECT_EQ(whole, nullptr) << "the long name is never drawn whole";
        }
    }
}

TEST_F(WalletBookTest, AnEmptyIndexStartsNoJob)
{
    // A null head prints nothing: no job, and not a single call to the printer, not even a font
    // change.
    print::PrintWalletBook(printer, nullptr);
    EXPECT_EQ(printer.jobs(), 0);
    EXPECT_TRUE(printer.calls().empty());
}

} // namespace
