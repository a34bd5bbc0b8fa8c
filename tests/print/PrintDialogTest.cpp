// The print dialog over the real main window and a book in a temporary
// folder, printing to the recording printer.
#include "print/PrintDialog.h"
#include "QtPrinting.h"
#include "RecordingPrinter.h"
#include "SampleBook.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "UserInput.h"
#include "app/MainWindow.h"
#include "locale/CodePage.h"
#include "locale/Translations.h"
#include "widgets/Application.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

using printer::RecordingPrinter;
using widgets::ScriptedMessageBoxes;
using Op = RecordingPrinter::Op;

namespace {

// Builds the main window on a book in a temporary folder, with the print dialog printing to a
// RecordingPrinter; errors that reach the application's handler are collected in reported.
class PrintDialogTest : public ::testing::Test {
protected:
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    RecordingPrinter printer;
    std::unique_ptr<app::MainWindow> frmMain;
    std::unique_ptr<print::PrintDialog> frmPrint;
    QStringList reported;

    PrintDialogTest()
    {
        dir.enter();
        // Errors go to reported instead of a message box, so the tests can assert on them.
        application()->setErrorReporter([this](const QString& text) { reported << text; });
    }
    ~PrintDialogTest() override
    {
        // The dialog is destroyed first because the main window is its Qt parent.
        frmPrint.reset();
        frmMain.reset();
        application()->setErrorReporter(nullptr);
    }

    static widgets::Application* application() { return static_cast<widgets::Application*>(qApp); }

    // The main window on a book of `contacts` contacts, and the dialog.
    void start(int contacts = 5)
    {
        // The book file has to exist before the main window is built, which is when it is read.
        writeFile("ZVM97.NAM", samples::contactFile(samples::contacts(contacts)));
        frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
        frmMain->show();
        frmPrint = std::make_unique<print::PrintDialog>(frmMain->book(), printer, boxes, frmMain.get());
        // Links the main window's Print button to this dialog, as the modal test needs.
        frmMain->setPrintDialog(frmPrint.get());
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        // A missing child records a test failure that names it.
        T* widget = frmPrint->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) const
    {
        // Labels are tried first; any other name has to be a QPushButton.
        if (auto* label = frmPrint->findChild<QLabel*>(QLatin1String(name))) {
            return label->text();
        }
        return find<QPushButton>(name)->text();
    }
    QListWidget* list() const { return find<QListWidget>("lstPrint"); }

