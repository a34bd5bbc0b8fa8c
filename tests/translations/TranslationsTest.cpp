// The program's languages: the French installed and removed, the language of
// a command line's locale, and the words of an import in both languages.
#include "locale/Translations.h"
#include "locale/ImportWords.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using exchange::FitCounts;
using exchange::ImportSummary;

TEST(ImportWords, TheSummaryInBothLanguages)
{
    struct Case {
        ImportSummary summary;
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
        EXPECT_EQ(locale::importSummaryText(c.summary), QString::fromUtf8(c.sentence));
    }
}

TEST(ImportWords, ASkippedCardInBothLanguages)
{
    using exchange::SkipReason;
    struct Case {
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
    locale::Translations translations;
    for (const Case& c : cases) {
        translations.setLanguage(locale::kFrench);
        EXPECT_EQ(locale::skippedCardText(c.card), QString::fromUtf8(c.french));
        translations.setLanguage(locale::kEnglish);
        EXPECT_EQ(locale::skippedCardText(c.card), QString::fromUtf8(c.english));
    }
}

TEST(Translations, OnlyTheFrenchCodeInstallsTheFrenchAndTheLastOwnerRemovesIt)
{
    const char* source = "%n duplicate skipped";
    auto shown = [source] { return QCoreApplication::translate("ImportWords", source, nullptr, 1); };
    {
        locale::Translations translations;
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
    translations.setLanguage(locale::kFrench);
    EXPECT_EQ(cancel(), "Annuler");
    translations.setLanguage(locale::kEnglish);
    EXPECT_EQ(cancel(), "Cancel");
}

TEST(Translations, ACommandLineSpeaksTheLanguageOfItsMessagesLocale)
{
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
        EXPECT_EQ(locale::languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}
