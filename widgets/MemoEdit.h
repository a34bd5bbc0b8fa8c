#pragma once

#include <QPlainTextEdit>

namespace widgets {

// A multi-line edit field for a text stored with its own line breaks. A text
// the user has not edited is given back exactly as it was set, whatever its
// line breaks; an edited one is given back with the line breaks of the text
// that was set (CR LF, or lone LF or CR when that text used those), CR LF for
// a text that had none. The maximum length counts characters in that stored
// form, and only characters the contact file's code page can hold get in.
// Every character typed is kept, no-break spaces included.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    // The text in its stored form.
    QString text() const;
    void setText(const QString& text);
    // The user changed the text since it was last set.
    bool edited() const { return m_edited; }

private:
    // The shown text, with "\n" between its lines.
    QString shownText() const;
    int storedLength(const QString& shown) const;
    void enforceLimits();

    int m_maxLength = 0; // 0: no limit
    bool m_enforcing = false;
    bool m_setting = false;
    bool m_edited = false;
    QString m_original;
    QString m_lineBreak = QStringLiteral("\r\n");
};

} // namespace widgets
