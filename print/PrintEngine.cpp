/*
 * Lays out lines of text on the printer canvas by keeping a current y. Each item moves that y down
 * by its height plus L gap units, and a new page starts when an item would pass the page height.
 * Inside a block, printItem does not draw: it records each item as a tagged string in
 * m_markupBuffer while still advancing y and taking any page break. So a block that crosses a page
 * starts at the top of the new page. FlushBlock then rewinds y to the block's top and replays the
 * buffer through ParseItem into printItem, which draws each item.
 */
#include "print/PrintEngine.h"

#include "printer/Printer.h"

#include <stdexcept>

namespace print {

namespace {

const QString kDataTag = QStringLiteral("<DATA>");
const QString kDataClose = QStringLiteral("</DATA>");
const QString kLabelTag = QStringLiteral("<LABEL>");
const QString kLabelClose = QStringLiteral("</LABEL>");

// A deferred text is escaped so that nothing in it can pass for the markup's
// own closing text: "</DATA>" inside a name prints as it stands.
QString escaped(const QString& text)
{
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&'))) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('&')) {
            out += QStringLiteral("&amp;");
        } else if (ch == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else {
            out += ch;
        }
    }
    return out;
}

QString unescaped(QStringView text)
{
    if (!text.contains(QLatin1Char('&'))) {
        return text.toString();
    }
    QString out = text.toString();
    // &lt; is replaced before &amp;. A name holding the text &lt; was stored as &amp;lt;, and this
    // order turns it back into &lt;, while the other order would make it <.
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

// Throws std::invalid_argument, naming the text, when the text is not a whole integer.
int toInteger(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    }
    return value;
}

// The position just after the first `key` from `from` on.
qsizetype after(const QString& buffer, const QString& key, qsizetype from)
{
    const qsizetype at = buffer.indexOf(key, from);
    if (at < 0) {
        // A missing key throws std::invalid_argument naming that key.
        throw std::invalid_argument("Print markup without " + key.toStdString());
    }
    return at + key.size();
}

} // namespace

PrintEngine::PrintEngine(printer::Printer& printer) : m_printer(printer) {}

void PrintEngine::SetDataFont(const QString& name, int size)
{
    m_dataFontName = name;
    m_dataFontSize = size;
}

void PrintEngine::SetLabelFont(const QString& name, int size)
{
    m_labelFontName = name;
    m_labelFontSize = size;
}

void PrintEngine::PrintBegin(const QString& title)
{
    // The fonts are reset for every document, so fonts set for an earlier job do not carry over.
    SetDataFont(QStringLiteral("MS Sans Serif"), 8);
    SetLabelFont(QStringLiteral("MS Sans Serif"), 9);
    m_printer.setFontName(m_dataFontName);
    m_printer.setFontSize(m_dataFontSize);
    m_printer.setFontBold(true);
    m_printer.setTitle(title);
    // Measured in the bold data font set just above, with integer division: a W that is 16 units
    // high gives 2, so L = 1 adds 2 below the text.
    m_gapUnit = m_printer.textHeight(QStringLiteral("W")) / 8;
    m_printX = 0;
    m_printY = 0;
    m_deferring = false;
    m_blockTop = 0;
    m_markupBuffer.clear();
    m_printer.beginDoc();
}

void PrintEngine::PrintEnd()
{
    m_printer.endDoc();
}

void PrintEngine::PrintData(const QString& text, int L, int x)
{
    printItem(Kind::Data, text, L, x);
}

void PrintEngine::PrintLabel(const QString& text, int L, int x)
{
    printItem(Kind::Label, text, L, x);
}

void PrintEngine::printItem(Kind kind, const QString& text, int L, int x)
{
    const bool data = kind == Kind::Data;
    m_printer.setFontName(data ? m_dataFontName : m_labelFontName);
    m_printer.setFontSize(data ? m_dataFontSize : m_labelFontSize);
    m_printer.setFontBold(!data);

    const int height = m_printer.textHeight(text);
    // The break test uses this item's height whether or not L moves down afterwards.
    if (m_printY + height > m_printer.pageHeight()) {
        m_printer.newPage();
        m_printY = 0;
        // Inside a block nothing has been drawn yet, so the block's top moves to the top of the
        // new page and the replay starts there.
        if (m_deferring) {
            m_blockTop = 0;
        }
    }
    // Only x comes from the item; with L = 0 the next item's x replaces it on the same line.
    m_printX = x;
    if (m_deferring) {
        m_markupBuffer += data ? kDataTag : kLabelTag;
        // Record format: PrintLabel("A", 3, 0) appends <LABEL>L=3X=0STR=A</LABEL>.
        m_markupBuffer += QStringLiteral("L=%1X=%2STR=").arg(L).arg(x);
        m_markupBuffer += escaped(text);
        m_markupBuffer += data ? kDataClose : kLabelClose;
    } else if (!text.isEmpty()) {
        m_printer.textOut(m_printX, m_printY, text);
    }
    if (L != 0) {
        m_printY += height + L * m_gapUnit;
    }
}

void PrintEngine::BeginBlock()
{
    m_deferring = true;
    m_markupBuffer.clear();
    m_blockTop = m_printY;
}

void PrintEngine::FlushBlock()
{
    m_deferring = false;
    // Rewinds to the block's top, which printItem moved to 0 if a page break fell inside the
    // block.
    m_printY = m_blockTop;
    if (!m_markupBuffer.isEmpty() && m_markupBuffer.startsWith(QLatin1Char('<'))) {
        qsizetype pos = 0;
        while (pos < m_markupBuffer.size()) {
            // Each pass reads one opening tag up to its '>', and ParseItem then moves pos past
            // that item's closing tag.
            const qsizetype tagEnd = m_markupBuffer.indexOf(QLatin1Char('>'), pos);
            if (tagEnd < 0) {
                break;
            }
            const QStringView tag = QStringView(m_markupBuffer).mid(pos, tagEnd + 1 - pos);
            pos = tagEnd + 1;
            ParseItem(tag, pos);
        }
    }
    m_markupBuffer.clear();
}

void PrintEngine::ParseItem(QStringView tag, qsizetype& pos)
{
    // Any tag other than the data tag is read as a label.
    const bool data = tag == kDataTag;
    const QString& close = data ? kDataClose : kLabelClose;

    const qsizetype lStart = after(m_markupBuffer, QStringLiteral("L="), pos);
    const qsizetype xStart = after(m_markupBuffer, QStringLiteral("X="), lStart);
    const qsizetype textStart = after(m_markupBuffer, QStringLiteral("STR="), xStart);
    const qsizetype closeAt = after(m_markupBuffer, close, textStart) - close.size();

    const QStringView buffer(m_markupBuffer);
    // xStart lies past X=, so the L digits end 2 characters before it; the x digits end 4 before
    // textStart, the length of STR=.
    const int L = toInteger(buffer.mid(lStart, xStart - 2 - lStart));
    const int x = toInteger(buffer.mid(xStart, textStart - 4 - xStart));
    const QString text = unescaped(buffer.mid(textStart, closeAt - textStart));
    pos = closeAt + close.size();

    // m_deferring is already false here, so this call draws the text.
    printItem(data ? Kind::Data : Kind::Label, text, L, x);
}

} // namespace print
