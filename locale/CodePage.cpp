/*
 * Converts between Windows-1252 bytes and QString through UTF-16, with book::cp1252 doing the
 * character mapping both ways.
 */
#include "locale/CodePage.h"

#include "book/Cp1252.h"

namespace locale {

QString fromCp1252(std::string_view bytes)
{
    const std::u16string text = book::cp1252::decode(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toCp1252(const QString& text)
{
    // QString's UTF-16 code units are viewed as char16_t for the encoder; size() counts code
    // units, not characters.
    return book::cp1252::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())));
}

} // namespace locale
