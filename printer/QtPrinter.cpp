/*
 * Implements the abstract printer on Qt by pointing one QPainter at a device chosen anew in each
 * beginDoc: a preview's QPrinter while preview() runs its drawing, a PDF written through
 * SafeFileDevice, or the system QPrinter. Title, font and brush live in members and are put on the
 * painter again at each job start, so they carry over from one job to the next. Font metrics are
 * cached and dropped whenever the font or the device changes. Every failure runs abandonJob before
 * it throws, so the next beginDoc starts idle, and a PDF reaches its name only through the commit
 * in endDoc.
 */
#include "printer/QtPrinter.h"

#include "printer/PrinterFonts.h"
#include "printer/SafeFileDevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace printer {

namespace {

// A non-empty value of this variable wins over the setup dialog's file in namedPdfFile.
constexpr const char* kPdfVariable = "ZVM97_PRINT_PDF";

// A file name made from the job title, without folder separators.
QString fileStem(const QString& title)
{
    // Only '/' is replaced: the title " a/b " gives "a_b".
    QString stem = title.trimmed();
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    // A blank title falls back to the application's display name, and then to "Print".
    if (stem.isEmpty()) {
        stem = QGuiApplication::applicationDisplayName();
    }
    return stem.isEmpty() ? QStringLiteral("Print") : stem;
}

// "<title>.pdf" in the current folder for the first try, "<title> (2).pdf"
// for the second and so on.
QString newPdfFile(const QString& title, int attempt)
{
    const QString stem = fileStem(title);
    // With the stem "Cards", attempt 1 gives "Cards.pdf" and attempt 3 gives "Cards (3).pdf".
    const QString name =
        attempt == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1 (%2).pdf").arg(stem).arg(attempt);
    // Made absolute here, so the path stays the same if the current folder changes later.
    return QDir::current().absoluteFilePath(name);
}

} // namespace

// m_qfont is built from the default PrinterFont, so metrics work before any font setter runs.
QtPrinter::QtPrinter(SetupDialog setup, book::FileSystem& fs, ShowPreview showPreview)
    : m_setup(std::move(setup)), m_showPreview(std::move(showPreview)), m_fs(fs),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_qfont(toQFont(m_font))
{
}

QtPrinter::~QtPrinter()
{
    // A job still open when the printer goes is dropped, never committed.
    abandonJob();
}

void QtPrinter::showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // Only whole documents are printed, so selection, page range and current page are turned off.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // It only chooses the printer here: its button says so.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    // The result is not used: the dialog writes what the user accepts into `printer` itself.
    dialog.exec();
}

void QtPrinter::setupDialog(QWidget* parent)
{
    m_setup(*m_printer, parent);
}

void QtPrinter::execPreview(QPrintPreviewDialog& preview)
{
    preview.exec();
}

bool QtPrinter::preview(QWidget* parent, const QString& title, const std::function<void()>& draw)
{
    // Any job left open is dropped, so each paint request starts with an idle painter.
    abandonJob();
    QPrintPreviewDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(title);
    std::exception_ptr failure;
    // Qt may ask for the pages several times, and each request runs `draw` again on the preview's
    // printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // An error must not unwind through the toolkit's event delivery: it
        // ends the preview and is raised once the preview has closed.
        try {
            drawPreview(*target, draw);
        } catch (...) {
            failure = std::current_exception();
            // Rejecting closes the dialog, so m_showPreview returns and the error is raised below.
            dialog.reject();
        }
    });
    // Printing from the preview is the same job Print makes, through the
    // printer as set up, instead of the preview's own print dialog.
    bool printAsked = false;
    // The action's text is Qt's own, in Qt's own translation.
    const char* const qtContext = "QPrintPreviewDialog";
    const QString printText = QCoreApplication::translate(qtContext, "Print");
    // If no action carries the translated text, the preview keeps its own print handling and
    // printAsked stays false.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() == printText) {
            // Removes the action's connections to the dialog, so its own print dialog no longer
            // opens.
            action->disconnect(&dialog);
            QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printAsked] {
                printAsked = true;
                dialog.accept();
            });
        }
    }
    m_showPreview(dialog);
    if (failure) {
        std::rethrow_exception(failure);
    }
    return printAsked;
}

