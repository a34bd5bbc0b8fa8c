#pragma once

#include <QToolButton>

namespace widgets {

// A flat toolbar button with its picture above its caption, raised while the
// mouse is over it and greyed when disabled. An "&" in the caption marks the
// keyboard accelerator (Alt and the letter), which clicks the button at once.
// Tab reaches it and Space clicks it then; a click with the mouse takes no
// focus, so it leaves the focus where the user was typing.
class ExplorerButton : public QToolButton {
    Q_OBJECT
public:
    explicit ExplorerButton(QWidget* parent = nullptr);

    // The picture of `file`, and its double-size sibling "name@2x.png" for
    // screens of double density.
    void setPicture(const QString& file);

protected:
    bool event(QEvent* event) override;
};

} // namespace widgets
