#pragma once

#include <QWidget>

namespace widgets {

// A picture drawn by the widgets inside it (shapes, arrows, measurements),
// which a screen reader sees as one graphic: its accessible name says what
// it is and its accessible description what it shows; its parts stay silent.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
};

} // namespace widgets