void QtPrinter::drawPreview(QPrinter& target, const std::function<void()>& draw)
{
    // Runs when `draw` returns or throws: the painter ends, any file is dropped, and
    // m_previewTarget is cleared so later jobs go to the file or printer again.
    struct Restore {
        QtPrinter& printer;
        ~Restore()
        {
            printer.abandonJob();
            printer.m_previewTarget = nullptr;
        }
    } restore{*this};
    m_previewTarget = &target;
    draw();
}

QString QtPrinter::namedPdfFile() const
{
    // The environment variable comes first, then the file set in the dialog's "print to file".
    const QString variable = qEnvironmentVariable(kPdfVariable);
    if (!variable.isEmpty()) {
        return variable;
    }
    // PDF output with no file name falls through to printsToNewFile, which is then true.
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        return m_printer->outputFileName();
    }
    return {};
}

bool QtPrinter::printsToNewFile() const
{
    // An empty printer name means no system printer was chosen, so the job goes to a new file.
    return m_printer->outputFormat() == QPrinter::PdfFormat || m_printer->printerName().isEmpty();
}

void QtPrinter::beginDoc()
{
    // The device is chosen in this order: preview, named file, new file, system printer.
    abandonJob();
    if (m_previewTarget) {
        beginOnPreview();
    } else if (const QString named = namedPdfFile(); !named.isEmpty()) {
        beginPdf(named);
    } else if (printsToNewFile()) {
        beginNewPdf();
    } else {
        beginOnPrinter();
    }
    // The second setPen replaces this black one: the pen carries the font colour, which drawText
    // uses, while lines and rectangles put a black pen in for their own strokes.
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.setBrush(m_brush);
    m_painter.setBackground(m_brush);
    // Opaque mode paints the background colour behind text, so text sits on the brush colour.
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setFont(m_qfont);
    m_painter.setPen(m_font.colour);
    m_penPosition = QPoint(0, 0);
    // Metrics belong to the previous device, so they are rebuilt on first use.
    m_metrics.reset();
}

void QtPrinter::beginPdf(const QString& path)
{
    // The name as the user gave it, made absolute: a symbolic link stays a
    // name of its own, which the file replaces.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_file = std::make_unique<SafeFileDevice>(m_fs);
    // Replace lets the job overwrite what is already at the name; a failure throws before any
    // painter starts.
    const book::SaveResult opened = m_file->start(absolute, book::ExistingFile::Replace);
    if (!opened.done()) {
        failFile(*opened.error);
    }
    beginPdfPainter(absolute);
}

void QtPrinter::beginNewPdf()
{
    // A job never replaces a file the user already has, nor a link of any kind.
    constexpr int kAttempts = 1000;
    m_file = std::make_unique<SafeFileDevice>(m_fs);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const QString path = newPdfFile(m_title, attempt);
        // Keep never overwrites: when "Cards.pdf" exists, the loop moves on to "Cards (2).pdf".
        const book::SaveResult opened = m_file->start(path, book::ExistingFile::Keep);
        if (opened.done()) {
            beginPdfPainter(path);
            return;
        }
        // A name held by something else than a file (a FIFO, a folder) is
        // taken all the same.
        if (opened.outcome == book::SaveOutcome::Failed && opened.error->code != book::kNotRegularFile) {
            failFile(*opened.error);
        }
    }
    // After 1000 names are all taken, the error names the last one tried, with EEXIST.
    failFile(book::IoError{book::IoOperation::Create,
                           QFile::encodeName(newPdfFile(m_title, kAttempts)).toStdString(), EEXIST});
}

