#include "printer/PrinterFonts.h"

namespace printer {

namespace {

struct SymbolCode {
    char16_t code;
    char16_t unicode;
};

constexpr SymbolCode kSymbols[] = {
    {0x28, 0x260E}, // black telephone
    {0x29, 0x2706}, // telephone location sign
    {0x2E, 0x2709}, // envelope
    {0xDF, 0x2190}, // leftwards arrow
    {0xE0, 0x2192}, // rightwards arrow
    {0xE1, 0x2191}, // upwards arrow
    {0xE2, 0x2193}, // downwards arrow
};

} // namespace

bool isSymbolFont(const QString& name)
{
    return name.compare(kSymbolFontName, Qt::CaseInsensitive) == 0;
}

QString symbolText(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        for (const SymbolCode& symbol : kSymbols) {
            if (ch.unicode() == symbol.code) {
                ch = QChar(symbol.unicode);
                break;
            }
        }
    }
    return out;
}

QFont toQFont(const PrinterFont& font)
{
    QFont q;
    // The symbols are drawn in the system's sans font; a real Wingdings,
    // where one is installed, would not hold them at these codes.
    q.setFamily(isSymbolFont(font.name) ? QStringLiteral("Sans Serif") : font.name);
    q.setStyleHint(QFont::SansSerif);
    q.setPointSize(font.size > 0 ? font.size : 1);
    q.setBold(font.bold);
    // Characters one by one, as the Windows canvas draws them: no ligatures,
    // so that "fi" in a name stays two letters in a PDF and is found by a search.
    q.setStyleStrategy(QFont::PreferNoShaping);
    return q;
}

} // namespace printer
