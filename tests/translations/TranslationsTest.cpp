// The program's languages: the French installed and removed, the language of
// a command line's locale, and the words of an import and of a sync in both
// languages.
#include "locale/Translations.h"
#include "QtPrinting.h"
#include "carddav/SyncWords.h"
#include "locale/ImportWords.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using exchange::FitCounts;
using exchange::ImportSummary;

namespace {

// `text` of each case in French, then in English, as the case words it.
template <typename Case, std::size_t N, typename Text>
void expectInBothLanguages(const Case (&cases)[N], Text text)
{
    // One Translations object serves all cases, and setLanguage switches it both ways for each
    // case, so a language change must take effect at once.
    locale::Translations translations;
    for (const Case& c : cases) {
        translations.setLanguage(locale::kFrench);
        EXPECT_EQ(text(c), QString::fromUtf8(c.french));
        translations.setLanguage(locale::kEnglish);
        EXPECT_EQ(text(c), QString::fromUtf8(c.english));
    }
}

} // namespace

TEST(ImportWords, TheSummaryInBothLanguages)
{
    // Each case names its own language. The cases pin plural forms: English uses the plural for
    // zero and French the singular, as in "Imported 0 contacts" against "0 contact importé".
    struct Case {
        // Only non-zero counts add a clause, in a fixed order: imported, fitting, duplicates, left
        // out, lines, binary values, too large, skipped cards, then the file growing.
        ImportSummary summary;
        // A locale code passed straight to setLanguage.
        int language;
        const char* sentence;
    } cases[] = {
        {{.imported = 1234, .duplicates = 2, .fit = {.shortenedFields = 12, .replacedCharacters = 3}},
         locale::kEnglish,
         "Imported 1234 contacts; 12 fields shortened to fit; 3 characters not representable replaced by ?; "
         "2 duplicates skipped"},
        {{}, locale::kEnglish, "Imported 0 contacts"},
        {{.imported = 1,
          .duplicates = 1,
          .skippedCards = 1,
          .fit = {.shortenedFields = 1, .replacedCharacters = 1, .leftOut = 1},
          .linesNotUnderstood = 1,
          .binaryValues = 1,
          .tooLargeCards = 1,
          .fileGrew = true},
         locale::kEnglish,
         "Imported 1 contact; 1 field shortened to fit; 1 character not representable replaced by ?; "
         "1 duplicate skipped; 1 value left out for lack of room; 1 line not understood; "
         "1 photo, sound or key not imported; 1 card too large, cut short; 1 unusable card skipped; "
         "the file grew during the import: only what it held at the start was read"},
        {{.imported = 120, .skippedCards = 4, .fit = {.leftOut = 2}, .cancelled = true},
         locale::kEnglish,
         "Imported 120 contacts before the import was cancelled; 2 values left out for lack of room; "
         "4 unusable cards skipped"},
        {{.imported = 2, .fit = {.droppedCharacters = 3}},
         locale::kEnglish,
         "Imported 2 contacts; 3 characters not representable dropped"},
        {{.imported = 2, .fit = {.replacedCharacters = 1, .droppedCharacters = 1}},
         locale::kEnglish,
         "Imported 2 contacts; 2 characters not representable replaced by ? or dropped"},
        {{.imported = 1234, .duplicates = 2, .fit = {.shortenedFields = 12, .replacedCharacters = 3}},
         locale::kFrench,
         "1234 contacts importés ; 12 champs raccourcis ; 3 caractères non représentables remplacés par ? ; "
         "2 doublons ignorés"},
        {{.imported = 1, .skippedCards = 1, .fit = {.leftOut = 1}, .cancelled = true},
         locale::kFrench,
         "Importation annulée après 1 contact importé ; 1 valeur omise faute de place ; 1 fiche inutilisable "
         "ignorée"},
        {{.imported = 3,
          .fit = {.replacedCharacters = 2, .droppedCharacters = 1},
          .linesNotUnderstood = 2,
          .binaryValues = 3,
          .tooLargeCards = 2,
          .fileGrew = true},
         locale::kFrench,
         "3 contacts importés ; 3 caractères non représentables remplacés par ? ou supprimés ; "
         "2 lignes non comprises ; 3 photos, sons ou clés non importés ; 2 fiches trop grandes, tronquées ; "
         "le fichier a grandi pendant l'importation : seul ce qu'il contenait au début a été lu"},
        {{.fit = {.droppedCharacters = 1}},
         locale::kFrench,
         "0 contact importé ; 1 caractère non représentable supprimé"},
    };
    locale::Translations translations;
    for (const Case& c : cases) {
        translations.setLanguage(c.language);
        // Replaced and dropped characters share one clause with their sum, so 1 replaced and 1
        // dropped reads "2 characters not representable replaced by ? or dropped". Cancellation is
        // folded into the first clause.
        EXPECT_EQ(locale::importSummaryText(c.summary), QString::fromUtf8(c.sentence));
    }
}

