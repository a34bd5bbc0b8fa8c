#pragma once

#include <QValidator>

namespace widgets {

// Lets into a field only characters the contact file's code page can hold, so
// that what is typed is what is stored; optionally turns letters to capitals
// as they are typed.
class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Cp1252Validator(bool upperCase, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // Removes what the code page cannot hold (and upper-cases when asked);
    // `pos` follows the text it stood behind.
    static QString clean(const QString& input, bool upperCase, int* pos = nullptr);

private:
    bool m_upperCase;
};

} // namespace widgets
