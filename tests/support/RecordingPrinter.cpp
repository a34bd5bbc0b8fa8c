/*
 * Every call goes through record, which first fires an armed failure if it is due, then appends a
 * Call tagged with the current page. The setters then store the new font or brush and stamp that
 * state onto the same entry. beginDoc opens page 1, newPage advances the page, and endDoc closes
 * the job and publishes the output file for takeOutputFile. Drawing calls check for a job before
 * recording, so drawing outside a job throws without being logged.
 */
#include "RecordingPrinter.h"

#include <stdexcept>

namespace printer {

void RecordingPrinter::setMetrics(int charWidth, int lineHeight)
{
    m_charWidth = charWidth;
    m_lineHeight = lineHeight;
}

void RecordingPrinter::failAt(Op op, int nth)
{
    m_failOp = op;
    m_failCountdown = nth;
}

std::vector<RecordingPrinter::Call> RecordingPrinter::calls(Op op) const
{
    std::vector<Call> out;
    for (const Call& call : m_calls) {
        if (call.op == op) {
            out.push_back(call);
        }
    }
    return out;
}

RecordingPrinter::Call& RecordingPrinter::record(Op op)
{
    // The countdown moves only on the armed op. With failAt(NewPage, 2), the first NewPage brings
    // it to 1 and is recorded; the second brings it to 0, disarms the failure, drops the job and
    // throws.
    if (m_failOp == op && --m_failCountdown == 0) {
        m_failOp.reset();
        m_inJob = false;
        throw PrinterError(QStringLiteral("The printer failed."));
    }
    Call call;
    call.op = op;
    call.page = m_inJob ? m_page : 0;
    m_calls.push_back(call);
    // The returned reference is valid only until the next push_back, so each caller fills it
    // before recording again.
    return m_calls.back();
}

void RecordingPrinter::stampState(Call& call) const
{
    call.font = m_font;
    call.brush = m_brush;
}

void RecordingPrinter::requireJob(const char* what) const
{
    if (!m_inJob) {
        throw std::logic_error(std::string(what) + " outside a print job");
    }
}

void RecordingPrinter::setTitle(const QString& title)
{
    record(Op::SetTitle).text = title;
    m_title = title;
}

void RecordingPrinter::beginDoc()
{
    if (m_inJob) {
        throw std::logic_error("a print job begun inside another");
    }
    // record runs before m_inJob is set, so it logs page 0 and the entry is corrected to 1 below.
    // If record throws, the job is not begun and not counted.
    record(Op::BeginDoc).text = m_title;
    m_inJob = true;
    m_page = 1;
    ++m_jobs;
    m_calls.back().page = 1;
    // The hook sees the job already begun, on page 1.
    if (m_jobHook) {
        m_jobHook();
    }
}

void RecordingPrinter::newPage()
{
    requireJob("new page");
    record(Op::NewPage);
    // record tags the call with the old page, then the entry is moved to the new one: the second
    // newPage of a job is logged on page 3.
    ++m_page;
    m_calls.back().page = m_page;
}

void RecordingPrinter::endDoc()
{
    requireJob("end of document");
    record(Op::EndDoc);
    m_inJob = false;
    // Only a job that reaches its end publishes its output file.
    m_finishedFile = m_outputFile;
}

void RecordingPrinter::setFontName(const QString& name)
{
    Call& call = record(Op::SetFontName);
    m_font.name = name;
    call.text = name;
    stampState(call);
}

void RecordingPrinter::setFontSize(int points)
{
    Call& call = record(Op::SetFontSize);
    m_font.size = points;
    call.value = points;
    stampState(call);
}

void RecordingPrinter::setFontBold(bool bold)
{
    Call& call = record(Op::SetFontBold);
    m_font.bold = bold;
    call.value = bold ? 1 : 0;
    stampState(call);
}

void RecordingPrinter::setFontColour(const QColor& colour)
{
    Call& call = record(Op::SetFontColour);
    m_font.colour = colour;
    call.colour = colour;
    stampState(call);
}

void RecordingPrinter::setBrushColour(const QColor& colour)
{
    Call& call = record(Op::SetBrushColour);
    m_brush = colour;
    call.colour = colour;
    stampState(call);
}

int RecordingPrinter::textWidth(const QString& text) const
{
    // Characters × points × charWidth: "Nguyen" in 10 point with the default width of 1 measures 6
    // × 10 × 1 = 60.
    return static_cast<int>(text.size()) * m_font.size * m_charWidth;
}

int RecordingPrinter::textHeight(const QString&) const
{
    return m_font.size * m_lineHeight;
}

void RecordingPrinter::textOut(int x, int y, const QString& text)
{
    requireJob("text");
    Call& call = record(Op::TextOut);
    call.rect = QRect(x, y, textWidth(text), textHeight(text));
    call.text = text;
    stampState(call);
}

void RecordingPrinter::moveTo(int x, int y)
{
    requireJob("move");
    record(Op::MoveTo).rect = QRect(x, y, 0, 0);
}

void RecordingPrinter::lineTo(int x, int y)
{
    requireJob("line");
    record(Op::LineTo).rect = QRect(x, y, 0, 0);
}

void RecordingPrinter::rectangle(int x1, int y1, int x2, int y2)
{
    requireJob("rectangle");
    Call& call = record(Op::Rectangle);
    call.rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
    stampState(call);
}

void RecordingPrinter::setupDialog(QWidget*)
{
    record(Op::SetupDialog);
}

bool RecordingPrinter::preview(QWidget*, const QString& title, const std::function<void()>& draw)
{
    record(Op::Preview).text = title;
    // The draw callback runs inside preview, and its calls are logged like any others.
    draw();
    return m_previewPrints;
}

QString RecordingPrinter::takeOutputFile()
{
    // Taking the file leaves it empty, so a second take returns an empty string until another job
    // ends.
    return std::exchange(m_finishedFile, QString());
}

} // namespace printer
