/*
 * Builds and runs the print dialog: a tab holding the two-row layout list and a disabled picture
 * of the wallet-book card, plus four buttons wired to their click methods through a table. The row
 * selected in lstPrint is the layout number that printLayout passes on to PrintWalletBook or
 * PrintPageList, and both print from the head of the book's index. retranslateUi sets the texts on
 * each show and on each language change, then calls fitSize again because new texts change the
 * size hint. Print and preview run inside reportingErrors, so a printer failure ends in a message
 * rather than leaving the click handler by an exception.
 */
#include "print/PrintDialog.h"

#include "book/ContactBook.h"
#include "locale/FileErrorText.h"
#include "print/PageList.h"
#include "print/WalletBook.h"
#include "printer/Printer.h"
#include "printer/PrinterFonts.h"
#include "widgets/Application.h"
#include "widgets/DesignFont.h"
#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureBox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace print {

namespace {

// The smallest size the dialog takes; fitSize grows it past this only in a direction where the
// size hint is larger.
constexpr QSize kClientSize(401, 188);

// Rows of lstPrint, in the order buildTabSheet adds its two entries; selectedLayout returns these
// row numbers as they stand.
enum LayoutRow { kWalletBook = 0, kPageList = 1 };

// While the book prints: the busy cursor, shown at once; the normal cursor
// again afterwards, also when printing fails.
class BusyCursor {
public:
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the override cursor be painted before printing blocks the event loop, while clicks
        // and keys stay queued until printing ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The lambda in btnPrintClick holds the instance, so this also runs while an exception leaves
    // the lambda, and the cursor is back before reportingErrors shows any message.
    ~BusyCursor()
    {
        QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Copying is deleted because two copies would restore the override cursor twice for one
    // setOverrideCursor.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// One of the diagram's arrows, a character of the symbol font.
QLabel* makeArrow(QWidget* parent, const char* name, char16_t code)
{
    QLabel* arrow = makeLabel(parent, name, printer::symbolText(QString(QChar(code))));
    arrow->setAlignment(Qt::AlignCenter);
    return arrow;
}

} // namespace

// m_engine is built on the same printer that the wallet book draws on, so both layouts share one
// canvas and one printer setup.
PrintDialog::PrintDialog(const book::ContactBook& book, printer::Printer& printer,
                         widgets::MessageBoxes& messages, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      m_book(book), m_printer(printer), m_messages(messages), m_engine(printer)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Zembrin Velmarindo 97"));
    widgets::followApplicationFont(*this);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab bar takes no focus, so Tab moves only among the list and the buttons.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->addTab(buildTabSheet(), QStringLiteral("Impression du Velmarindo"));
    layout->addWidget(PageControl1, 1);
    // Must run before the button row below, which adds the pointers that buildButtons fills in.
    buildButtons();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnPrintConfig);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    QWidget::setTabOrder(btnCancel, btnPrint);
    QWidget::setTabOrder(btnPrint, btnPrintConfig);
    QWidget::setTabOrder(btnPrintConfig, lstPrint);
    QWidget::setTabOrder(lstPrint, btnPreview);
    // A preview needs a layout to show.
    btnPreview->setEnabled(false);
    // Follows every change of selection, including a selection being cleared.
    connect(lstPrint, &QListWidget::itemSelectionChanged, this,
            [this] { btnPreview->setEnabled(selectedLayout() >= 0); });
    // Sized once from the constructor's texts; retranslateUi sizes it again each time the dialog
    // is shown.
    fitSize();
}

void PrintDialog::buildButtons()
{
    // One row per button: where to store its pointer, its object name, its first text and the
    // member called on click.
    struct ButtonSetup {
        QPushButton** button;
        const char* name;
        const char* text;
        void (PrintDialog::*click)();
    };
    const ButtonSetup setups[] = {
        {&btnCancel, "btnCancel", "&Annuler", &PrintDialog::btnCancelClick},
        {&btnPrint, "btnPrint", "&Imprimer", &PrintDialog::btnPrintClick},
        {&btnPreview, "btnPreview", "Ap&er\u00e7u", &PrintDialog::btnPreviewClick},
        {&btnPrintConfig, "btnPrintConfig", "&Configuration imprimante", &PrintDialog::btnPrintConfigClick},
    };
    for (const ButtonSetup& setup : setups) {
        // fromUtf8 because one literal holds a non-ASCII escape; the & before a letter marks its
        // Alt shortcut.
        auto* button = new QPushButton(QString::fromUtf8(setup.text), this);
        button->setObjectName(QLatin1String(setup.name));
        connect(button, &QPushButton::clicked, this, setup.click);
        *setup.button = button;
    }
    // Cancel, not Print, is the default button, so Enter in the dialog does not start a print.
    btnCancel->setDefault(true);
}

QWidget* PrintDialog::buildTabSheet()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));

    lblSelect = makeLabel(TabSheet1, "lblSelect", QStringLiteral("Selection du format d'impression"));
    lblSelect->setAlignment(Qt::AlignCenter);
    lstPrint = new QListWidget(TabSheet1);
    lstPrint->setObjectName(QStringLiteral("lstPrint"));
    lstPrint->addItems({QStringLiteral("Wallet Book"), QStringLiteral("Page List")});
    lstPrint->setSelectionMode(QAbstractItemView::SingleSelection);
    // No row is selected at first, which keeps Preview disabled until the user picks a layout.
    lstPrint->setCurrentRow(-1);
    // Caps the list at four rows plus its frame on both sides, so the stretch under it takes the
    // spare height.
    lstPrint->setMaximumHeight(lstPrint->sizeHintForRow(0) * 4 + 2 * lstPrint->frameWidth());
    lblSelect->setBuddy(lstPrint);

    auto* list = new QVBoxLayout;
    list->addWidget(lblSelect);
    list->addWidget(lstPrint);
    list->addStretch(1);

    auto* sheet = new QHBoxLayout(TabSheet1);
    sheet->addLayout(list, 1);
    sheet->addWidget(buildCardDiagram());
    return TabSheet1;
}

