#include "print/WalletBook.h"

#include "book/ContactIndex.h"
#include "locale/CodePage.h"
#include "printer/Printer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace print {

using book::Field;
using book::IndexNode;
using locale::fromCp1252;

namespace {

const QString kTextFont = QStringLiteral("MS Sans Serif");
const QString kSymbolFont = QStringLiteral("Wingdings");
// The symbol font's telephone, telephone in a circle and mailbox.
const QString kHomeSymbol = QStringLiteral("(");
const QString kWorkSymbol = QStringLiteral(")");
const QString kEmailSymbol = QStringLiteral(".");

// Every measure is a multiple of the letter "N", so the cards scale with the
// printer's resolution.
struct Measures {
    int w; // width of "N"
    int h; // line height
    int g; // gap after a contact and under a letter heading
    int m; // top and bottom margin inside a card
    int cardHeight;
    int halfWidth; // one column; the card is twice as wide
    int cardPitch; // a card and one line of space
    int cardsPerPage;
    int columnSpace; // height for the contacts of one column

    Measures(const printer::Printer& printer)
        : w(printer.textWidth(QStringLiteral("N"))), h(printer.textHeight(QStringLiteral("N"))), g(h / 4),
          m((8 * h) / 7), cardHeight(27 * h), halfWidth((57 * w) / 2), cardPitch(28 * h),
          // A page shorter than one card still takes one card.
          cardsPerPage(cardPitch > 0 ? std::max(1, printer.pageHeight() / cardPitch) : 1),
          columnSpace(cardHeight - 2 * m)
    {
    }

    bool pageNumbers() const { return h + 2 <= m; }
};

// The contact's initial: the first character of its key, a to z made capitals.
unsigned char initialOf(const IndexNode& node)
{
    const std::string_view key = node.Key();
    unsigned char initial = key.empty() ? 0 : static_cast<unsigned char>(key.front());
    if (initial >= 'a' && initial <= 'z') {
        initial = static_cast<unsigned char>(initial - 'a' + 'A');
    }
    return initial;
}

// `text` as it fits in `width` in the canvas font: whole, or cut with an
// ellipsis.
QString fitted(const printer::Printer& printer, const QString& text, int width)
{
    if (printer.textWidth(text) <= width) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    QString kept = text;
    do {
        kept.chop(1);
        while (kept.endsWith(QLatin1Char(' '))) {
            kept.chop(1);
        }
    } while (!kept.isEmpty() && printer.textWidth(kept + ellipsis) > width);
    return kept.isEmpty() && printer.textWidth(ellipsis) > width ? QString() : kept + ellipsis;
}

// Where a column of the book begins in the index, and the initial of the
// contact before it, which decides whether its first contact gets a heading.
struct ColumnStart {
    IndexNode* first = nullptr;
    std::optional<unsigned char> previousInitial;
};

class WalletBook {
public:
    WalletBook(printer::Printer& printer) : m_printer(printer), m_measures(printer) {}

    void print(IndexNode* head);

private:
    void assignColumns(IndexNode* head);
    void drawCard(int card, int total);
    void drawColumn(int column, int top, bool right);
    void drawHeading(unsigned char initial, int y, bool right);
    void drawFirstLine(const QString& name, const QString& phone, int nameX, int phoneEnd, int y);
    void drawRightAligned(const QString& text, int rightEnd, int y);
    void drawSymbol(const QString& symbol, int rightEnd, int y);
    void drawPageNumber(int page, int y, bool right);

