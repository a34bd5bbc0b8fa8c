/*
 * Keeps a plain-text editor's contents in the line-break style of the text last set, within a
 * length limit and the code page. setText records the original text and its break style, then
 * shows it with LF breaks. Each later change runs enforceLimits, which cleans the text, trims it
 * and marks it edited. text returns the original untouched until then, and afterwards the shown
 * text with its breaks converted back. Two flags stop the handler from reacting to setText or to
 * its own rewrite.
 */
#include "widgets/MemoEdit.h"

#include "widgets/Cp1252Validator.h"

#include <QTextCursor>
#include <QTextDocument>

namespace widgets {

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab moves the focus on instead of inserting a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::enforceLimits);
}

QString MemoEdit::shownText() const
{
    // The raw text keeps no-break spaces, which toPlainText() turns into
    // plain ones; its line ends are separator characters.
    QString shown = document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return shown;
}

int MemoEdit::storedLength(const QString& shown) const
{
    // Each shown LF stands for a whole stored break: "ab\ncd" is 5 characters shown and 6 stored
    // with CR LF.
    return static_cast<int>(shown.size() + shown.count(QLatin1Char('\n')) * (m_lineBreak.size() - 1));
}

QString MemoEdit::text() const
{
    if (!m_edited) {
        // Returning the original keeps its exact breaks, even mixed ones that the shown form would
        // flatten.
        return m_original;
    }
    QString stored = shownText();
    stored.replace(QLatin1Char('\n'), m_lineBreak);
    return stored;
}

void MemoEdit::setText(const QString& text)
{
    m_original = text;
    // CR LF is tested first, because a text containing it also contains LF and CR.
    if (text.contains(QLatin1String("\r\n"))) {
        m_lineBreak = QStringLiteral("\r\n");
    } else if (text.contains(QLatin1Char('\n'))) {
        m_lineBreak = QStringLiteral("\n");
    } else if (text.contains(QLatin1Char('\r'))) {
        m_lineBreak = QStringLiteral("\r");
    } else {
        m_lineBreak = QStringLiteral("\r\n");
    }
    QString shown = text;
    // Converting CR LF before lone CR keeps each CR LF from turning into two lines.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // setPlainText emits textChanged, and m_setting makes enforceLimits ignore it, so the text
    // stays unedited.
    m_setting = true;
    setPlainText(shown);
    m_setting = false;
    m_edited = false;
}

void MemoEdit::enforceLimits()
{
    // m_enforcing stops the setPlainText below from re-entering this handler.
    if (m_enforcing || m_setting) {
        return;
    }
    m_edited = true;
    m_enforcing = true;
    const QString shown = shownText();
    QTextCursor cursor = textCursor();
    int pos = cursor.position();
    QString cleaned = Cp1252Validator::clean(shown, false, &pos);
    // Too long: drop what was just typed or pasted, which ends at the cursor.
    while (m_maxLength > 0 && storedLength(cleaned) > m_maxLength && pos > 0) {
        // Example: limit 10, stored length 12, cursor at 7; the characters at 6 and then 5 go, and
        // the cursor ends at 5.
        cleaned.remove(--pos, 1);
    }
    // When the cursor reaches the start and the text is still too long, the end is cut instead.
    while (m_maxLength > 0 && storedLength(cleaned) > m_maxLength) {
        cleaned.chop(1);
    }
    // The text is replaced only when something changed, so ordinary typing is left undisturbed.
    if (cleaned != shown) {
        setPlainText(cleaned);
        cursor = textCursor();
        // Chopping the end can leave pos past the text, hence the clamp.
        cursor.setPosition(std::min<int>(pos, static_cast<int>(cleaned.size())));
        setTextCursor(cursor);
    }
    m_enforcing = false;
}

} // namespace widgets