void QtPrinter::beginPdfPainter(const QString& path)
{
    // The writer writes into the safe file device, not straight to `path`.
    m_pdf = std::make_unique<QPdfWriter>(m_file.get());
    // Resolution and page layout come from the printer, so coordinates and page height match a
    // printed job.
    m_pdf->setResolution(m_printer->resolution());
    m_pdf->setPageLayout(m_printer->pageLayout());
    m_pdf->setTitle(m_title);
    m_pdf->setCreator(QGuiApplication::applicationDisplayName());
    if (!m_painter.begin(m_pdf.get())) {
        // Drops the file just started, leaving nothing at the name.
        abandonJob();
        throw PrinterError(
            QCoreApplication::translate("QtPrinter", "Cannot print to the file \"%1\".").arg(path));
    }
    // Kept for endDoc's messages and for takeOutputFile.
    m_jobFile = path;
}

void QtPrinter::beginOnPrinter()
{
    m_printer->setDocName(m_title);
    if (!m_painter.begin(m_printer.get())) {
        throw PrinterError(
            QCoreApplication::translate("QtPrinter", "The printer \"%1\" cannot start the job.")
                .arg(m_printer->printerName()));
    }
    // A printer job reports no output file.
    m_jobFile.clear();
}

void QtPrinter::beginOnPreview()
{
    m_previewTarget->setDocName(m_title);
    if (!m_painter.begin(m_previewTarget)) {
        throw PrinterError(
            QCoreApplication::translate("QtPrinter", "The print preview cannot show the job."));
    }
    m_jobFile.clear();
}

void QtPrinter::newPage()
{
    // The same order as device(): the PDF, then the preview, then the printer.
    const bool added = m_pdf             ? m_pdf->newPage()
                       : m_previewTarget ? m_previewTarget->newPage()
                                         : m_printer->newPage();
    // A write failure is raised as the file's own error, ahead of the general new-page error.
    if (m_file && m_file->failure()) {
        failFile(*m_file->failure());
    }
    if (!added) {
        throw PrinterError(QCoreApplication::translate("QtPrinter", "The printer cannot start a new page."));
    }
}

void QtPrinter::endDoc()
{
    // Ending the painter finishes the page output before the file is closed below.
    const bool ended = m_painter.end();
    m_metrics.reset();
    if (m_previewTarget) {
        // A preview's job leaves no file and says nothing of the printer.
        if (!ended) {
            throw PrinterError(
                QCoreApplication::translate("QtPrinter", "The print preview cannot show the job."));
        }
        return;
    }
    if (m_pdf) {
        // The writer goes before the file is committed.
        m_pdf.reset();
        // If the painter failed while the file has no failure of its own, the general message is
        // raised; otherwise commit's result decides.
        if (!ended && !m_file->failure()) {
            const QString path = m_jobFile;
            abandonJob();
            throw PrinterError(
                QCoreApplication::translate("QtPrinter", "Cannot print to the file \"%1\".").arg(path));
        }
        const book::SaveResult saved = m_file->commit();
        // Commit found the name taken, and this becomes an EEXIST error for the job's file.
        if (saved.outcome == book::SaveOutcome::TargetExists) {
            // Another program took the new file's name meanwhile.
            failFile(
                book::IoError{book::IoOperation::Create, QFile::encodeName(m_jobFile).toStdString(), EEXIST});
        }
        if (!saved.done()) {
            failFile(*saved.error);
        }
        m_file.reset();
        // Set only after a successful commit, so takeOutputFile never reports a file that was not
        // put in place.
        m_finishedFile = m_jobFile;
        return;
    }
    // A printer job fails when ending the painter fails or the printer reports its error state.
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        throw PrinterError(
            QCoreApplication::translate("QtPrinter", "The printer \"%1\" could not print the job.")
                .arg(m_printer->printerName()));
    }
    m_finishedFile.clear();
}

void QtPrinter::abandonJob()
{
    // Harmless when idle; the painter ends first because it draws on the writer, which writes into
    // the file.
    if (m_painter.isActive()) {
        m_painter.end();
    }
    m_pdf.reset();
    if (m_file) {
        m_file->abandon();
        m_file.reset();
    }
    m_metrics.reset();
}

