#pragma once

#include <QFont>
#include <QString>

#include "printer/Printer.h"

// The printer's fonts on Linux. Family names are resolved by fontconfig, so
// "MS Sans Serif" falls back to the installed sans font. "Wingdings" has no
// Linux counterpart: its symbol codes are mapped to Unicode symbols, drawn in
// the sans font.
namespace printer {

inline const QString kSymbolFontName = QStringLiteral("Wingdings");

bool isSymbolFont(const QString& name);

// The Unicode text for a text in the symbol font: the telephone (0x28), the
// telephone in a circle (0x29), the envelope (0x2E) and the arrows left,
// right, up and down (0xDF to 0xE2); every other character is kept.
QString symbolText(const QString& text);

// The font to draw the canvas font with.
QFont toQFont(const PrinterFont& font);

} // namespace printer
