#pragma once

#include <QPalette>

namespace widgets {

// The dark palette the Fusion style takes on a desktop in dark mode (as
// Qt 6.5 and later build it): light text on dark grey, blue selections and
// links. Tests use it, and the program takes it when started with
// ZVM97_PALETTE=dark, on a toolkit that does not follow the desktop's mode.
QPalette darkFusionPalette();

} // namespace widgets
