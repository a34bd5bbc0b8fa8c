/*
 * Renders import results as translated text. importSummaryText starts with the count of imported
 * contacts, which is always present. It then adds, in a fixed order, a part for each problem count
 * that is not zero. skippedCardText explains one card that was passed over. Every source text is
 * marked with QT_TRANSLATE_N_NOOP under the ImportWords context, so the translation tools extract
 * it, and countedText translates it at run time.
 */
#include "locale/ImportWords.h"

#include "locale/CountedWords.h"

#include <QCoreApplication>

namespace locale {

namespace {

// The context the texts below are translated in.
constexpr const char* kContext = "ImportWords";

} // namespace

QString importSummaryText(const exchange::ImportSummary& summary)
{
    // This first part is written even when nothing was imported, so the summary is never empty; a
    // cancelled import gets its own wording.
    QStringList parts{
        summary.cancelled
            ? countedText(
                  kContext, summary.imported,
                  {QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contact before the import was cancelled"),
                   QT_TRANSLATE_N_NOOP("ImportWords",
                                       "Imported %n contacts before the import was cancelled")})
            : countedText(kContext, summary.imported,
                          {QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contact"),
                           QT_TRANSLATE_N_NOOP("ImportWords", "Imported %n contacts")}),
    };
    // Each later part is added only when its count is not zero, through addCountedIfAny.
    auto part = [&parts](std::size_t n, const CountedWords& words) {
        addCountedIfAny(parts, kContext, n, words);
    };
    part(summary.fit.shortenedFields, {QT_TRANSLATE_N_NOOP("ImportWords", "%n field shortened to fit"),
                                       QT_TRANSLATE_N_NOOP("ImportWords", "%n fields shortened to fit")});
    const std::size_t replaced = summary.fit.replacedCharacters;
    const std::size_t dropped = summary.fit.droppedCharacters;
    // Replaced and dropped characters share one part. For example, 3 replaced and 2 dropped give a
    // single part with their sum, 5.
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
    // A file that grew has no count to show, so it gets a plain translated sentence.
    if (summary.fileGrew) {
        parts << QCoreApplication::translate(
            "ImportWords", "the file grew during the import: only what it held at the start was read");
    }
    // The separator is translated too, with a comment to tell it apart, so a language may join the
    // parts differently.
    return parts.join(QCoreApplication::translate("ImportWords", "; ", "between the parts of the summary"));
}

QString skippedCardText(const exchange::SkippedCard& card)
{
    using exchange::SkipReason;
    // Text outside any card belongs to no card, so only its line is reported, without the card
    // header.
    if (card.reason == SkipReason::TextOutsideCard) {
        return QCoreApplication::translate("ImportWords", "Line %1 skipped: text outside any card.")
            .arg(numberText(card.line));
    }
    // head names the card by its ordinal and its line, both in digits from numberText, and each
    // reason below is appended to it.
    const QString head = QCoreApplication::translate("ImportWords", "Card %1 (line %2) skipped: ")
                             .arg(numberText(card.ordinal), numberText(card.line));
    switch (card.reason) {
    // MissingEnd also cites card.faultLine, the line before which END:VCARD was missing.
    case SkipReason::MissingEnd:
        return head + QCoreApplication::translate("ImportWords", "it has no END:VCARD before line %1.")
                          .arg(numberText(card.faultLine));
    case SkipReason::UnfinishedCard:
        return head + QCoreApplication::translate("ImportWords", "the file ends inside it.");
    case SkipReason::NoName:
        return head + QCoreApplication::translate("ImportWords", "it holds nothing to name a contact by.");
    // Already handled by the early return above; listed here so the switch names every reason.
    case SkipReason::TextOutsideCard:
        break;
    }
    // A reason outside the switch yields the header alone.
    return head;
}

} // namespace locale