    void choose(int row)
    {
        QListWidget* l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    // A real click, through the application's event handling and its error handler.
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
};

struct LanguageCase {
    int language;
    const char* select;
    const char* print;
    const char* cancel;
    const char* setup;
    const char* tab;
    const char* confirm;
};

// Gives gtest a short name for each case in its output instead of a byte dump.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << "language " << c.language;
}

class PrintDialogLanguages : public PrintDialogTest, public ::testing::WithParamInterface<LanguageCase> {};

// Languages 2 and -1 expect the English texts, as language 0 does; only 1 gives French.
TEST_P(PrintDialogLanguages, TextsFollowTheLanguage)
{
    const LanguageCase& c = GetParam();
    settings.Language = c.language;
    start();
    frmPrint->show();
    EXPECT_EQ(text("lblSelect"), QString::fromUtf8(c.select));
    EXPECT_EQ(text("btnPrint"), QString::fromUtf8(c.print));
    EXPECT_EQ(text("btnCancel"), QString::fromUtf8(c.cancel));
    EXPECT_EQ(text("btnPrintConfig"), QString::fromUtf8(c.setup));
    EXPECT_EQ(find<QTabWidget>("PageControl1")->tabText(0), QString::fromUtf8(c.tab));
    EXPECT_EQ(frmPrint->confirmText(), QString::fromUtf8(c.confirm));

    // The same in both languages.
    EXPECT_EQ(frmPrint->windowTitle(), QStringLiteral("Zembrin Velmarindo 97"));
    // The layout names and the card sizes are not translated.
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("Wallet Book"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Page List"));
    EXPECT_EQ(text("lblDesc"), QStringLiteral("Description"));
    EXPECT_EQ(text("lblWidth"), QStringLiteral("4 \u00bd \""));
    EXPECT_EQ(text("lblHeight"), QStringLiteral("3 \u00bd\""));

    // Every text fits: the buttons are at least as wide as they want to be.
    for (const char* name : {"btnPrint", "btnCancel", "btnPrintConfig"}) {
        const QPushButton* button = find<QPushButton>(name);
        // A button narrower than its size hint would cut off its text.
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintDialogLanguages,
    ::testing::Values(LanguageCase{0, "Select print format", "&Print", "&Cancel", "P&rinter Setup",
                                   "Print Velmarindo", "Do you really want to print ?"},
                      LanguageCase{1, "Selection du format d'impression", "&Imprimer", "&Annuler",
                                   "&Configuration imprimante", "Impression du Velmarindo",
                                   "Voulez-vous vraiment imprimer ?"},
                      LanguageCase{2, "Select print format", "&Print", "&Cancel", "P&rinter Setup",
                                   "Print Velmarindo", "Do you really want to print ?"},
                      LanguageCase{-1, "Select print format", "&Print", "&Cancel", "P&rinter Setup",
                                   "Print Velmarindo", "Do you really want to print ?"}));

TEST_F(PrintDialogTest, ControlsTabOrderAndCardDiagram)
{
    start();
    frmPrint->show();
    EXPECT_EQ(frmPrint->objectName(), QStringLiteral("frmPrint"));
    EXPECT_TRUE(find<QPushButton>("btnCancel")->isDefault());
    EXPECT_EQ(find("PageControl1")->focusPolicy(), Qt::NoFocus);
    // Expected tab order: Cancel, Print, Printer Setup, then the list; the tab widget takes no
    // focus.
    EXPECT_EQ(find("btnCancel")->nextInFocusChain(), find("btnPrint"));
    EXPECT_EQ(find("btnPrint")->nextInFocusChain(), find("btnPrintConfig"));
    EXPECT_EQ(find("btnPrintConfig")->nextInFocusChain(), find("lstPrint"));
    // No layout is selected when the dialog first opens.
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    // The card diagram: greyed, the arrows left, right, up and down.
    const std::pair<const char*, char16_t> arrows[] = {
        {"Label3", 0x2190}, {"Label1", 0x2192}, {"Label2", 0x2191}, {"Label4", 0x2193}};
    for (const auto& [name, arrow] : arrows) {
        EXPECT_EQ(text(name), QString(QChar(arrow))) << name;
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    }
    for (const char* name : {"Shape1", "Shape2", "lblWidth", "lblHeight", "lblDesc"}) {
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    }
    EXPECT_EQ(find("lblWidth")->font().pixelSize(), 13);
    EXPECT_FALSE(frmPrint->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(frmPrint->windowFlags() & Qt::WindowContextHelpButtonHint);
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(frmPrint->minimumSize(), frmPrint->maximumSize());
    EXPECT_GE(frmPrint->width(), 401);
    EXPECT_GE(frmPrint->height(), 188);
}

TEST_F(PrintDialogTest, OpensCentredOverTheMainWindowWhereverItStands)
{
    start();
    // Negative and far-off places check that the dialog follows the main window without being
    // pulled back onto the screen.
    const QPoint places[] = {{100, 80}, {-400, -300}, {3000, 2000}, {7, 3}};
    for (const QPoint place : places) {
        frmMain->move(place);
        frmPrint->show();
        const QRect main = frmMain->frameGeometry();
        const QRect dialog = frmPrint->frameGeometry();
        // Integer halves: a main window at left 100 and 800 wide, with a dialog 401 wide, puts the
        // dialog at 100 + 400 - 200 = 300.
        EXPECT_EQ(dialog.left(), main.left() + main.width() / 2 - dialog.width() / 2);
        EXPECT_EQ(dialog.top(), main.top() + main.height() / 2 - dialog.height() / 2);
        frmPrint->hide();
    }
}

TEST_F(PrintDialogTest, ThePrintButtonOfTheMainWindowShowsTheDialogModally)
{
    start();
    bool wasModal = false;
    // A zero-delay timer runs only once the click's modal event loop is processing events, so the
    // lambda sees the dialog while it is modal; the click itself returns only after the dialog
    // closes.
    QTimer::singleShot(0, frmPrint.get(), [&] {
        wasModal = QApplication::activeModalWidget() == frmPrint.get();
        // Enter presses Cancel, wherever the focus is in the dialog.
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Escape); // no button answers Escape
        EXPECT_TRUE(frmPrint->isVisible());
        // Return presses the default button, Cancel, which closes the dialog as Rejected.
        QTest::keyClick(list(), Qt::Key_Return);
    });
    QTest::mouseClick(frmMain->findChild<QWidget*>(QStringLiteral("PrintBut")), Qt::LeftButton);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(frmPrint->isVisible());
    EXPECT_EQ(frmPrint->result(), QDialog::Rejected);
    // Cancelling prints nothing and raises no error.
    EXPECT_EQ(printer.jobs(), 0);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(PrintDialogTest, NothingHappensWhileTheBookIsEmpty)
{
    start(0);
    frmPrint->show();
    choose(1);
    click("btnPrint");
    // An empty book skips even the confirmation question.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(printer.jobs(), 0);
}

TEST_F(PrintDialogTest, ConfirmingWithCancelPrintsNothing)
{
    start();
    frmPrint->show();
    choose(1);
    // The confirmation is answered No.
    boxes.setNextAnswer(false);
    click("btnPrint");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Confirm);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you really want to print ?"));
    EXPECT_EQ(printer.jobs(), 0);
}

TEST_F(PrintDialogTest, WithoutALayoutChosenTheQuestionIsAskedAndNothingPrinted)
{
    start();
    frmPrint->show();
    click("btnPrint");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Do you really want to print ?")});
    EXPECT_EQ(printer.jobs(), 0);
    // The busy cursor was not left set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

struct LayoutCase {
    int row;
    const char* title; // the job's title
    // Whether the layout draws rectangles, the card outlines.
    bool cards;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << "row " << c.row;
}

class PrintDialogLayouts : public PrintDialogTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PrintDialogLayouts, TheChosenLayoutPrintsTheWholeBookUnderTheBusyCursor)
{
    start(40);
    // The wallet-book layout keeps the printer's earlier title, so "earlier" appears as its job
    // title; the page list sets its own.
    printer.setTitle(QStringLiteral("earlier"));
    std::optional<Qt::CursorShape> cursorWhilePrinting;
    // Captures the override cursor at the moment the job begins; if none is set, the optional
    // stays empty and the check below fails.
    printer.whenJobBegins([&] {
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            cursorWhilePrinting = cursor->shape();
        }
    });
    frmPrint->show();
    choose(GetParam().row);
    click("btnPrint");

    EXPECT_EQ(printer.jobs(), 1);
    EXPECT_EQ(printer.calls(Op::BeginDoc).front().text, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(printer.calls(Op::Rectangle).empty(), !GetParam().cards);
    // Every contact of the book is printed.
    QStringList printed;
    for (const auto& call : printer.texts()) {
        printed << call.text;
    }
    // Walks the book's index list; its keys are CP1252 bytes, converted before being looked up
    // among the drawn texts.
    for (const book::IndexNode* node = frmMain->book().index().head(); node; node = node->Next) {
        EXPECT_TRUE(printed.contains(locale::fromCp1252(node->Key())));
    }
    EXPECT_EQ(cursorWhilePrinting, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(frmPrint->isVisible()); // the dialog stays open
    // A single question and no file message, since the recording printer was given no output file
    // here.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Do you really want to print ?")});
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintDialogLayouts,
                         ::testing::Values(LayoutCase{0, "earlier", true},
                                           LayoutCase{1, "Zembrin Velmarindo 97", false}));

TEST_F(PrintDialogTest, TheUserIsToldWhichFileTheBookWentTo)
{
    settings.Language = 1;
    start();
    // With an output file set, a second, information box names it.
    printer.setOutputFile(QStringLiteral("/tmp/livre/Zembrin Velmarindo 97.pdf"));
    frmPrint->show();
    choose(1);
    click("btnPrint");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].kind, ScriptedMessageBoxes::Kind::Information);
    EXPECT_EQ(
        boxes.shown()[1].text,
        QStringLiteral(
            "Le carnet a \u00e9t\u00e9 imprim\u00e9 dans le fichier\n/tmp/livre/Zembrin Velmarindo 97.pdf"));
}

TEST_F(PrintDialogTest, APrinterErrorIsReportedAndTheDialogGoesOn)
{
    start(40);
    // With 40 contacts on a page height of 2000, the page list needs a new page, and failAt makes
    // that call fail.
    printer.setPageHeight(2000);
    printer.failAt(Op::NewPage);
    frmPrint->show();
    choose(1);
    click("btnPrint");
    // The failure is reported through the application's error handler, and the cursor is restored
    // even so.
    EXPECT_EQ(reported, QStringList{QStringLiteral("The printer failed.")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(frmPrint->isVisible());

    // The next print runs normally.
    reported.clear();
    click("btnPrint");
    EXPECT_TRUE(reported.isEmpty());
    // Both jobs are counted, the failed one included; the test relies on the second print not
    // failing, and inJob false shows that neither job was left open.
    EXPECT_EQ(printer.jobs(), 2);
    EXPECT_FALSE(printer.inJob());
}

TEST_F(PrintDialogTest, PrinterSetupShowsThePrintersSetupDialog)
{
    start();
    frmPrint->show();
    click("btnPrintConfig");
    EXPECT_EQ(printer.calls(Op::SetupDialog).size(), 1u);
    EXPECT_TRUE(frmPrint->isVisible());
}

// A job as drawn: each call with what it drew and where, without the
// preview's own record.
std::vector<std::tuple<Op, int, QRect, QString>> drawn(const std::vector<RecordingPrinter::Call>& calls)
{
    // Drops the Preview records so that a preview's log can be compared call for call with a
    // print's log.
    std::vector<std::tuple<Op, int, QRect, QString>> out;
    for (const RecordingPrinter::Call& call : calls) {
        if (call.op != Op::Preview) {
            // A tuple compares op, page, rectangle and text together with ==.
            out.emplace_back(call.op, call.page, call.rect, call.text);
        }
    }
    return out;
}

TEST_F(PrintDialogTest, ThePreviewDrawsWhatPrintSendsAndPrintsOnlyWhenAsked)
{
    struct Case {
        int row;
        int language;
        bool printAsked;
        const char* button;
        const char* title;
    };
    const Case cases[] = {
        {0, 0, false, "Pre&view", "Print Preview"},
        {1, 1, false, "Ap&er\u00e7u", "Aper\u00e7u avant impression"},
        {1, 0, true, "Pre&view", "Print Preview"},
        {0, 1, true, "Ap&er\u00e7u", "Aper\u00e7u avant impression"},
    };
    start(40);
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", language " + std::to_string(c.language));
        // Changing the language while the dialog is hidden and showing it again checks that the
        // Preview button's text follows.
        translations.setLanguage(c.language);
        frmPrint->hide();
        // Clearing the selection disables Preview again, which the next check expects.
        list()->clearSelection();
        frmPrint->show();
        EXPECT_EQ(text("btnPreview"), QString::fromUtf8(c.button));
        EXPECT_FALSE(find("btnPreview")->isEnabled()); // no layout chosen
        choose(c.row);
        ASSERT_TRUE(find("btnPreview")->isEnabled());

        // The job Print sends.
        printer.clearLog();
        boxes.clear();
        click("btnPrint");
        const auto printed = drawn(printer.calls());

        printer.clearLog();
        boxes.clear();
        // Decides whether the recorded preview answers that Print was asked for.
        printer.setPreviewAnswer(c.printAsked);
        click("btnPreview");
        const std::vector<RecordingPrinter::Call> previews = printer.calls(Op::Preview);
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(previews[0].text, QString::fromUtf8(c.title));
        auto calls = drawn(printer.calls());
        if (c.printAsked) {
            // Printing from the preview is Print: the question, then the same job again.
            EXPECT_EQ(boxes.texts(), QStringList{frmPrint->confirmText()});
            // With n calls for one print, the log holds 2n: the preview's drawing, then the same
            // print job again.
            ASSERT_EQ(calls.size(), 2 * printed.size());
            EXPECT_TRUE(std::equal(printed.begin(), printed.end(), calls.begin() + printed.size()));
            // Keeps the preview's half, which the comparison below checks against the print.
            calls.resize(printed.size());
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty());
        }
        EXPECT_EQ(calls, printed);
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_TRUE(frmPrint->isVisible());
    }
}

TEST_F(PrintDialogTest, APreviewsPrinterErrorIsReportedAndNothingPrinted)
{
    start(40);
    printer.setPageHeight(2000);
    printer.failAt(Op::NewPage);
    printer.setPreviewAnswer(true);
    frmPrint->show();
    choose(1);
    click("btnPreview");
    EXPECT_EQ(reported, QStringList{QStringLiteral("The printer failed.")});
    // After a failed preview, the Print answer is ignored: there is no question and no second job.
    EXPECT_TRUE(boxes.shown().isEmpty()); // no print after a failed preview
    // Only the preview's own job was started, and it was closed.
    EXPECT_EQ(printer.jobs(), 1);
    EXPECT_FALSE(printer.inJob());
}

TEST_F(PrintDialogTest, TheChosenLayoutIsKeptBetweenShowings)
{
    start();
    frmPrint->show();
    choose(0);
    frmPrint->hide();
    frmPrint->show();
    ASSERT_EQ(list()->selectedItems().size(), 1);
    // Row 0 is still selected after hiding and showing again.
    EXPECT_EQ(list()->row(list()->selectedItems().front()), 0);
}

} // namespace
