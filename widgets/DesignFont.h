#pragma once

#include <QFont>

class QWidget;

namespace widgets {

// The font the main window and the print dialog were drawn for, "MS Sans
// Serif" at 8 points, kept in proportion to the application's font: 8 points
// beside the usual desktop font of 9, larger when the user chose a larger one.
QFont designFont(const QFont& applicationFont);

// A character height of `pixels`, drawn beside the usual desktop font, in the
// same proportion to the application's font.
int designPixels(int pixels, const QFont& applicationFont);

// Gives `window` the design font now and again whenever the application's
// font changes.
void followApplicationFont(QWidget& window);

} // namespace widgets
