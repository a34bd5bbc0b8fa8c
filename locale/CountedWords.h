#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// A count in words of the installed language, for the summaries the window
// and the command line show ("12 fields shortened to fit").
namespace locale {

// A count's words in English for one and for any other number, each marked
// with QT_TRANSLATE_N_NOOP in the context they are translated in; "%n" is the
// count. A translation gives its own forms for each of the two.
struct CountedWords {
    const char* one;
    const char* other;
};

// `words` for `n`, translated in `context`.
QString countedText(const char* context, std::size_t n, const CountedWords& words);

// Adds `words` for `n` to `parts` when `n` is not zero.
void addCountedIfAny(QStringList& parts, const char* context, std::size_t n, const CountedWords& words);

// `n` in digits, whatever its size.
QString numberText(std::size_t n);

} // namespace locale
