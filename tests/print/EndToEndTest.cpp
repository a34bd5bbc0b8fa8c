// A book of a few hundred contacts printed in both layouts through the main
// window, the print dialog and the Qt printer to a PDF file, read back with
// pdftotext.
#include "NonRegularFiles.h"
#include "PdfText.h"
#include "QtPrinting.h"
#include "SampleBook.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "app/MainWindow.h"
#include "locale/CodePage.h"
#include "locale/Translations.h"
#include "print/PrintDialog.h"
#include "printer/QtPrinter.h"
#include "widgets/Application.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

using book::Field;
using widgets::ScriptedMessageBoxes;

namespace {

// Enough contacts for the page list to pass five pages and the wallet book to pass ten book pages.
constexpr int kContacts = 300;

// What each contact printed must show: its last name (a unique word), and
// the lines that are its own.
struct Printed {
    QString lastName;
    QStringList ownLines;
};

// Writes a sample book to the test's folder, then opens the main window on it and the print dialog
// on its book.
class EndToEndTest : public ::testing::Test {
protected:
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    printer::QtPrinter printer;
    std::unique_ptr<app::MainWindow> frmMain;
    std::unique_ptr<print::PrintDialog> frmPrint;
    QString pdfPath;
    QStringList reported;

    EndToEndTest()
    {
        dir.enter();
        pdfPath = QString::fromStdString(dir.file("book.pdf"));
        // The printer is pointed at this PDF, and the information box after each print must end
        // with the path, so pdftotext reads what was just printed.
        qputenv("ZVM97_PRINT_PDF", pdfPath.toLocal8Bit());
        // Errors that reach the general error handler are collected, so that each print can assert
        // that none occurred.
        application()->setErrorReporter([this](const QString& text) { reported << text; });
        writeFile("ZVM97.NAM", samples::contactFile(samples::contacts(kContacts)));
        frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
        frmMain->show();
        frmPrint = std::make_unique<print::PrintDialog>(frmMain->book(), printer, boxes, frmMain.get());
        frmPrint->show();
    }
    ~EndToEndTest() override
    {
        // The print dialog goes first because it was given the main window as parent and is built
        // on its book; deleting the main window first would let Qt delete the dialog under its
        // unique_ptr.
        frmPrint.reset();
        frmMain.reset();
        application()->setErrorReporter(nullptr);
        // Unset so later tests do not inherit this output path.
        qunsetenv("ZVM97_PRINT_PDF");
    }

    static widgets::Application* application() { return static_cast<widgets::Application*>(qApp); }

    // Picks a layout row in lstPrint (0 for the wallet book, 1 for the page list, as the tests use
    // them) and presses Print. It expects two boxes: the question, then an information box naming
    // the PDF.
    void printLayout(int row)
    {
        auto* list = frmPrint->findChild<QListWidget*>(QStringLiteral("lstPrint"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        boxes.clear();
        QTest::mouseClick(frmPrint->findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
        ASSERT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].kind, ScriptedMessageBoxes::Kind::Information);
        EXPECT_TRUE(boxes.shown()[1].text.endsWith(pdfPath));
    }

    // The contacts in index order.
    std::vector<Printed> contacts() const
    {
        std::vector<Printed> out;
        // Walks the index's linked list from its head, decoding CP-1252. Only the phones, cell and
        // e-mail are kept as lines that must share the contact's page.
        for (const book::IndexNode* node = frmMain->book().index().head(); node; node = node->Next) {
            Printed p{locale::fromCp1252(node->fields[Field::LastName]), {}};
            for (Field f : {Field::Phone1, Field::Phone2, Field::Cell, Field::Phone3, Field::Email}) {
                if (!node->fields[f].empty()) {
                    p.ownLines << locale::fromCp1252(node->fields[f]);
                }
            }
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(EndToEndTest, ThePageListHoldsEveryContactInIndexOrderNoneSplitAcrossPages)
{
    printLayout(1);
    // pdftotext separates pages with form feeds, so each element holds one page's text.
    const QStringList pages = pdf::text(pdfPath).split(QLatin1Char('\f'));
    ASSERT_GT(pages.size(), 5);
    EXPECT_EQ(pdf::info(pdfPath, QStringLiteral("Title")), QStringLiteral("Zembrin Velmarindo 97"));

    const std::vector<Printed> expected = contacts();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kContacts));
    int page = 0;
    qsizetype at = 0;
    // The search starts where the last name was found and only moves forward through the pages. A
    // name that appears earlier on the page than the one before it is therefore searched for on
    // later pages, and the test fails.
    for (const Printed& contact : expected) {
        SCOPED_TRACE(contact.lastName.toStdString());
        // The next contact is further down the same page or on a later one.
        qsizetype found = pages[page].indexOf(contact.lastName, at);
        while (found < 0 && page + 1 < pages.size()) {
            ++page;
            at = 0;
            found = pages[page].indexOf(contact.lastName);
        }
        ASSERT_GE(found, 0) << "missing or out of order";
        at = found;
        // Its own lines are on its page.
        for (const QString& line : contact.ownLines) {
            // A contact split across a page break would leave one of its lines off the page of its
            // name.
            EXPECT_TRUE(pages[page].contains(line)) << line.toStdString();
        }
    }
    // Accents come through.
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("Montr\u00e9al")));
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("\u00c9mond")));
}

struct Placed {
    int bookPage;
    double y;
};

