#pragma once

#include <QLineEdit>

namespace widgets {

// A masked edit field for a date of the shape "99-99-99": each digit position
// shows "_" while unfilled and reads as a space; the hyphens belong to the
// text. The last two positions want digits, but nothing is enforced: the text
// is stored as it stands.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    // Always eight characters, unfilled positions as spaces ("  -  -  " when blank).
    QString maskedText() const;
    // Takes a stored text; characters that are not digits leave their position blank.
    void setMaskedText(const QString& text);

    // As wide as a full date and the cursor, in the field's font.
    QSize sizeHint() const override;
};

} // namespace widgets
