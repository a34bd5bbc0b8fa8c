/*
 * Prints through one QPainter onto either the chosen printer or a PDF file, behind one set of
 * text, line and box calls. beginDoc picks the target, opens the painter and applies the kept pen,
 * brush and font; newPage and endDoc follow. abandonJob ends an open job without finishing it and
 * removes its PDF. Font and colour setters work between jobs too and take effect at once in an
 * open one. Font metrics are cached until the font or the job's device changes. A finished PDF's
 * path is handed out once by takeOutputFile.
 */
#include "platform/QtPrinter.h"

#include "platform/PrinterFonts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace platform {

namespace {

// When this environment variable is set, its value is the path every job writes its PDF to, ahead
// of the printer's own settings.
constexpr const char* kPdfVariable = "ZVM97_PRINT_PDF";

// A file name made from the job title, without folder separators.
QString fileStem(const QString& title)
{
    QString stem = title.trimmed();
    // A slash becomes an underscore, so "A/B" gives "A_B"; an empty title falls back to the
    // application's display name, and that to "Print".
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (stem.isEmpty()) {
        stem = QGuiApplication::applicationDisplayName();
    }
    return stem.isEmpty() ? QStringLiteral("Print") : stem;
}

// "<title>.pdf" in the current folder, or "<title> (2).pdf" and so on when
// that file exists: a job never overwrites a file the user already has.
QString newPdfFile(const QString& title)
{
    const QDir folder = QDir::current();
    const QString stem = fileStem(title);
    QString name = stem + QStringLiteral(".pdf");
    // Numbering starts at 2 and stops at the first free name: with "List.pdf" and "List (2).pdf"
    // present, the job gets "List (3).pdf".
    for (int n = 2; folder.exists(name); ++n) {
        name = QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
    }
    return folder.absoluteFilePath(name);
}

} // namespace

QtPrinter::QtPrinter(SetupDialog setup)
    : m_setup(std::move(setup)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_qfont(toQFont(m_font))
{
}

QtPrinter::~QtPrinter()
{
    abandonJob();
}

void QtPrinter::showPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // Selection, page range and current page are turned off, leaving only the printer and its
    // settings to choose.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // It only chooses the printer here: its button says so.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    // The result is not read: whatever the dialog leaves on the printer is what later jobs use.
    dialog.exec();
}

void QtPrinter::setupDialog(QWidget* parent)
{
    // The dialog is the function the printer was made with, given this printer to change.
    m_setup(*m_printer, parent);
}

QString QtPrinter::pdfFileForJob() const
{
    // The order of choice: the environment variable; then a PDF file already named on the printer;
    // then a new file in the current folder when PDF output has no name or no printer is named;
    // otherwise an empty result, meaning the printer itself.
    const QString variable = qEnvironmentVariable(kPdfVariable);
    if (!variable.isEmpty()) {
        return variable;
    }
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        return m_printer->outputFileName();
    }
    if (m_printer->outputFormat() == QPrinter::PdfFormat || m_printer->printerName().isEmpty()) {
        return newPdfFile(m_title);
    }
    return {};
}

void QtPrinter::beginDoc()
{
    // An open job is ended first and its PDF removed, so each job begins with no painter active.
    abandonJob();
    const QString pdf = pdfFileForJob();
    if (pdf.isEmpty()) {
        beginOnPrinter();
    } else {
        beginPdf(pdf);
    }
    // Each job starts with the kept brush as fill and as opaque background behind text, the kept
    // font, and the font colour as the pen for text.
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.setBrush(m_brush);
    m_painter.setBackground(m_brush);
    m_painter.setBackgroundMode(Qt::OpaqueMode);
    m_painter.setFont(m_qfont);
    m_painter.setPen(m_font.colour);
    m_penPosition = QPoint(0, 0);
    // Metrics made for the previous device are dropped, since they depend on its resolution.
    m_metrics.reset();
}

void QtPrinter::beginPdf(const QString& path)
{
    m_file = std::make_unique<QFile>(path);
    // Truncate writes over a file named by the variable or the printer. On failure, only the file
    // this job opened is removed.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        throw PrinterError(QStringLiteral("Cannot print to the file \"%1\": %2").arg(path, reason));
    }
    m_pdf = std::make_unique<QPdfWriter>(m_file.get());
    // The PDF takes the printer's resolution and page layout, so the same coordinates place text
    // alike on either target.
    m_pdf->setResolution(m_printer->resolution());
    m_pdf->setPageLayout(m_printer->pageLayout());
    m_pdf->setTitle(m_title);
    m_pdf->setCreator(QGuiApplication::applicationDisplayName());
    if (!m_painter.begin(m_pdf.get())) {
        m_pdf.reset();
        m_file.reset();
        // The file just created is removed, so a failed start leaves none behind.
        QFile::remove(path);
        throw PrinterError(QStringLiteral("Cannot print to the file \"%1\".").arg(path));
    }
    // Kept as an absolute path, so takeOutputFile still names it if the current folder changes.
    m_jobFile = QFileInfo(path).absoluteFilePath();
}