    printer::Printer& m_printer;
    const Measures m_measures;
    std::vector<ColumnStart> m_columns; // column c at c - 1
};

void WalletBook::print(IndexNode* head)
{
    m_printer.beginDoc();
    assignColumns(head);

    int total = static_cast<int>(m_columns.size());
    if (total % 2 != 0) {
        ++total; // the last page stays empty
    }
    const int cards = total / 2;
    for (int card = 1; card <= cards; ++card) {
        drawCard(card, total);
    }
    m_printer.endDoc();
}

void WalletBook::assignColumns(IndexNode* head)
{
    const Measures& k = m_measures;
    int column = 1;
    int used = 0;
    std::optional<unsigned char> previous;
    for (IndexNode* node = head; node; node = node->Next) {
        node->PrintHeight = k.h + k.g;
        if (!node->fields[Field::Phone2].empty()) {
            node->PrintHeight += k.h;
        }
        if (!node->fields[Field::Email].empty()) {
            node->PrintHeight += k.h;
        }

        const std::optional<unsigned char> before = previous;
        const unsigned char initial = initialOf(*node);
        int need = node->PrintHeight;
        if (initial != previous) {
            need += k.h + k.g; // the letter heading goes with its contact
            previous = initial;
        }
        if (used + need <= k.columnSpace) {
            used += need;
        } else {
            ++column;
            used = need;
        }
        node->PrintColumn = column;

        if (m_columns.size() < static_cast<std::size_t>(column)) {
            m_columns.resize(column);
        }
        if (!m_columns[column - 1].first) {
            m_columns[column - 1] = {node, before};
        }
    }
}

void WalletBook::drawCard(int card, int total)
{
    const Measures& k = m_measures;
    const int slot = (card - 1) % k.cardsPerPage;
    if (card > 1 && slot == 0) {
        m_printer.newPage();
    }
    const int top = slot * k.cardPitch;
    const int W = k.halfWidth;

    m_printer.rectangle(0, top, 2 * W, top + k.cardHeight);
    m_printer.moveTo(W, top);
    m_printer.lineTo(W, top + k.cardHeight);

    const int numberTop = top + k.cardHeight - k.h - 2;
    drawColumn(card, top, false);
    if (k.pageNumbers()) {
        drawPageNumber(card, numberTop, false);
    }
    drawColumn(total - card + 1, top, true);
    if (k.pageNumbers()) {
        drawPageNumber(total - card + 1, numberTop, true);
    }
}

void WalletBook::drawColumn(int column, int top, bool right)
{
    if (column > static_cast<int>(m_columns.size())) {
        return; // the empty last page
    }
    const Measures& k = m_measures;
    const int W = k.halfWidth;
    const int nameX = right ? W + 2 * k.w : k.w;
    const int phoneEnd = right ? 2 * W - 3 * k.w : W - 4 * k.w;
    const int symbolEnd = right ? 2 * W - k.w : W - 2 * k.w;

    const ColumnStart& start = m_columns[column - 1];
    std::optional<unsigned char> previous = start.previousInitial;
    int y = top + k.m;
    for (const IndexNode* node = start.first; node && node->PrintColumn == column; node = node->Next) {
        const unsigned char initial = initialOf(*node);
        if (initial != previous) {
            drawHeading(initial, y, right);
            y += k.h + k.g;
        }
        previous = initial;

        drawFirstLine(fromCp1252(node->Key()), fromCp1252(node->fields[Field::Phone1]), nameX, phoneEnd, y);
        drawSymbol(kHomeSymbol, symbolEnd, y);
        y += k.h;
        if (const std::string_view work = node->fields[Field::Phone2]; !work.empty()) {
            drawRightAligned(fitted(m_printer, fromCp1252(work), phoneEnd - nameX), phoneEnd, y);
            drawSymbol(kWorkSymbol, symbolEnd, y);
            y += k.h;
        }
        if (const std::string_view email = node->fields[Field::Email]; !email.empty()) {
            drawRightAligned(fitted(m_printer, fromCp1252(email), phoneEnd - nameX), phoneEnd, y);
            drawSymbol(kEmailSymbol, symbolEnd, y);
            y += k.h;
        }
        y += k.g;
    }
}

// A white capital on a black bar.
void WalletBook::drawHeading(unsigned char initial, int y, bool right)
{
    const Measures& k = m_measures;
    const int W = k.halfWidth;
    const int offset = right ? W : 0;
    const QString letter = fromCp1252(std::string_view(reinterpret_cast<const char*>(&initial), 1));

    m_printer.setBrushColour(Qt::black);
    m_printer.rectangle(offset + (3 * W) / 8, y, offset + (5 * W) / 8, y + k.h);
    m_printer.setFontColour(Qt::white);
    m_printer.textOut(offset + (W - m_printer.textWidth(letter)) / 2, y, letter);
    m_printer.setFontColour(Qt::black);
    m_printer.setBrushColour(Qt::white);
}

void WalletBook::drawFirstLine(const QString& name, const QString& phone, int nameX, int phoneEnd, int y)
{
    // The line runs from nameX to the home phone's right end. A name longer
    // than that is cut with an ellipsis one "N" before the phone, which keeps
    // up to half the line; a shorter name is drawn whole, as it always was.
    const int line = phoneEnd - nameX;
    QString shownName = name;
    QString shownPhone = fitted(m_printer, phone, line);
    if (m_printer.textWidth(name) > line) {
        int nameSpace = line;
        if (!phone.isEmpty()) {
            shownPhone = fitted(m_printer, phone, line / 2);
            nameSpace -= m_measures.w + m_printer.textWidth(shownPhone);
        }
        shownName = fitted(m_printer, name, nameSpace);
    }
    m_printer.textOut(nameX, y, shownName);
    drawRightAligned(shownPhone, phoneEnd, y);
}

void WalletBook::drawRightAligned(const QString& text, int rightEnd, int y)
{
    m_printer.textOut(rightEnd - m_printer.textWidth(text), y, text);
}

void WalletBook::drawSymbol(const QString& symbol, int rightEnd, int y)
{
    m_printer.setFontName(kSymbolFont);
    drawRightAligned(symbol, rightEnd, y);
    m_printer.setFontName(kTextFont);
}

void WalletBook::drawPageNumber(int page, int y, bool right)
{
    const Measures& k = m_measures;
    const QString text = QStringLiteral("Page %1").arg(page);
    m_printer.setFontBold(true);
    if (right) {
        drawRightAligned(text, 2 * k.halfWidth - k.w, y);
    } else {
        m_printer.textOut(k.w, y, text);
    }
    m_printer.setFontBold(false);
}

// The cards always start from "MS Sans Serif" 8 point regular, black on
// white, whatever an earlier job left on the printer, so they keep their size.
void resetCanvas(printer::Printer& printer)
{
    printer.setFontName(kTextFont);
    printer.setFontSize(8);
    printer.setFontBold(false);
    printer.setFontColour(Qt::black);
    printer.setBrushColour(Qt::white);
}

} // namespace

void PrintWalletBook(printer::Printer& printer, IndexNode* IndexHead)
{
    if (!IndexHead) {
        return;
    }
    resetCanvas(printer);
    WalletBook(printer).print(IndexHead);
}

} // namespace print
