#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

namespace widgets {
class MessageBoxes;
} // namespace widgets

namespace convert {

// The window caption, which is also the program's title.
inline constexpr char kProgramTitle[] = "Zembrin Velmarindo 97 DAT to NAM converter";

// The converter's only window: the English and French explanations with a
// rule between them, and the button that runs a whole conversion per click.
class ConverterWindow : public QWidget {
    Q_OBJECT

public:
    explicit ConverterWindow(widgets::MessageBoxes& boxes, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;

    // Converts ZVM97.DAT of the current directory and tells the user how it went.
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centreOnScreen();

    widgets::MessageBoxes& m_boxes;
    bool m_placed = false;
};

} // namespace convert
