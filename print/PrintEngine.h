#pragma once

#include <QString>

namespace printer {
class Printer;
} // namespace printer

namespace print {

// The line printer on the printer canvas. A document is a run of items, each
// a text in the data or label font at its own x. After an item, L = 0 keeps
// the line (the next item goes beside it); any other L moves down by the
// text height plus L gap units. Pages break when an item would run past the
// bottom. Items between BeginBlock and FlushBlock are measured first and
// drawn when the block ends, from the top of a new page when a break fell
// inside the block: a block is never split.
//
// Calling order: PrintBegin; items, alone or in blocks (blocks do not nest);
// PrintEnd. One document at a time.
class PrintEngine {
public:
    explicit PrintEngine(printer::Printer& printer);

    void SetDataFont(const QString& name, int size);
    void SetLabelFont(const QString& name, int size);

    // Sets the fonts back to "MS Sans Serif" 8 (data) and 9 (label), measures
    // the gap unit, names the job and starts it.
    void PrintBegin(const QString& title);
    void PrintEnd();

    // A data item: regular data font.
    void PrintData(const QString& text, int L, int x);
    // A label item: bold label font.
    void PrintLabel(const QString& text, int L, int x);

    void BeginBlock();
    void FlushBlock();

    int PrintX() const { return m_printX; }
    int PrintY() const { return m_printY; }
    // One eighth of the line height of the data font made bold.
    int GapUnit() const { return m_gapUnit; }
    int BlockTop() const { return m_blockTop; }
    bool Deferring() const { return m_deferring; }
    const QString& MarkupBuffer() const { return m_markupBuffer; }

private:
    enum class Kind { Data, Label };

    void printItem(Kind kind, const QString& text, int L, int x);
    // Reads the item after `tag` from `pos` on, moves `pos` past it and prints it.
    void ParseItem(QStringView tag, qsizetype& pos);

    printer::Printer& m_printer;
    int m_printX = 0;
    int m_printY = 0;
    int m_gapUnit = 0;
    QString m_dataFontName = QStringLiteral("MS Sans Serif");
    int m_dataFontSize = 8;
    QString m_labelFontName = QStringLiteral("MS Sans Serif");
    int m_labelFontSize = 9;
    int m_blockTop = 0;
    bool m_deferring = false;
    QString m_markupBuffer;
};

} // namespace print