void QtPrinter::beginOnPrinter()
{
    m_printer->setDocName(m_title);
    if (!m_painter.begin(m_printer.get())) {
        throw PrinterError(
            QStringLiteral("The printer \"%1\" cannot start the job.").arg(m_printer->printerName()));
    }
    m_jobFile.clear();
}

void QtPrinter::newPage()
{
    // New pages go to the PDF writer when one is open, else to the printer.
    const bool added = m_pdf ? m_pdf->newPage() : m_printer->newPage();
    if (!added) {
        throw PrinterError(QStringLiteral("The printer cannot start a new page."));
    }
}

void QtPrinter::endDoc()
{
    const bool ended = m_painter.end();
    m_metrics.reset();
    if (m_pdf) {
        m_pdf.reset();
        const QString path = m_file->fileName();
        // The file is flushed and its error taken before it is closed; a painter that did not end
        // or a failed write removes the file and throws.
        const bool written = m_file->flush() && m_file->error() == QFileDevice::NoError;
        const QString reason = m_file->errorString();
        m_file->close();
        m_file.reset();
        if (!ended || !written) {
            QFile::remove(path);
            throw PrinterError(QStringLiteral("Cannot print to the file \"%1\": %2").arg(path, reason));
        }
        // Only a finished PDF is offered to takeOutputFile; a printer job leaves the offer empty.
        m_finishedFile = m_jobFile;
        return;
    }
    // A printer job fails when the painter did not end or the printer reports an error state.
    if (!ended || m_printer->printerState() == QPrinter::Error) {
        throw PrinterError(
            QStringLiteral("The printer \"%1\" could not print the job.").arg(m_printer->printerName()));
    }
    m_finishedFile.clear();
}

void QtPrinter::abandonJob()
{
    // Each step is skipped when there is nothing to end, so the destructor and beginDoc can call
    // this with no job open.
    if (m_painter.isActive()) {
        m_painter.end();
    }
    m_pdf.reset();
    if (m_file) {
        const QString path = m_file->fileName();
        m_file->close();
        m_file.reset();
        QFile::remove(path);
    }
    m_metrics.reset();
}

QString QtPrinter::takeOutputFile()
{
    // The path is given once and emptied, so a second call returns an empty string.
    return std::exchange(m_finishedFile, QString());
}

QPaintDevice* QtPrinter::device() const
{
    // While a PDF job is open the writer is the device; otherwise, including between jobs, the
    // printer is.
    if (m_pdf) {
        return m_pdf.get();
    }
    return m_printer.get();
}

int QtPrinter::pageHeight() const
{
    return device()->height();
}

void QtPrinter::fontChanged()
{
    // A new QFont is built from the settings and the metrics dropped, so later widths and heights
    // follow the new font.
    m_qfont = toQFont(m_font);
    m_metrics.reset();
    if (m_painter.isActive()) {
        m_painter.setFont(m_qfont);
    }
}

void QtPrinter::setFontName(const QString& name)
{
    // The font is rebuilt only when a setting actually changes, which keeps the cached metrics
    // otherwise.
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
    // The colour takes effect at once in an open job; between jobs it is kept for the next
    // beginDoc.
    m_font.colour = colour;
    if (m_painter.isActive()) {
        m_painter.setPen(colour);
    }
}

void QtPrinter::setBrushColour(const QColor& colour)
{
    m_brush = colour;
    if (m_painter.isActive()) {
        m_painter.setBrush(colour);
        m_painter.setBackground(colour);
    }
}

const QFontMetrics& QtPrinter::metrics() const
{
    if (!m_metrics) {
        // Metrics are built on first use for the current font and device, and stay cached until
        // fontChanged, beginDoc, endDoc or abandonJob drops them.
        m_metrics.emplace(m_qfont, device());
    }
    return *m_metrics;
}

QString QtPrinter::drawnText(const QString& text) const
{
    // A symbol font's text goes through symbolText both for measuring and for drawing, so the
    // measured widths match what is drawn.
    return isSymbolFont(m_font.name) ? symbolText(text) : text;
}

int QtPrinter::textWidth(const QString& text) const
{
    return metrics().horizontalAdvance(drawnText(text));
}

int QtPrinter::textHeight(const QString&) const
{
    // The height is the font's line height, whatever the text.
    return metrics().height();
}

void QtPrinter::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    // y is the top of the text; the ascent is added because drawText places text on its baseline.
    m_painter.drawText(QPoint(x, y + metrics().ascent()), drawnText(text));
}

void QtPrinter::moveTo(int x, int y)
{
    m_penPosition = QPoint(x, y);
}

void QtPrinter::lineTo(int x, int y)
{
    // Lines use a black pen of width 1, and then the text pen is put back; the pen position moves
    // to the line's end, so the next lineTo continues from there.
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.drawLine(m_penPosition, QPoint(x, y));
    m_painter.setPen(pen);
    m_penPosition = QPoint(x, y);
}

void QtPrinter::rectangle(int x1, int y1, int x2, int y2)
{
    // Like the Windows canvas: the right and bottom edges lie just inside x2, y2.
    const QPen pen = m_painter.pen();
    // The outline is black at width 1 and the inside takes the current brush; the text pen is
    // restored afterwards.
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    m_painter.setPen(pen);
}

} // namespace platform
