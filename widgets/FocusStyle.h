#pragma once

#include <QProxyStyle>

namespace widgets {

// The desktop's style, with the keyboard focus always seen on push buttons:
// some styles draw a focused button just as they draw the default button,
// so that Tab onto the default button shows no change. A focus frame is
// drawn inside a push button that has the focus from the keyboard.
class FocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace widgets
