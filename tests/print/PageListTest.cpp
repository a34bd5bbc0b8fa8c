// The page list on the recording printer: a label line (9 point bold) is 36
// units high, a data line (8 point) 32, the gap unit 4. A heading takes
// 36 + 12, the name 36 + 4, each data line 32 + 4, the space after a contact 36 + 16.
#include "print/PageList.h"
#include "QtPrinting.h"
#include "RecordingPrinter.h"
#include "SampleBook.h"
#include "print/PrintEngine.h"

#include <gtest/gtest.h>

using book::Field;
using printer::RecordingPrinter;
using Op = RecordingPrinter::Op;
using Call = RecordingPrinter::Call;

namespace {

// Each constant is a line's height plus the gap after it; kSpace comes once after a contact's last
// line. A heading at 0 puts the next line at 48.
constexpr int kHeading = 36 + 12;
constexpr int kName = 36 + 4;
constexpr int kLine = 32 + 4;
constexpr int kSpace = 36 + 16;

// Fills a contact index from records and prints it as a page list on the recording printer.
// texts() gives the drawn strings in call order.
class PageListTest : public ::testing::Test {
protected:
    RecordingPrinter printer;
    print::PrintEngine engine{printer};
    book::ContactIndex index;

    void print(const std::vector<book::ContactRecord>& records)
    {
        // The records go through the index, so they are drawn in index order, not in the order
        // given.
        samples::fillIndex(index, records);
        print::PrintPageList(engine, index.head());
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Call& call : printer.texts()) {
            out << call.text;
        }
        return out;
    }
};

struct LineCase {
    const char* name;
    book::ContactRecord contact;
    QStringList lines; // after the heading and the name
};

// Lets gtest name a failing case by its name field.
void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class PageListLines : public PageListTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PageListLines, LinesArePrintedWhenThereIsSomethingToPrint)
{
    print({GetParam().contact});
    const QStringList drawn = texts();
    // The first two texts are the heading and the name; everything after them must match the
    // case's lines exactly, all at x 0.
    ASSERT_GE(drawn.size(), 2);
    EXPECT_EQ(drawn.mid(2), GetParam().lines);
    for (const Call& call : printer.texts()) {
        EXPECT_EQ(call.rect.x(), 0);
    }
}

book::ContactRecord withName(std::initializer_list<std::pair<Field, std::string>> fields)
{
    book::ContactRecord record = samples::contact(fields);
    // Every case has the same last name, so each draws one heading and one name line before the
    // lines under test.
    record[Field::LastName] = "Roy";
    return record;
}

