#pragma once

#include "book/IoError.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace printer {

// The printer canvas font. The size is in points at the printer's
// resolution; bold is the only style; the colour is black or white.
struct PrinterFont {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8;
    bool bold = false;
    QColor colour = Qt::black;

    bool operator==(const PrinterFont&) const = default;
};

// An error the printer raises: the job cannot start, a page cannot be added,
// the output cannot be written. It reaches the application's error handler,
// unless the window words a file's failure itself.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit PrinterError(const QString& text) : std::runtime_error(text.toStdString()) {}
    // The job's file failed, or was refused.
    explicit PrinterError(book::IoError error)
        : std::runtime_error(error.describe()), m_fileError(std::move(error))
    {
    }

    // Set when the job's file is what failed.
    const std::optional<book::IoError>& fileError() const { return m_fileError; }

private:
    std::optional<book::IoError> m_fileError;
};

// The printer with its canvas, one for the whole run. Positions and sizes are
// device units of the printer, the origin the top-left corner of the printable
// area, y growing downwards. The title, the canvas font and the brush stay set
// from one job to the next. Before anything is set the font is "MS Sans Serif"
// 8 point regular black and the brush solid white; the pen is always black and
// one device unit wide.
class Printer {
public:
    virtual ~Printer() = default;

    // The job name the print spooler shows; kept until set again.
    virtual void setTitle(const QString& title) = 0;
    virtual QString title() const = 0;

    // Starts a job with the current title and opens its first page.
    virtual void beginDoc() = 0;
    // Closes the current page and opens the next.
    virtual void newPage() = 0;
    // Closes the last page and the job.
    virtual void endDoc() = 0;
    // The printable height of a page.
    virtual int pageHeight() const = 0;

    virtual void setFontName(const QString& name) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontColour(const QColor& colour) = 0;
    virtual const PrinterFont& font() const = 0;

    // The brush is always solid: it fills rectangles and is the background
    // text is drawn on.
    virtual void setBrushColour(const QColor& colour) = 0;
    virtual QColor brushColour() const = 0;

    // Draws the text in the canvas font with its top-left corner at (x, y),
    // opaque on the brush colour. In the "Wingdings" font the symbol codes
    // stand for their symbols.
    virtual void textOut(int x, int y, const QString& text) = 0;
    // The extent of the text in the canvas font. The height is the font's
    // line height, the same for every text, the empty one included.
    virtual int textWidth(const QString& text) const = 0;
    virtual int textHeight(const QString& text) const = 0;

    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    // Outlined with the pen, the inside filled with the brush.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;

    // The printer setup: printer, paper and orientation, for every later job.
    virtual void setupDialog(QWidget* parent) = 0;
    // Qt's print preview over `parent`, titled `title`, of the jobs `draw`
    // makes, on the paper of the printer setup: while `draw` runs, each job
    // is drawn into the preview's pages instead of being printed. `draw` runs
    // as often as the preview needs its pages again (its page setup changes
    // them). True when the user asked from the preview to print; the preview
    // has closed by then. An error of `draw` closes the preview and is raised
    // from here.
    virtual bool preview(QWidget* parent, const QString& title, const std::function<void()>& draw) = 0;
    // The file the last finished job was written to, once; empty when the job
    // went to a printer (or no job finished since the last call).
    virtual QString takeOutputFile() = 0;
};

} // namespace printer
