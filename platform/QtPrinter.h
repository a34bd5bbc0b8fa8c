#pragma once

#include "platform/Printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QPaintDevice;
class QPdfWriter;
class QPrinter;

namespace platform {

// The printer on Qt: a high-resolution QPrinter, painted with QPainter. A job
// goes to the system printer chosen in the setup dialog, or to a PDF file:
// - the file named by the environment variable ZVM97_PRINT_PDF, when set (each
//   job overwrites it);
// - the file chosen in the setup dialog's "print to file";
// - without a system printer, a new file in the current folder named after
//   the job title.
// Text metrics are the printer's own font metrics at its resolution.
class QtPrinter : public Printer {
public:
    // Shows the printer setup for `printer`. Tests put their own in.
    using SetupDialog = std::function<void(QPrinter& printer, QWidget* parent)>;

    explicit QtPrinter(SetupDialog setup = showPrintDialog);
    ~QtPrinter() override;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    // Qt's print dialog: printer, paper, orientation, print to file.
    static void showPrintDialog(QPrinter& printer, QWidget* parent);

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
    QString takeOutputFile() override;

    bool printing() const { return m_painter.isActive(); }

private:
    // Where the next job goes: a PDF file, or empty for the system printer.
    QString pdfFileForJob() const;
    void beginPdf(const QString& path);
    void beginOnPrinter();
    // Drops a job an error interrupted, so that the next one can start.
    void abandonJob();
    void fontChanged();
    QPaintDevice* device() const;
    const QFontMetrics& metrics() const;
    QString drawnText(const QString& text) const;

    SetupDialog m_setup;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_pdf;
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

} // namespace platform