TEST(ImportWords, ASkippedCardInBothLanguages)
{
    using exchange::SkipReason;
    struct Case {
        // Given as reason, card number, first line and a later line. Only the missing END:VCARD
        // text shows the later line, and text outside any card names only its line.
        exchange::SkippedCard card;
        const char* english;
        const char* french;
    } cases[] = {
        {{SkipReason::MissingEnd, 3, 25, 31},
         "Card 3 (line 25) skipped: it has no END:VCARD before line 31.",
         "Fiche 3 (ligne 25) ignorée : pas de END:VCARD avant la ligne 31."},
        {{SkipReason::UnfinishedCard, 4, 12, 0},
         "Card 4 (line 12) skipped: the file ends inside it.",
         "Fiche 4 (ligne 12) ignorée : le fichier se termine au milieu de la fiche."},
        {{SkipReason::NoName, 2, 5, 0},
         "Card 2 (line 5) skipped: it holds nothing to name a contact by.",
         "Fiche 2 (ligne 5) ignorée : elle ne contient rien qui puisse nommer un contact."},
        {{SkipReason::TextOutsideCard, 0, 7, 7},
         "Line 7 skipped: text outside any card.",
         "Ligne 7 ignorée : texte hors de toute fiche."},
    };
    // The lambda maps each case to the text under test, so one helper serves every table of this
    // shape.
    expectInBothLanguages(cases, [](const Case& c) { return locale::skippedCardText(c.card); });
}

TEST(SyncWords, TheSummaryInBothLanguages)
{
    using carddav::SyncSummary;
    struct Case {
        // Received and sent always appear, even at 0; every other count appears only when
        // non-zero, in field order, with wording that changes in the plural, such as "kept as two
        // contacts each".
        SyncSummary summary;
        const char* english;
        const char* french;
    } cases[] = {
        {{}, "0 received, 0 sent", "0 reçu, 0 envoyé"},
        {{.received = 12, .sent = 1, .deletedHere = 3},
         "12 received, 1 sent, 3 deleted here",
         "12 reçus, 1 envoyé, 3 supprimés ici"},
        {{.received = 1,
          .sent = 2,
          .deletedHere = 1,
          .deletedThere = 2,
          .conflicts = 1,
          .restored = 1,
          .matched = 1,
          .unreadable = 1,
          .postponed = 1},
         "1 received, 2 sent, 1 deleted here, 2 deleted on the server, 1 conflict kept as two contacts, "
         "1 deletion not done, the contact was changed on the other side, 1 contact found on both sides and "
         "joined, 1 card the book cannot take, left on the server, 1 change left for the next sync",
         "1 reçu, 2 envoyés, 1 supprimé ici, 2 supprimés sur le serveur, 1 conflit gardé en deux contacts, "
         "1 suppression non faite, le contact a changé de l'autre côté, 1 contact trouvé des deux côtés et "
         "réuni, 1 fiche que le carnet ne peut pas prendre, laissée sur le serveur, 1 changement laissé à la "
         "prochaine synchronisation"},
        {{.conflicts = 2, .restored = 3, .matched = 4, .unreadable = 5, .postponed = 6},
         "0 received, 0 sent, 2 conflicts kept as two contacts each, 3 deletions not done, the contacts were "
         "changed on the other side, 4 contacts found on both sides and joined, 5 cards the book cannot "
         "take, "
         "left on the server, 6 changes left for the next sync",
         "0 reçu, 0 envoyé, 2 conflits gardés en deux contacts chacun, 3 suppressions non faites, les "
         "contacts "
         "ont changé de l'autre côté, 4 contacts trouvés des deux côtés et réunis, 5 fiches que le carnet ne "
         "peut pas prendre, laissées sur le serveur, 6 changements laissés à la prochaine synchronisation"},
    };
    expectInBothLanguages(cases, [](const Case& c) { return carddav::summaryText(c.summary); });
}