// Where each word of `lastNames` stands in the wallet book: the book page of
// the card half it is printed on (read from that half's page number) and its
// height on the card.
std::map<QString, Placed> walletPlaces(const std::vector<pdf::Word>& words)
{
    // A "Page" word together with the number word that follows it on the same line: x is where
    // "Page" starts, xMax where the number ends.
    struct Label {
        int page;
        double x;
        double xMax;
        double y;
        int number;
    };
    std::vector<Label> labels;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != QStringLiteral("Page")) {
            continue;
        }
        // The number must be on the same page, on the same baseline within 1 unit, and start
        // within 20 units to the right of "Page".
        for (const pdf::Word& next : words) {
            if (next.page == words[i].page && std::abs(next.yMin - words[i].yMin) < 1 &&
                next.xMin > words[i].xMax && next.xMin < words[i].xMax + 20) {
                labels.push_back({words[i].page, words[i].xMin, next.xMax, words[i].yMin, next.text.toInt()});
            }
        }
    }
    std::map<QString, Placed> out;
    for (const pdf::Word& word : words) {
        // The page numbers at the foot of the word's card: the nearest below it.
        const Label* left = nullptr;
        const Label* right = nullptr;
        // Only labels on the word's page below its bottom count. A label more than 1 unit higher
        // than the current row starts a new row. Labels on the same row widen it to its leftmost
        // and rightmost labels, so the row nearest below the word wins.
        for (const Label& label : labels) {
            if (label.page != word.page || label.y <= word.yMax) {
                continue;
            }
            if (!left || label.y < left->y - 1) {
                left = right = &label;
            }
            if (std::abs(label.y - left->y) < 1) {
                if (label.x < left->x) {
                    left = &label;
                }
                if (label.x > right->x) {
                    right = &label;
                }
            }
        }
        // A card needs two distinct labels, one per half. The fold is midway between the start of
        // the left label and the end of the right one. For example, labels spanning 50 to 90 and
        // 350 to 400 give a fold at 225; a word starting at 100 takes the left number. Words
        // without two labels below them are left out, and a later word with the same text
        // overwrites an earlier one.
        if (left && right && left != right) {
            const double fold = (left->x + right->xMax) / 2;
            out[word.text] = {word.xMin < fold ? left->number : right->number, word.yMin};
        }
    }
    return out;
}

TEST_F(EndToEndTest, TheWalletBookHoldsEveryContactInIndexOrderAcrossItsPages)
{
    printLayout(0);
    const std::vector<pdf::Word> first = pdf::words(pdfPath);
    const std::map<QString, Placed> places = walletPlaces(first);

    const std::vector<Printed> expected = contacts();
    std::vector<std::pair<QString, Placed>> printed;
    for (const Printed& contact : expected) {
        const auto it = places.find(contact.lastName);
        ASSERT_NE(it, places.end()) << contact.lastName.toStdString() << " is missing";
        printed.push_back(*it);
    }
    // Read page after page, top to bottom, the book follows the index.
    std::vector<std::pair<QString, Placed>> read = printed;
    // Sorting by book page, then by height, gives reading order. The sort is stable, so reading
    // order must match index order entry for entry.
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
        return a.second.bookPage != b.second.bookPage ? a.second.bookPage < b.second.bookPage
                                                      : a.second.y < b.second.y;
    });
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].first, printed[i].first) << "at " << i;
    }
    EXPECT_GT(printed.back().second.bookPage, 10);
    EXPECT_TRUE(pdf::text(pdfPath).contains(QChar(0x260E))); // the telephone symbol

    // After a page list the cards come out the same.
    printLayout(1);
    printLayout(0);
    const std::vector<pdf::Word> again = pdf::words(pdfPath);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].text, first[i].text);
        EXPECT_NEAR(again[i].xMin, first[i].xMin, 0.01);
        EXPECT_NEAR(again[i].yMin, first[i].yMin, 0.01);
    }
}

TEST_F(EndToEndTest, AFileThatCannotBeWrittenIsReportedInTheDialogsLanguage)
{
    struct Case {
        const char* what;
        int language;
        std::function<QString()> plant; // makes the file's name; returns it
        const char* expected;           // %1: the name
    };
    // The folder is never created, so the file cannot be created.
    const auto missingFolder = [this] { return QString::fromStdString(dir.file("gone/book.pdf")); };
    const auto fifo = [this] {
        const std::string path = dir.file("fifo.pdf");
        // The FIFO is accepted if it already exists, since each language case plants it again at
        // the same path.
        EXPECT_TRUE(nonregular::make(nonregular::Kind::Fifo, path) || fileExists(path));
        return QString::fromStdString(path);
    };
    const Case cases[] = {
        {"no such folder", 0, missingFolder, "Cannot create %1: No such file or directory"},
        {"no such folder", 1, missingFolder, "Impossible de cr\u00e9er %1 : No such file or directory"},
        {"a FIFO", 0, fifo, "Cannot write %1: it is not a regular file"},
        {"a FIFO", 1, fifo, "Impossible d'\u00e9crire dans %1 : ce n'est pas un fichier ordinaire"},
    };
    auto* list = frmPrint->findChild<QListWidget*>(QStringLiteral("lstPrint"));
    // The page list is picked once; each case then changes only the language and the output path.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", language " + std::to_string(c.language));
        // Language 0 gives the English messages and 1 the French ones.
        translations.setLanguage(c.language);
        const QString path = c.plant();
        qputenv("ZVM97_PRINT_PDF", path.toLocal8Bit());
        boxes.clear();
        QTest::mouseClick(frmPrint->findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(boxes.shown().size(), 2); // the question, then what went wrong
        EXPECT_EQ(boxes.shown()[1].kind, ScriptedMessageBoxes::Kind::Error);
        EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8(c.expected).arg(path));
        // A failed write leaves the print dialog open.
        EXPECT_TRUE(frmPrint->isVisible());
    }
}

} // namespace
