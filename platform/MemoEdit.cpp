/*
 * Keeps the memo text in the form the contact file stores. Inside the widget, line breaks are LF;
 * text() and setText() use CR LF. Every change is run through the code page filter and then cut to
 * the maximum length, counted in the stored form.
 */
#include "platform/MemoEdit.h"

#include "platform/Cp1252Validator.h"

#include <QTextCursor>

namespace platform {

namespace {

int storedLength(const QString& plain)
{
    // Each LF becomes CR LF when stored, so it counts twice: "ab\ncd" has 5 characters here and 6
    // stored.
    return static_cast<int>(plain.size() + plain.count(QLatin1Char('\n')));
}

} // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::enforceLimits);
}

QString MemoEdit::text() const
{
    QString plain = toPlainText();
    plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plain;
}

void MemoEdit::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(plain);
}

void MemoEdit::enforceLimits()
{
    // setPlainText below fires textChanged again; the flag stops that nested call from reworking
    // the text a second time.
    if (m_enforcing) {
        return;
    }
    m_enforcing = true;
    const QString plain = toPlainText();
    QTextCursor cursor = textCursor();
    int pos = cursor.position();
    QString cleaned = Cp1252Validator::clean(plain, false, &pos);
    // Too long: drop what was just typed or pasted, which ends at the cursor.
    while (m_maxLength > 0 && storedLength(cleaned) > m_maxLength && pos > 0) {
        cleaned.remove(--pos, 1);
    }
    // When the cursor is at the start and the text is still too long, the end of the text is cut
    // instead.
    while (m_maxLength > 0 && storedLength(cleaned) > m_maxLength) {
        cleaned.chop(1);
    }
    // The text is set back only when it changed, because setPlainText moves the cursor; the cursor
    // then returns to pos, held within the new text.
    if (cleaned != plain) {
        setPlainText(cleaned);
        cursor = textCursor();
        cursor.setPosition(std::min<int>(pos, static_cast<int>(cleaned.size())));
        setTextCursor(cursor);
    }
    m_enforcing = false;
}

} // namespace platform