// The wallet-book card, 4 1/2 by 3 1/2 inches with its fold, greyed.
QWidget* PrintDialog::buildCardDiagram()
{
    // Kept in m_cardDiagram so that retranslateUi can give it an accessible name and description.
    auto* diagram = new widgets::PictureBox(TabSheet1);
    diagram->setObjectName(QStringLiteral("CardDiagram"));
    m_cardDiagram = diagram;

    // The outer box is the card; its minimum of 126 by 98 pixels keeps the ratio of 4 1/2 by 3 1/2
    // inches, since 126/98 = 4.5/3.5 = 9/7.
    auto* Shape1 = new QFrame(diagram);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setMinimumSize(126, 98);
    auto* Shape2 = new QFrame(Shape1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameStyle(QFrame::VLine | QFrame::Plain);
    // The inner vertical line is centred in the box with no margins, so it draws the fold halfway
    // across the card.
    auto* fold = new QHBoxLayout(Shape1);
    fold->setContentsMargins(0, 0, 0, 0);
    fold->addWidget(Shape2, 0, Qt::AlignHCenter);

    QLabel* lblWidth = makeLabel(diagram, "lblWidth", QStringLiteral("4 \u00bd \""));
    QFont widthFont = lblWidth->font();
    widthFont.setPixelSize(widgets::designPixels(13, QApplication::font()));
    lblWidth->setFont(widthFont);
    lblWidth->setAlignment(Qt::AlignCenter);
    auto* width = new QHBoxLayout;
    width->addWidget(makeArrow(diagram, "Label3", 0xDF));
    width->addStretch(1);
    width->addWidget(lblWidth);
    width->addStretch(1);
    width->addWidget(makeArrow(diagram, "Label1", 0xE0));

    QLabel* lblHeight = makeLabel(diagram, "lblHeight", QStringLiteral("3 \u00bd\""));
    lblHeight->setAlignment(Qt::AlignCenter);
    auto* height = new QVBoxLayout;
    height->addWidget(makeArrow(diagram, "Label2", 0xE1));
    height->addStretch(1);
    height->addWidget(lblHeight);
    height->addStretch(1);
    height->addWidget(makeArrow(diagram, "Label4", 0xE2));

    lblDesc = makeLabel(diagram, "lblDesc", QStringLiteral("Description"));
    lblDesc->setAlignment(Qt::AlignCenter);
    lblDesc->setWordWrap(true);

    // Width arrows sit above the card in column 1, height arrows to its left in column 0, and the
    // description under the card.
    auto* grid = new QGridLayout(diagram);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addLayout(width, 0, 1);
    grid->addLayout(height, 1, 0);
    grid->addWidget(Shape1, 1, 1);
    grid->addWidget(lblDesc, 2, 1);
    // Disabling the whole picture greys it and keeps it from taking input.
    diagram->setEnabled(false);
    return diagram;
}

void PrintDialog::fitSize()
{
    // expandedTo keeps the larger width and the larger height: a hint of 380 by 210 gives 401 by
    // 210. A fixed size also stops the user from resizing.
    setFixedSize(sizeHint().expandedTo(kClientSize));
}

void PrintDialog::retranslateUi()
{
    lblSelect->setText(tr("Select print format"));
    // A list takes no name from its label: the title is given it to speak.
    lstPrint->setAccessibleName(lblSelect->text());
    btnPrint->setText(tr("&Print"));
    btnCancel->setText(tr("&Cancel"));
    btnPrintConfig->setText(tr("P&rinter Setup"));
    PageControl1->setTabText(0, tr("Print Velmarindo"));
    // Asked by btnPrintClick before every print, including one started from the preview.
    strConfirm = tr("Do you really want to print ?");
    // %1 is filled with the output file path after a print to a file.
    m_printedToFile = tr("The book was printed to the file\n%1");
    btnPreview->setText(tr("Pre&view"));
    m_previewTitle = tr("Print Preview");
    m_cardDiagram->setAccessibleName(tr("Wallet Book card"));
    m_cardDiagram->setAccessibleDescription(tr("A card 4 ½\" wide and 3 ½\" high, folded down the middle",
                                               "the picture of the Wallet Book layout; \" is the inch sign"));
    // Sized again because the translated texts change the hints of the buttons and labels.
    fitSize();
}

void PrintDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    } else if (event->type() == QEvent::FontChange && btnPrint) {
        fitSize();
    }
    QDialog::changeEvent(event);
}

