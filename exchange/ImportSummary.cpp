/*
 * Words an ImportSummary as one English or French sentence. The imported count comes first, then
 * each non-zero count in a fixed order, each with the singular or plural noun from counted(). A
 * note comes last when the file grew.
 */
#include "exchange/ImportSummary.h"

namespace exchange {
namespace {

struct Wording {
    const char* singular;
    const char* plural;
};

// A count and its noun phrase: "1 field shortened to fit", "12 fields ...".
// French takes the singular for 0 and 1.
std::string counted(std::size_t n, const Wording& wording, SummaryLanguage language)
{
    // French takes the singular for 0 as well, so an empty import reads "0 contact importé" but
    // "Imported 0 contacts".
    const bool singular = language == SummaryLanguage::French ? n <= 1 : n == 1;
    return std::to_string(n) + " " + (singular ? wording.singular : wording.plural);
}

} // namespace

std::string summarySentence(const ImportSummary& summary, SummaryLanguage language)
{
    const bool french = language == SummaryLanguage::French;
    std::string sentence;
    // The imported count is written even when it is zero, unlike the parts below; when cancelled
    // it is what was stored before stopping.
    if (french) {
        sentence = summary.cancelled
                       ? "Importation annulée après " +
                             counted(summary.imported, {"contact importé", "contacts importés"}, language)
                       : counted(summary.imported, {"contact importé", "contacts importés"}, language);
    } else {
        sentence = summary.cancelled
                       ? "Imported " + counted(summary.imported, {"contact", "contacts"}, language) +
                             " before the import was cancelled"
                       : "Imported " + counted(summary.imported, {"contact", "contacts"}, language);
    }
    // French puts a space before the semicolon.
    const char* separator = french ? " ; " : "; ";
    // Appends a separator and the counted phrase in the chosen language, or nothing for a count of
    // zero.
    auto part = [&](std::size_t n, const Wording& english, const Wording& inFrench) {
        if (n != 0) {
            sentence += separator + counted(n, french ? inFrench : english, language);
        }
    };
    // For example, 3 imported with one field cut gives "Imported 3 contacts; 1 field shortened to
    // fit".
    part(summary.fit.shortenedFields, {"field shortened to fit", "fields shortened to fit"},
         {"champ raccourci", "champs raccourcis"});
    const std::size_t replaced = summary.fit.replacedCharacters;
    const std::size_t dropped = summary.fit.droppedCharacters;
    // Replaced and dropped characters share one phrase. Each alone gets its own wording, and when
    // both occur they are added into one count.
    if (dropped == 0) {
        part(replaced,
             {"character not representable replaced by ?", "characters not representable replaced by ?"},
             {"caractère non représentable remplacé par ?", "caractères non représentables remplacés par ?"});
    } else if (replaced == 0) {
        part(dropped, {"character not representable dropped", "characters not representable dropped"},
             {"caractère non représentable supprimé", "caractères non représentables supprimés"});
    } else {
        // Two at least: always the plural.
        part(replaced + dropped,
             {"characters not representable replaced by ? or dropped",
              "characters not representable replaced by ? or dropped"},
             {"caractères non représentables remplacés par ? ou supprimés",
              "caractères non représentables remplacés par ? ou supprimés"});
    }
    // Duplicates come after the character counts, whatever order the fields have in ImportSummary.
    part(summary.duplicates, {"duplicate skipped", "duplicates skipped"},
         {"doublon ignoré", "doublons ignorés"});
    part(summary.fit.leftOut, {"value left out for lack of room", "values left out for lack of room"},
         {"valeur omise faute de place", "valeurs omises faute de place"});
    part(summary.linesNotUnderstood, {"line not understood", "lines not understood"},
         {"ligne non comprise", "lignes non comprises"});
    part(summary.binaryValues, {"photo, sound or key not imported", "photos, sounds or keys not imported"},
         {"photo, son ou clé non importé", "photos, sons ou clés non importés"});
    part(summary.tooLargeCards, {"card too large, cut short", "cards too large, cut short"},
         {"fiche trop grande, tronquée", "fiches trop grandes, tronquées"});
    part(summary.skippedCards, {"unusable card skipped", "unusable cards skipped"},
         {"fiche inutilisable ignorée", "fiches inutilisables ignorées"});
    // The growth note carries no count and always comes last.
    if (summary.fileGrew) {
        sentence += separator;
        sentence +=
            french ? "le fichier a grandi pendant l'importation : seul ce qu'il contenait au début a été lu"
                   : "the file grew during the import: only what it held at the start was read";
    }
    return sentence;
}

} // namespace exchange
