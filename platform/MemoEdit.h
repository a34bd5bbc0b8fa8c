#pragma once

#include <QPlainTextEdit>

namespace platform {

// A multi-line edit field whose text is stored with CR LF line breaks. Its
// maximum length counts characters in that form (a line break counts two),
// and it takes only characters the contact file's code page can hold.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    // The text with CR LF line breaks.
    QString text() const;
    void setText(const QString& text);

private:
    void enforceLimits();

    int m_maxLength = 0; // 0: no limit
    bool m_enforcing = false;
};

} // namespace platform
