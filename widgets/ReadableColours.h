#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

namespace widgets {

// The contrast of two colours as the accessibility guidelines measure it,
// from 1 (the same luminance) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b);

// The contrast from which normal-sized text reads well.
inline constexpr double kReadableContrast = 4.5;

// The first of `candidates` that reads well on `background`; the one that
// stands out most when none does.
QColor readableColour(std::initializer_list<QColor> candidates, const QColor& background);

// Keeps the colour `role` of `widget`'s palette readable on the widget's
// background: `preferred` where it stands out enough, else the colour of
// `role` the widget inherits, else the text colour it inherits. Chosen again
// whenever the palette changes, as a dark palette is installed.
void keepReadable(QWidget& widget, QPalette::ColorRole role, const QColor& preferred = QColor());

} // namespace widgets
