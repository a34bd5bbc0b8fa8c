#pragma once

#include "book/FileSystem.h"
#include "printer/Printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;
class QPdfWriter;
class QPrintPreviewDialog;
class QPrinter;

namespace printer {

class SafeFileDevice;

// The printer on Qt: a high-resolution QPrinter, painted with QPainter. A job
// goes to the system printer chosen in the setup dialog, or to a PDF file:
// - the file named by the environment variable ZVM97_PRINT_PDF, when set (each
//   job replaces it);
// - the file chosen in the setup dialog's "print to file";
// - without a system printer, a new file in the current folder named after
//   the job title.
// A PDF file is written as the exports are: beside its name, put in place
// whole when the job ends, replacing a symbolic link instead of writing
// through it. A failed job leaves whatever was at the name as it was; a name
// that leads to anything but a regular file is refused before the job starts.
// Text metrics are the printer's own font metrics at its resolution. The
// preview draws on the same printer, in Qt's preview mode, with the same
// canvas code, so that it shows the pages a job sends.
class QtPrinter : public Printer {
public:
    // Shows the printer setup for `printer`. Tests put their own in.
    using SetupDialog = std::function<void(QPrinter& printer, QWidget* parent)>;

    // Shows the print preview until the user closes it. Tests put their own in.
    using ShowPreview = std::function<void(QPrintPreviewDialog& preview)>;

    // PDF files are written through `fs`.
    explicit QtPrinter(SetupDialog setup = showPrintDialog, book::FileSystem& fs = book::FileSystem::real(),
                       ShowPreview showPreview = execPreview);
    ~QtPrinter() override;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    // Qt's print dialog: printer, paper, orientation, print to file.
    static void showPrintDialog(QPrinter& printer, QWidget* parent);
    // The preview, modal, until the user closes it.
    static void execPreview(QPrintPreviewDialog& preview);

    void setTitle(const QString& title) override { m_title = title; }
    QString title() const override { return m_title; }

    void beginDoc() override;
    void newPage() override;
    void endDoc() override;
    int pageHeight() const override;

    void setFontName(const QString& name) override;
    void setFontSize(int points) override;
    void setFontBold(bool bold) override;
    void setFontColour(const QColor& colour) override;
    const PrinterFont& font() const override { return m_font; }
    void setBrushColour(const QColor& colour) override;
    QColor brushColour() const override { return m_brush; }

    void textOut(int x, int y, const QString& text) override;
    int textWidth(const QString& text) const override;
    int textHeight(const QString& text) const override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    void setupDialog(QWidget* parent) override;
    bool preview(QWidget* parent, const QString& title, const std::function<void()>& draw) override;
    QString takeOutputFile() override;

    bool printing() const { return m_painter.isActive(); }

private:
    // The file the user named for the next job: the variable's or the setup
    // dialog's; empty when there is none.
    QString namedPdfFile() const;
    // True when a job with no file named goes to a new file rather than to
    // the system printer.
    bool printsToNewFile() const;
    // Starts the PDF file `path`, replacing an existing one.
    void beginPdf(const QString& path);
    // Starts a PDF file in the current folder, under a name no file has.
    void beginNewPdf();
    // Paints the PDF file just started.
    void beginPdfPainter(const QString& path);
    void beginOnPrinter();
    // Starts a job drawn into the preview's pages.
    void beginOnPreview();
    // Runs `draw` with its jobs drawn on `target`, the printer a preview
    // shows.
    void drawPreview(QPrinter& target, const std::function<void()>& draw);
    // Drops a job an error interrupted, so that the next one can start; the
    // file it was writing goes, and nothing else.
    void abandonJob();
    // Drops the job and raises the failure of its file.
    [[noreturn]] void failFile(const book::IoError& error);
    void fontChanged();
    QPaintDevice* device() const;
    const QFontMetrics& metrics() const;
    QString drawnText(const QString& text) const;

    SetupDialog m_setup;
    ShowPreview m_showPreview;
    book::FileSystem& m_fs;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<SafeFileDevice> m_file;
    std::unique_ptr<QPdfWriter> m_pdf;
    // While a preview draws: what its jobs are drawn on.
    QPrinter* m_previewTarget = nullptr;
    QPainter m_painter;

    QString m_title;
    PrinterFont m_font;
    QFont m_qfont;
    QColor m_brush = Qt::white;
    QPoint m_penPosition;
    mutable std::optional<QFontMetrics> m_metrics;
    QString m_jobFile;
    QString m_finishedFile;
};

} // namespace printer