void PrintDialog::showEvent(QShowEvent* event)
{
    // Runs before the base show, so the texts and size are set before the window appears.
    FormShow();
    QDialog::showEvent(event);
}

void PrintDialog::FormShow()
{
    // The texts first, so that the dialog is centred at the size they give it.
    retranslateUi();
    // With no main window there is nothing to centre on, and the dialog stays where the platform
    // puts it.
    if (const QWidget* main = parentWidget()) {
        widgets::centreWindow(*this, main);
    }
}

void PrintDialog::keyPressEvent(QKeyEvent* event)
{
    // No button answers Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted and dropped here, so QDialog's handler never sees it and does not reject;
        // Escape with a modifier still goes to the base class.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int PrintDialog::selectedLayout() const
{
    const QList<QListWidgetItem*> selected = lstPrint->selectedItems();
    // Single selection, so only the first selected item counts; -1 when nothing is selected.
    return selected.isEmpty() ? -1 : lstPrint->row(selected.front());
}

void PrintDialog::printLayout(int layout)
{
    switch (layout) {
    case kWalletBook:
        // The wallet book draws on the printer directly; the page list goes through m_engine's
        // line layout.
        PrintWalletBook(m_printer, m_book.index().head());
        break;
    case kPageList:
        PrintPageList(m_engine, m_book.index().head());
        break;
    // Any other value prints nothing.
    default:
        break;
    }
}

bool PrintDialog::reportingErrors(const std::function<void()>& print)
{
    // An error of the printer ends the print command and goes to the general
    // error handler from here: unwinding through Qt's event delivery is not
    // safe. A failure of the job's file is worded here, in the dialog's language.
    try {
        print();
    } catch (const printer::PrinterError& error) {
        if (const std::optional<book::IoError>& failure = error.fileError()) {
            // What happened to the job's file, in the dialog's language.
            m_messages.error(this, locale::ioErrorText(*failure));
        } else {
            // A printer error that carries no file failure goes to the application's general
            // handler, like any other exception below.
            widgets::Application::handleException();
        }
        // Both failure paths return false, so the caller skips the steps that follow a successful
        // print.
        return false;
    } catch (...) {
        widgets::Application::handleException();
        return false;
    }
    return true;
}

void PrintDialog::btnPrintClick()
{
    // When the book's flags disable printing, the click does nothing at all, not even the
    // question.
    if (!m_book.flags().PrintEnabled) {
        return;
    }
    if (!m_messages.confirm(this, strConfirm)) {
        return;
    }
    // Read after the confirmation, from the selection as it stands at that point.
    const int layout = selectedLayout();
    const bool printed = reportingErrors([this, layout] {
        BusyCursor busy;
        printLayout(layout);
    });
    if (!printed) {
        return;
    }
    // Called after every successful print; a non-empty result is the file the job was written to,
    // and it is shown to the user.
    const QString file = m_printer.takeOutputFile();
    if (!file.isEmpty()) {
        m_messages.information(this, m_printedToFile.arg(file));
    }
}

void PrintDialog::btnPreviewClick()
{
    const int layout = selectedLayout();
    // Preview needs both printing enabled and a chosen layout.
    if (!m_book.flags().PrintEnabled || layout < 0) {
        return;
    }
    bool printAsked = false;
    // The page callback given to preview calls printLayout with the layout read here; the result
    // of preview tells whether the user asked to print from it.
    const bool shown = reportingErrors([this, layout, &printAsked] {
        printAsked = m_printer.preview(this, m_previewTitle, [this, layout] { printLayout(layout); });
    });
    // A print asked for from the preview goes through btnPrintClick, so it is confirmed again and
    // uses the layout selected in the list at that moment.
    if (shown && printAsked) {
        btnPrintClick();
    }
}

void PrintDialog::btnPrintConfigClick()
{
    // m_printer runs its own setup dialog over this one; nothing here reads its result.
    m_printer.setupDialog(this);
}

void PrintDialog::btnCancelClick()
{
    // Closes the modal dialog with a rejected result; the same object is shown again the next
    // time.
    reject();
}

} // namespace print
