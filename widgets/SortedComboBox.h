#pragma once

#include <QComboBox>

namespace widgets {

// An editable combo box whose drop-down choices stay sorted alphabetically.
// Its text, typed or picked, is what counts; `selectedChoice` is the choice
// the user picked, and is cleared as soon as the text is typed or set.
class SortedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SortedComboBox(QWidget* parent = nullptr);

    void addChoice(const QString& text);
    // Removes every choice; the text stays.
    void clearChoices();
    int selectedChoice() const { return m_selected; }
    void selectChoice(int index);
    QString text() const { return currentText(); }
    void setText(const QString& text);

private:
    int m_selected = -1;
};

} // namespace widgets