// City and zip share one line, as do state and country. Comment, birth and filter are never drawn.
// A city and zip that are both blank give no line, and the city is trimmed (" Laval " gives
// "Laval"), yet a blank-only phone or organisation is drawn as it is. "\351" is the CP-1252 é,
// expected back as Unicode.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageListLines,
    ::testing::Values(
        LineCase{"OnlyALastName", withName({}), {}},
        LineCase{"EveryLineInOrder",
                 withName({{Field::Organisation, "Org"},
                           {Field::Address1, "1 rue"},
                           {Field::City, "Montr\351al"},
                           {Field::Zip, "H2X"},
                           {Field::State, "QC"},
                           {Field::Country, "Canada"},
                           {Field::Phone1, "p1"},
                           {Field::Phone2, "p2"},
                           {Field::Cell, "cell"},
                           {Field::Phone3, "fax"},
                           {Field::Email, "e@x"},
                           {Field::Comment, "not printed"},
                           {Field::Birth, "01-02-03"},
                           {Field::Filter, "Ami"}}),
                 {"Org", "1 rue", QStringLiteral("Montr\u00e9al H2X"), "QC Canada", "p1", "p2", "cell", "fax",
                  "e@x"}},
        LineCase{"EmptyCityAndZipGiveNoLine", withName({{Field::City, ""}, {Field::Zip, ""}}), {}},
        LineCase{"BlankCityAndZipGiveNoLine", withName({{Field::City, "  "}, {Field::Zip, "\t"}}), {}},
        LineCase{"ACityWithoutZipPrintsAlone", withName({{Field::City, " Laval "}}), {"Laval"}},
        LineCase{"AZipWithoutCityPrintsAlone", withName({{Field::Zip, "H7N"}}), {"H7N"}},
        LineCase{"ACountryWithoutState", withName({{Field::Country, "France"}}), {"France"}},
        LineCase{"ABlankOnlyFieldIsALine", withName({{Field::Phone2, "   "}}), {"   "}},
        LineCase{"ABlankOnlyOrganisationIsALine", withName({{Field::Organisation, " "}}), {" "}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(PageListTest, OneContactIsItsHeadingNameLinesAndSpace)
{
    print({samples::contact({{Field::LastName, "Abel"}, {Field::FirstName, "Anne"}, {Field::Phone1, "555"}}),
           samples::contact({{Field::LastName, "Abbott"}})});
    const auto drawn = printer.texts();
    ASSERT_EQ(drawn.size(), 4u);
    // Index order: "Abbott " before "Abel Anne"; one heading for both.
    EXPECT_EQ(texts(), (QStringList{"A", "Abbott ", "Abel Anne", "555"}));
    // Abbott has a name and a space, so Abel's name sits at 48 + 40 + 52 = 140 and its phone at
    // 180. Counting Abel's name, line and space, the engine ends at 48 + 80 + 36 + 104 = 268.
    EXPECT_EQ(drawn[0].rect.y(), 0);
    EXPECT_TRUE(drawn[0].font.bold);
    EXPECT_EQ(drawn[0].font.size, 9);
    EXPECT_EQ(drawn[1].rect.y(), kHeading);
    EXPECT_TRUE(drawn[1].font.bold);
    EXPECT_EQ(drawn[2].rect.y(), kHeading + kName + kSpace);
    EXPECT_EQ(drawn[3].rect.y(), kHeading + 2 * kName + kSpace);
    EXPECT_FALSE(drawn[3].font.bold);
    EXPECT_EQ(drawn[3].font.size, 8);
    EXPECT_EQ(engine.PrintY(), kHeading + 2 * kName + kLine + 2 * kSpace);

    // One job, titled with the program's name.
    EXPECT_EQ(printer.jobs(), 1);
    EXPECT_EQ(printer.calls(Op::BeginDoc).front().text, QStringLiteral("Zembrin Velmarindo 97"));
    // The page list leaves the label font on the printer.
    EXPECT_EQ(printer.font(), (printer::PrinterFont{QStringLiteral("MS Sans Serif"), 9, true, Qt::black}));
}

TEST_F(PageListTest, HeadingsFollowTheInitialOfTheLastName)
{
    // A heading is drawn whenever the first byte of the key changes, shown in upper case.
    // Lowercase "martin" sorts after "Zola" and so gets a second "M".
    print({samples::contact({{Field::LastName, "martin"}}), samples::contact({{Field::LastName, "Martin"}}),
           samples::contact({{Field::LastName, "Mercier"}}), samples::contact({{Field::LastName, "Zola"}}),
           samples::contact({{Field::LastName, "\xC9mond"}}),
           samples::contact({{Field::LastName, ""}, {Field::FirstName, "Solo"}})});
    // Byte order of the keys: " Solo", "Martin ", "Mercier ", "Zola ", "martin ", "\xC9mond ".
    // A contact without a last name has no heading.
    EXPECT_EQ(texts(), (QStringList{" Solo", "M", "Martin ", "Mercier ", "Z", "Zola ", "M", "martin ",
                                    QStringLiteral("\u00c9"), QStringLiteral("\u00c9mond ")}));
}

TEST_F(PageListTest, AContactThatWouldCrossTheBottomMovesWholeToTheNextPage)
{
    // The first block: heading, name, two lines, space = 48 + 40 + 72 + 52 = 212.
    // The second (no heading): name, four lines, space = 40 + 144 + 52 = 236;
    // its third line would end at 212 + 40 + 72 + 32 = 356 > 350.
    printer.setPageHeight(350);
    // The moved contact starts at 0 on page 2 with no heading of its own, since its initial
    // matches the previous contact's.
    print({samples::contact({{Field::LastName, "Abel"}, {Field::Phone1, "1"}, {Field::Phone2, "2"}}),
           samples::contact({{Field::LastName, "Adam"},
                             {Field::Phone1, "3"},
                             {Field::Phone2, "4"},
                             {Field::Cell, "5"},
                             {Field::Phone3, "6"}})});
    std::vector<std::pair<QString, std::pair<int, int>>> placed;
    for (const Call& call : printer.texts()) {
        placed.push_back({call.text, {call.page, call.rect.y()}});
    }
    const std::vector<std::pair<QString, std::pair<int, int>>> expected = {
        {"A", {1, 0}},
        {"Abel ", {1, kHeading}},
        {"1", {1, kHeading + kName}},
        {"2", {1, kHeading + kName + kLine}},
        {"Adam ", {2, 0}},
        {"3", {2, kName}},
        {"4", {2, kName + kLine}},
        {"5", {2, kName + 2 * kLine}},
        {"6", {2, kName + 3 * kLine}},
    };
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(printer.pages(), 2);
}

TEST_F(PageListTest, AnEmptyIndexPrintsNothingAndSetsNoTitle)
{
    printer.setTitle(QStringLiteral("before"));
    printer.clearLog();
    // A null head starts no job at all: there are no printer calls and the title is unchanged.
    print::PrintPageList(engine, nullptr);
    EXPECT_TRUE(printer.calls().empty());
    EXPECT_EQ(printer.title(), QStringLiteral("before"));
}

} // namespace
