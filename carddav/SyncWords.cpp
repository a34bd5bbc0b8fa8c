/*
 * Turns a sync's progress and its summary counts into sentences of the installed language.
 * progressText picks one text per phase and, while receiving or sending, fills in done and total
 * as numbers written by locale::numberText. summaryText always gives the received and sent counts,
 * adds each other count only when it is not zero, and joins the parts with a translated separator.
 * Every text is translated in the "SyncWords" context, so a translation must carry them there.
 */
#include "carddav/SyncWords.h"

#include "locale/CountedWords.h"

#include <QCoreApplication>
#include <QStringList>

namespace carddav {
namespace {

// The context the texts below are translated in.
constexpr const char* kContext = "SyncWords";

} // namespace

QString progressText(const SyncProgress& progress)
{
    // Connecting only breaks out of the switch, so it shares the final return with any phase value
    // the cases do not name.
    switch (progress.phase) {
    case SyncProgress::Phase::Connecting:
        break;
    case SyncProgress::Phase::Listing:
        return QCoreApplication::translate("SyncWords", "Looking for changes...");
    case SyncProgress::Phase::Receiving:
        // With done 12 and total 200 this reads "Receiving contacts: 12 of 200".
        return QCoreApplication::translate("SyncWords", "Receiving contacts: %1 of %2")
            .arg(locale::numberText(progress.done), locale::numberText(progress.total));
    case SyncProgress::Phase::Sending:
        return QCoreApplication::translate("SyncWords", "Sending changes: %1 of %2")
            .arg(locale::numberText(progress.done), locale::numberText(progress.total));
    case SyncProgress::Phase::Applying:
        return QCoreApplication::translate("SyncWords", "Updating the book...");
    case SyncProgress::Phase::Saving:
        return QCoreApplication::translate("SyncWords", "Saving the synchronisation state...");
    }
    return QCoreApplication::translate("SyncWords", "Connecting to the server...");
}

QString summaryText(const SyncSummary& s)
{
    // These two parts are present even when their counts are zero. Each pair holds a singular and
    // a plural wording; QT_TRANSLATE_N_NOOP only marks them for extraction, and countedText does
    // the translating.
    QStringList parts{
        locale::countedText(kContext, s.received,
                            {QT_TRANSLATE_N_NOOP("SyncWords", "%n received"),
                             QT_TRANSLATE_N_NOOP("SyncWords", "%n received")}),
        locale::countedText(
            kContext, s.sent,
            {QT_TRANSLATE_N_NOOP("SyncWords", "%n sent"), QT_TRANSLATE_N_NOOP("SyncWords", "%n sent")}),
    };
    // The optional counts, in the order they appear in the summary.
    const std::pair<std::size_t, locale::CountedWords> others[] = {
        {s.deletedHere,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n deleted here"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n deleted here")}},
        {s.deletedThere,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n deleted on the server"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n deleted on the server")}},
        {s.conflicts,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n conflict kept as two contacts"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n conflicts kept as two contacts each")}},
        {s.restored,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n deletion not done, the contact was changed on the other side"),
          QT_TRANSLATE_N_NOOP("SyncWords",
                              "%n deletions not done, the contacts were changed on the other side")}},
        {s.matched,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n contact found on both sides and joined"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n contacts found on both sides and joined")}},
        {s.unreadable,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n card the book cannot take, left on the server"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n cards the book cannot take, left on the server")}},
        {s.postponed,
         {QT_TRANSLATE_N_NOOP("SyncWords", "%n change left for the next sync"),
          QT_TRANSLATE_N_NOOP("SyncWords", "%n changes left for the next sync")}},
    };
    // addCountedIfAny leaves a zero count out, so an ordinary sync stays short.
    for (const auto& [n, words] : others) {
        locale::addCountedIfAny(parts, kContext, n, words);
    }
    // The separator carries a disambiguation comment so that translators can change the comma.
    // With received 12, sent 3 and conflicts 1, all else zero, the result is "12 received, 3 sent,
    // 1 conflict kept as two contacts".
    return parts.join(QCoreApplication::translate("SyncWords", ", ", "between the parts of the summary"));
}

} // namespace carddav
