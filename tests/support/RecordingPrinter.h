#pragma once

#include "printer/Printer.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace printer {

// The test double of the printer: simple, fixed text metrics and a log of
// every call, so that a layout is checked by its geometry. A character is
// `charWidth` units wide per point of font size and a line `lineHeight` units
// high per point, whatever the font: "N" in 8 point measures 8 by 32 by
// default. Drawing outside a job, or a job begun inside another, is a fault
// and throws std::logic_error.
class RecordingPrinter : public Printer {
public:
    enum class Op {
        SetTitle,
        BeginDoc,
        NewPage,
        EndDoc,
        SetFontName,
        SetFontSize,
        SetFontBold,
        SetFontColour,
        SetBrushColour,
        TextOut,
        MoveTo,
        LineTo,
        Rectangle,
        SetupDialog,
        Preview,
    };
    struct Call {
        Op op;
        int page = 0;     // 1-based page of the job; 0 outside a job
        QRect rect;       // TextOut: (x, y) and the text's extent; Rectangle; MoveTo, LineTo: the point
        QString text;     // TextOut, SetTitle, SetFontName; Preview: its title
        int value = 0;    // SetFontSize, SetFontBold
        QColor colour;    // SetFontColour, SetBrushColour
        PrinterFont font; // in effect after the call
        QColor brush;     // in effect after the call
    };

    void setPageHeight(int height) { m_pageHeight = height; }
    void setMetrics(int charWidth, int lineHeight);
    // The file each job is said to be written to; empty: to a printer.
    void setOutputFile(const QString& path) { m_outputFile = path; }
    // Throws a PrinterError instead of doing `op`, the `nth` time (from 1);
    // the job in progress is dropped, as a failed job is.
    void failAt(Op op, int nth = 1);
    // What the user does in the next previews: true asks to print from it.
    void setPreviewAnswer(bool print) { m_previewPrints = print; }
    // Runs `hook` when a job begins, to look at the program at that moment.
    void whenJobBegins(std::function<void()> hook) { m_jobHook = std::move(hook); }

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> calls(Op op) const;
    // The texts drawn, in order.
    std::vector<Call> texts() const { return calls(Op::TextOut); }
    int jobs() const { return m_jobs; }
    int pages() const { return m_page; }
    bool inJob() const { return m_inJob; }
    void clearLog() { m_calls.clear(); }

    void setTitle(const QString& title) override;
    QString title() const override { return m_title; }
    void beginDoc() override;
    void newPage() override;
    void endDoc() override;
    int pageHeight() const override { return m_pageHeight; }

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
    // Records the preview, then draws its pages once, recorded as any job.
    bool preview(QWidget* parent, const QString& title, const std::function<void()>& draw) override;
    QString takeOutputFile() override;

private:
    Call& record(Op op);
    // The font and brush in force, kept with `call`.
    void stampState(Call& call) const;
    void requireJob(const char* what) const;

    int m_pageHeight = 28 * 32 * 2; // two wallet-book cards of the default metrics
    int m_charWidth = 1;
    int m_lineHeight = 4;
    QString m_outputFile;
    QString m_finishedFile;
    std::function<void()> m_jobHook;
    bool m_previewPrints = false;
    std::optional<Op> m_failOp;
    int m_failCountdown = 0;

    std::vector<Call> m_calls;
    QString m_title;
    PrinterFont m_font;
    QColor m_brush = Qt::white;
    bool m_inJob = false;
    int m_jobs = 0;
    int m_page = 0;
};

} // namespace printer