TEST(SyncWords, TheProgressInBothLanguages)
{
    using Phase = carddav::SyncProgress::Phase;
    struct Case {
        // Only receiving and sending show their two numbers, as done of total: 12 and 200 read "12
        // of 200".
        carddav::SyncProgress progress;
        const char* english;
        const char* french;
    } cases[] = {
        {{Phase::Connecting, 0, 0}, "Connecting to the server...", "Connexion au serveur..."},
        {{Phase::Listing, 0, 0}, "Looking for changes...", "Recherche des changements..."},
        {{Phase::Receiving, 12, 200}, "Receiving contacts: 12 of 200", "Réception des contacts : 12 sur 200"},
        {{Phase::Sending, 1, 3}, "Sending changes: 1 of 3", "Envoi des changements : 1 sur 3"},
        {{Phase::Applying, 0, 0}, "Updating the book...", "Mise à jour du carnet..."},
        {{Phase::Saving, 0, 0},
         "Saving the synchronisation state...",
         "Enregistrement de l'état de la synchronisation..."},
    };
    expectInBothLanguages(cases, [](const Case& c) { return carddav::progressText(c.progress); });
}

TEST(Translations, OnlyTheFrenchCodeInstallsTheFrenchAndTheLastOwnerRemovesIt)
{
    // A plural source text; with n = 1 and no French installed it stays "1 duplicate skipped".
    const char* source = "%n duplicate skipped";
    auto shown = [source] { return QCoreApplication::translate("ImportWords", source, nullptr, 1); };
    {
        // The inner scope destroys this object before the final check, which expects the French to
        // go away with it.
        locale::Translations translations;
        // Codes 1, 0, 2 and -1 in turn, ending on 1 again: only 1 gives French, and every other
        // code, unknown ones included, goes back to English.
        for (int code : {1, 0, 2, -1, 1}) {
            translations.setLanguage(code);
            EXPECT_EQ(translations.french(), code == 1) << code;
            EXPECT_EQ(shown(), code == 1 ? QString::fromUtf8("1 doublon ignoré")
                                         : QStringLiteral("1 duplicate skipped"))
                << code;
        }
    }
    EXPECT_EQ(shown(), "1 duplicate skipped") << "gone with its owner";
}

TEST(Translations, QtsOwnTextsFollow)
{
    // A message box's button, as Qt words it.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    locale::Translations translations;
    // Qt's own catalogue switches with the language too, so its Cancel becomes Annuler.
    translations.setLanguage(locale::kFrench);
    EXPECT_EQ(cancel(), "Annuler");
    translations.setLanguage(locale::kEnglish);
    EXPECT_EQ(cancel(), "Cancel");
}

TEST(Translations, ACommandLineSpeaksTheLanguageOfItsMessagesLocale)
{
    // The arguments mirror LC_ALL, LC_MESSAGES and LANG in that order of precedence. The first one
    // set and non-empty decides, so "C" in LC_ALL overrides French below it, while empty LC_ALL
    // and LC_MESSAGES fall through to LANG.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    } cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", locale::kFrench},
        {nullptr, nullptr, "fr_CA", locale::kFrench},
        {nullptr, nullptr, "fr", locale::kFrench},
        {nullptr, nullptr, "en_GB.UTF-8", locale::kEnglish},
        {nullptr, nullptr, "C.UTF-8", locale::kEnglish},
        {nullptr, nullptr, nullptr, locale::kEnglish},
        {nullptr, "fr_BE.UTF-8", "en_US.UTF-8", locale::kFrench},
        {nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", locale::kEnglish},
        {"C", "fr_FR.UTF-8", "fr_FR.UTF-8", locale::kEnglish},
        {"fr_CH.UTF-8", "en_US.UTF-8", "en_US.UTF-8", locale::kFrench},
        {"", "", "fr_FR.UTF-8", locale::kFrench},
        {"", "C", "fr_FR.UTF-8", locale::kEnglish},
        {nullptr, nullptr, "fr_FR@euro", locale::kFrench},
        {nullptr, nullptr, "fy_NL.UTF-8", locale::kEnglish},
        {nullptr, nullptr, "frp", locale::kEnglish},
    };
    for (const Case& c : cases) {
        // French only when the language part is exactly fr: fr_CA, fr and fr_FR@euro count, but
        // frp and fy_NL do not, and any other or missing value gives English. Null arguments print
        // as "-".
        EXPECT_EQ(locale::languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}
