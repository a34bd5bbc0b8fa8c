#include "locale/ImportWords.h"

#include <QCoreApplication>

namespace locale {

namespace {

// A count's words in English for one and for any other number; "%n" is the
// count. A translation gives its own forms for each of the two.
struct Counted {
    const char* one;
    const char* other;
};

QString counted(std::size_t n, const Counted& words)
{
    return QCoreApplication::translate("ImportWords", n == 1 ? words.one : words.other, nullptr,
                                       static_cast<int>(n));
}

QString number(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

} // namespace

QString importSummaryText(const exchange::ImportSummary& summary)
{
    QString sentence =
        summary.cancelled
            ? counted(
                  summary.imported,
                  {QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contact before the import was cancelled"),
                   QT_TRANSLATE_N_NOOP("ImportWords",
                                       "Imported %n contacts before the import was cancelled")})
            : counted(summary.imported, {QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contact"),
                                         QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contacts")});
    const QString separator =
        QCoreApplication::translate("ImportWords", "; ", "between the parts of the summary");
    auto part = [&](std::size_t n, const Counted& words) {
        if (n != 0) {
            sentence += separator + counted(n, words);
        }
    };
    part(summary.fit.shortenedFields, {QT_TRANSLATE_N_NOOP("ImportWords", "%n field shortened to fit"),
                                       QT_TRANSLATE_N_NOOP("ImportWords", "%n fields shortened to fit")});
    const std::size_t replaced = summary.fit.replacedCharacters;
    const std::size_t dropped = summary.fit.droppedCharacters;
    if (dropped == 0) {
        part(replaced, {QT_TRANSLATE_N_NOOP("ImportWords", "%n character not representable replaced by ?"),
                        QT_TRANSLATE_N_NOOP("ImportWords", "%n characters not representable replaced by ?")});
    } else if (replaced == 0) {
        part(dropped, {QT_TRANSLATE_N_NOOP("ImportWords", "%n character not representable dropped"),
                       QT_TRANSLATE_N_NOOP("ImportWords", "%n characters not representable dropped")});
    } else {
        // Two at least: always the plural.
        const char* both =
            QT_TRANSLATE_N_NOOP("ImportWords", "%n characters not representable replaced by ? or dropped");
        part(replaced + dropped, {both, both});
    }
    part(summary.duplicates, {QT_TRANSLATE_N_NOOP("ImportWords", "%n duplicate skipped"),
                              QT_TRANSLATE_N_NOOP("ImportWords", "%n duplicates skipped")});
    part(summary.fit.leftOut, {QT_TRANSLATE_N_NOOP("ImportWords", "%n value left out for lack of room"),
                               QT_TRANSLATE_N_NOOP("ImportWords", "%n values left out for lack of room")});
    part(summary.linesNotUnderstood, {QT_TRANSLATE_N_NOOP("ImportWords", "%n line not understood"),
                                      QT_TRANSLATE_N_NOOP("ImportWords", "%n lines not understood")});
    part(summary.binaryValues,
         {QT_TRANSLATE_N_NOOP("ImportWords", "%n photo, sound or key not imported"),
          QT_TRANSLATE_N_NOOP("ImportWords", "%n photos, sounds or keys not imported")});
    part(summary.tooLargeCards, {QT_TRANSLATE_N_NOOP("ImportWords", "%n card too large, cut short"),
                                 QT_TRANSLATE_N_NOOP("ImportWords", "%n cards too large, cut short")});
    part(summary.skippedCards, {QT_TRANSLATE_N_NOOP("ImportWords", "%n unusable card skipped"),
                                QT_TRANSLATE_N_NOOP("ImportWords", "%n unusable cards skipped")});
    if (summary.fileGrew) {
        sentence +=
            separator +
            QCoreApplication::translate(
                "ImportWords", "the file grew during the import: only what it held at the start was read");
    }
    return sentence;
}

QString skippedCardText(const exchange::SkippedCard& card)
{
    using exchange::SkipReason;
    if (card.reason == SkipReason::TextOutsideCard) {
        return QCoreApplication::translate("ImportWords", "Line %1 skipped: text outside any card.")
            .arg(number(card.line));
    }
    const QString head = QCoreApplication::translate("ImportWords", "Card %1 (line %2) skipped: ")
                             .arg(number(card.ordinal), number(card.line));
    switch (card.reason) {
    case SkipReason::MissingEnd:
        return head + QCoreApplication::translate("ImportWords", "it has no END:VCARD before line %1.")
                          .arg(number(card.faultLine));
    case SkipReason::UnfinishedCard:
        return head + QCoreApplication::translate("ImportWords", "the file ends inside it.");
    case SkipReason::NoName:
        return head + QCoreApplication::translate("ImportWords", "it holds nothing to name a contact by.");
    case SkipReason::TextOutsideCard:
        break;
    }
    return head;
}

} // namespace locale
