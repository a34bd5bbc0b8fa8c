// The print preview on the Qt printer: its pages are those Print writes to
// the PDF file, page for page and word for word, in both layouts.
#include "PdfText.h"
#include "QtPrinting.h"
#include "SampleBook.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "app/MainWindow.h"
#include "locale/Translations.h"
#include "print/PrintDialog.h"
#include "printer/QtPrinter.h"
#include "widgets/Application.h"

#include <QAction>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using widgets::ScriptedMessageBoxes;

namespace {

// What the preview showed.
struct Shown {
    QString title;
    // Stays -1 until look() runs; previewLayout resets it, so a preview that never opened can be
    // told apart from one with pages.
    int pages = -1;
    bool facingPages = false;
};

class PreviewTest : public ::testing::Test {
protected:
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    // Print's output file; the constructor hands its path to the program through ZVM97_PRINT_PDF.
    QString printedPdf;
    // The file that look() writes by redrawing the preview's pages.
    QString previewPdf;
    Shown shown;
    // When set, look() triggers the preview's own Print action after recording, so printing from
    // the preview can be checked.
    bool printFromPreview = false;
    // Looks at the preview as the user would, instead of waiting on it.
    printer::QtPrinter printer{printer::QtPrinter::showPrintDialog, book::FileSystem::real(),
                               [this](QPrintPreviewDialog& preview) { look(preview); }};
    std::unique_ptr<app::MainWindow> frmMain;
    std::unique_ptr<print::PrintDialog> frmPrint;
    QStringList reported;

    PreviewTest()
    {
        dir.enter();
        printedPdf = QString::fromStdString(dir.file("printed.pdf"));
        previewPdf = QString::fromStdString(dir.file("preview.pdf"));
        // Set before any print and unset in the destructor, so one test's file path does not carry
        // over into the next.
        qputenv("ZVM97_PRINT_PDF", printedPdf.toLocal8Bit());
        application()->setErrorReporter([this](const QString& text) { reported << text; });
        // 150 contacts are enough to make the book run past one page, which the tests assert with
        // shown.pages > 1.
        writeFile("ZVM97.NAM", samples::contactFile(samples::contacts(150)));
        frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
        frmMain->show();
        frmPrint = std::make_unique<print::PrintDialog>(frmMain->book(), printer, boxes, frmMain.get());
        frmPrint->show();
    }
    ~PreviewTest() override
    {
        // The dialog goes first because it was created with the main window as its Qt parent;
        // destroying the parent first would delete the dialog under its unique_ptr.
        frmPrint.reset();
        frmMain.reset();
        application()->setErrorReporter(nullptr);
        qunsetenv("ZVM97_PRINT_PDF");
    }

    static widgets::Application* application() { return static_cast<widgets::Application*>(qApp); }

    void look(QPrintPreviewDialog& preview)
    {
        shown.title = preview.windowTitle();
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        // Forces the preview to render its pages so that pageCount() is current.
        pages->updatePreview();
        shown.pages = pages->pageCount();
        pages->setViewMode(QPrintPreviewWidget::FacingPagesView);
        // Reading the mode back shows whether the preview took the facing-pages view.
        shown.facingPages = pages->viewMode() == QPrintPreviewWidget::FacingPagesView;

        // The pages the preview was given, drawn again on a PDF printer of
        // the same paper and resolution.
        QPrinter copy(QPrinter::HighResolution);
        copy.setOutputFormat(QPrinter::PdfFormat);
        copy.setOutputFileName(previewPdf);
        // Matching resolution and page layout lets pdfinfo's page count and page size be compared
        // with the printed file's.
        copy.setResolution(preview.printer()->resolution());
        copy.setPageLayout(preview.printer()->pageLayout());
        // The preview's paint slot draws the same pages again, this time into copy and so into
        // previewPdf.
        emit preview.paintRequested(&copy);

        if (printFromPreview) {
            // Every action whose text is exactly "Print" is triggered.
            for (QAction* action : preview.findChildren<QAction*>()) {
                if (action->text() == QStringLiteral("Print")) {
                    action->trigger();
                }
            }
        }
    }

    void previewLayout(int row)
    {
        auto* list = frmPrint->findChild<QListWidget*>(QStringLiteral("lstPrint"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        shown = {};
        // Clearing shown and boxes means that only this preview's record is read afterwards; the
        // tests read shown straight after the click, so they depend on look() running during it.
        boxes.clear();
        QTest::mouseClick(frmPrint->findChild<QPushButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
    }
};

TEST_F(PreviewTest, ThePreviewShowsThePagesPrintSendsAndPrintsThem)
{
    QString layoutTexts[2];
    for (int row : {0, 1}) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Removing the file means the page count read below comes from this row's print, not the
        // previous one's.
        QFile::remove(printedPdf);
        printFromPreview = true;
        previewLayout(row);
        ASSERT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shown.title, QStringLiteral("Print Preview"));
        EXPECT_TRUE(shown.facingPages);
        // Print in the preview asked the question and printed.
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_EQ(boxes.texts()[0], frmPrint->confirmText());
        // The second box names the file that Print wrote.
        EXPECT_TRUE(boxes.texts()[1].endsWith(printedPdf));

        ASSERT_GT(shown.pages, 1);
        EXPECT_EQ(pdf::info(printedPdf, QStringLiteral("Pages")).toInt(), shown.pages);
        EXPECT_EQ(pdf::info(previewPdf, QStringLiteral("Pages")).toInt(), shown.pages);
        EXPECT_EQ(pdf::info(previewPdf, QStringLiteral("Page size")),
                  pdf::info(printedPdf, QStringLiteral("Page size")));
        layoutTexts[row] = pdf::text(printedPdf);
        // Same text, page for page, in the preview's redraw and in the printed file.
        EXPECT_EQ(pdf::text(previewPdf), layoutTexts[row]);
    }
    // The two layouts really differ, so the comparisons above cover two distinct outputs.
    EXPECT_NE(layoutTexts[0], layoutTexts[1]);
}

TEST_F(PreviewTest, ClosingThePreviewPrintsNothing)
{
    printFromPreview = false;
    previewLayout(1);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_GT(shown.pages, 1);
    // With printFromPreview false the preview closes without printing, so neither the question nor
    // the file message appears.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(printedPdf));
    // Print afterwards still goes to the file.
    QTest::mouseClick(frmPrint->findChild<QPushButton*>(QStringLiteral("btnPrint")), Qt::LeftButton);
    EXPECT_TRUE(reported.isEmpty());
    // The later Print produces as many pages as the preview showed.
    EXPECT_EQ(pdf::info(printedPdf, QStringLiteral("Pages")).toInt(), shown.pages);
}

} // namespace
