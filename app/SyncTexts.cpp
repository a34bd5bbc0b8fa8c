/*
 * Gives the sync's texts for a language code: French when it equals locale::kFrench, English for
 * any other. syncTexts fills a SyncTexts with literal strings; progress, summary and error texts
 * go to carddav's formatters with the French word tables held here, or carddav's English ones. The
 * static tables are built once, on their first use.
 */
#include "app/SyncTexts.h"

#include "app/MainTexts.h"
#include "carddav/SyncWords.h"
#include "locale/Translations.h"

namespace app {

SyncTexts syncTexts(int language)
{
    if (language == locale::kFrench) {
        // The braces fill SyncTexts's fields in their declared order; two texts swapped here would
        // land in each other's place without any compile error.
        return {
            QStringLiteral("S&ynchroniser"),
            QStringLiteral("Synchronisation"),
            QStringLiteral("Annuler"),
            QStringLiteral("Aucun compte de synchronisation n'est configuré : indiquez-en un dans les "
                           "Options, partie « Synchronisation »."),
            QStringLiteral("Mot de passe de %1 sur %2 :"),
            QStringLiteral("Synchronisation annulée ; ce qui était fait est gardé : "),
            QStringLiteral("Fait avant l'arrêt : "),
            QStringLiteral("Le mot de passe n'a pas pu être gardé dans le trousseau (%1) : il sera demandé à "
                           "chaque synchronisation."),
            QStringLiteral(
                "Aucun mot de passe n'est gardé dans le trousseau pour ce compte : synchronisez une "
                "fois depuis le menu pour le donner."),
            QStringLiteral("Version du serveur, gardée car ce contact a changé des deux côtés"),
        };
    }
    // cancelled and stopped end in ": " because the caller puts the summary or the error after
    // them, as in "Done before it stopped: 3 received".
    return {
        QStringLiteral("S&ynchronise"),
        QStringLiteral("Synchronisation"),
        QStringLiteral("Cancel"),
        QStringLiteral("No synchronisation account is set up: set one up in Options, \"Synchronisation\"."),
        QStringLiteral("Password of %1 at %2:"),
        QStringLiteral("Synchronisation cancelled; what was done is kept: "),
        QStringLiteral("Done before it stopped: "),
        QStringLiteral("The password could not be kept in the keyring (%1): it will be asked for at each "
                       "synchronisation."),
        QStringLiteral("No password is kept in the keyring for this account: synchronise once from the menu "
                       "to give it."),
        carddav::SyncOptions().conflictMark,
    };
}

QString syncProgressText(const carddav::SyncProgress& progress, int language)
{
    // %1 and %2 are left for progressText to fill with the counts, in the same places as in the
    // English words.
    static const carddav::ProgressWords french{
        "Connexion au serveur...",
        "Recherche des changements...",
        "Réception des contacts : %1 sur %2",
        "Envoi des changements : %1 sur %2",
        "Mise à jour du carnet...",
        "Enregistrement de l'état de la synchronisation...",
    };
    return carddav::progressText(progress,
                                 language == locale::kFrench ? french : carddav::englishProgressWords());
}

QString syncSummaryText(const carddav::SyncSummary& summary, int language)
{
    // Each entry holds a singular and a plural form, in that order, for summaryText to choose
    // between.
    static const carddav::SummaryWords french{
        {"reçu", "reçus"},
        {"envoyé", "envoyés"},
        {"supprimé ici", "supprimés ici"},
        {"supprimé sur le serveur", "supprimés sur le serveur"},
        {"conflit gardé en deux contacts", "conflits gardés en deux contacts chacun"},
        {"suppression non faite, le contact a changé de l'autre côté",
         "suppressions non faites, les contacts ont changé de l'autre côté"},
        {"contact trouvé des deux côtés et réuni", "contacts trouvés des deux côtés et réunis"},
        {"fiche que le carnet ne peut pas prendre, laissée sur le serveur",
         "fiches que le carnet ne peut pas prendre, laissées sur le serveur"},
        {"changement laissé à la prochaine synchronisation",
         "changements laissés à la prochaine synchronisation"},
    };
    return carddav::summaryText(summary,
                                language == locale::kFrench ? french : carddav::englishSummaryWords());
}

QString syncErrorText(const carddav::SyncError& error, int language)
{
    // Errors take only whether the language is French; no word table is kept here for them.
    return carddav::errorText(error, language == locale::kFrench);
}

} // namespace app