void QtPrinter::failFile(const book::IoError& error)
{
    // Copied first, since the error may belong to the file that abandonJob destroys.
    const book::IoError failure = error; // it may live in the job dropped here
    abandonJob();
    throw PrinterError(failure);
}

QString QtPrinter::takeOutputFile()
{
    // Returns the path and empties it, so a second call gives an empty string.
    return std::exchange(m_finishedFile, QString());
}

QPaintDevice* QtPrinter::device() const
{
    // Outside a job, the printer itself is the device, so pageHeight and metrics still work.
    if (m_pdf) {
        return m_pdf.get();
    }
    if (m_previewTarget) {
        return m_previewTarget;
    }
    return m_printer.get();
}

int QtPrinter::pageHeight() const
{
    return device()->height();
}

void QtPrinter::fontChanged()
{
    // Each change rebuilds the QFont; metrics are recomputed lazily on next use.
    m_qfont = toQFont(m_font);
    m_metrics.reset();
    if (m_painter.isActive()) {
        m_painter.setFont(m_qfont);
    }
}

void QtPrinter::setFontName(const QString& name)
{
    // An unchanged value keeps the cached metrics.
    if (name != m_font.name) {
        m_font.name = name;
        fontChanged();
    }
}

void QtPrinter::setFontSize(int points)
{
    if (points != m_font.size) {
        m_font.size = points;
        fontChanged();
    }
}

void QtPrinter::setFontBold(bool bold)
{
    if (bold != m_font.bold) {
        m_font.bold = bold;
        fontChanged();
    }
}

void QtPrinter::setFontColour(const QColor& colour)
{
    // Colour does not affect metrics, so only the pen changes.
    m_font.colour = colour;
    if (m_painter.isActive()) {
        m_painter.setPen(colour);
    }
}

void QtPrinter::setBrushColour(const QColor& colour)
{
    m_brush = colour;
    if (m_painter.isActive()) {
        // Both are set, so rectangles fill with the colour and text is drawn on it.
        m_painter.setBrush(colour);
        m_painter.setBackground(colour);
    }
}

const QFontMetrics& QtPrinter::metrics() const
{
    if (!m_metrics) {
        // Measured against the current device, so widths and heights are in its units at its
        // resolution.
        m_metrics.emplace(m_qfont, device());
    }
    return *m_metrics;
}

QString QtPrinter::drawnText(const QString& text) const
{
    // Widths go through the same mapping, so they measure the characters actually drawn.
    return isSymbolFont(m_font.name) ? symbolText(text) : text;
}

int QtPrinter::textWidth(const QString& text) const
{
    return metrics().horizontalAdvance(drawnText(text));
}

int QtPrinter::textHeight(const QString&) const
{
    // The line height is the same for every text, the empty one included.
    return metrics().height();
}

void QtPrinter::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    // drawText places the baseline, so the ascent is added: with an ascent of 40, y = 100 puts the
    // baseline at 140.
    m_painter.drawText(QPoint(x, y + metrics().ascent()), drawnText(text));
}

void QtPrinter::moveTo(int x, int y)
{
    m_penPosition = QPoint(x, y);
}

void QtPrinter::lineTo(int x, int y)
{
    // The font-coloured pen is saved and put back, so text colour survives line drawing.
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.drawLine(m_penPosition, QPoint(x, y));
    m_painter.setPen(pen);
    // The end point becomes the pen position, so the next lineTo continues from it.
    m_penPosition = QPoint(x, y);
}

void QtPrinter::rectangle(int x1, int y1, int x2, int y2)
{
    // Like the Windows canvas: the right and bottom edges lie just inside x2, y2.
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(Qt::black, 1));
    // rectangle(10, 20, 110, 70) outlines from (10, 20) to (109, 69).
    m_painter.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    m_painter.setPen(pen);
}

} // namespace printer
