#include "app/ExchangeTexts.h"

#include "app/MainTexts.h"

#include <QFileInfo>

namespace app {

namespace {

QString number(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

QString shownName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

ExchangeTexts exchangeTexts(int language)
{
    if (language == kFrench) {
        return {
            QStringLiteral("Importer un fichier vCard..."),
            QStringLiteral("Tout exporter en vCard..."),
            QStringLiteral("Tout exporter en CSV..."),
            QStringLiteral("Exporter ce contact en vCard..."),
            QStringLiteral("Importer un fichier vCard"),
            QStringLiteral("Exporter les contacts"),
            QStringLiteral("Fichiers vCard (*.vcf *.vcard)"),
            QStringLiteral("Tous les fichiers (*)"),
            QStringLiteral("vCard 4.0 (*.vcf)"),
            QStringLiteral("vCard 3.0 (*.vcf)"),
            QStringLiteral("Fichiers CSV (*.csv)"),
            QStringLiteral("Importation des contacts..."),
            QStringLiteral("Exportation des contacts..."),
            QStringLiteral("Annuler"),
        };
    }
    return {
        QStringLiteral("Import vCard..."),
        QStringLiteral("Export all as vCard..."),
        QStringLiteral("Export all as CSV..."),
        QStringLiteral("Export this contact as vCard..."),
        QStringLiteral("Import a vCard file"),
        QStringLiteral("Export contacts"),
        QStringLiteral("vCard files (*.vcf *.vcard)"),
        QStringLiteral("All files (*)"),
        QStringLiteral("vCard 4.0 (*.vcf)"),
        QStringLiteral("vCard 3.0 (*.vcf)"),
        QStringLiteral("CSV files (*.csv)"),
        QStringLiteral("Importing contacts..."),
        QStringLiteral("Exporting contacts..."),
        QStringLiteral("Cancel"),
    };
}

QString importSummaryText(const exchange::ImportSummary& summary, int language)
{
    return QString::fromStdString(
        exchange::summarySentence(summary, language == kFrench ? exchange::SummaryLanguage::French
                                                               : exchange::SummaryLanguage::English));
}

QString skippedCardText(const exchange::SkippedCard& card, int language)
{
    using exchange::SkipReason;
    const bool french = language == kFrench;
    const QString line = QString::number(static_cast<qulonglong>(card.faultLine));
    if (card.reason == SkipReason::TextOutsideCard) {
        return (french ? QStringLiteral("Ligne %1 ignorée : texte hors de toute fiche.")
                       : QStringLiteral("Line %1 skipped: text outside any card."))
            .arg(number(card.line));
    }
    const QString head = (french ? QStringLiteral("Fiche %1 (ligne %2) ignorée : ")
                                 : QStringLiteral("Card %1 (line %2) skipped: "))
                             .arg(number(card.ordinal), number(card.line));
    switch (card.reason) {
    case SkipReason::MissingEnd:
        return head + (french ? QStringLiteral("pas de END:VCARD avant la ligne %1.")
                              : QStringLiteral("it has no END:VCARD before line %1."))
                          .arg(line);
    case SkipReason::UnfinishedCard:
        return head + (french ? QStringLiteral("le fichier se termine au milieu de la fiche.")
                              : QStringLiteral("the file ends inside it."));
    case SkipReason::NoName:
        return head + (french ? QStringLiteral("elle ne contient rien qui puisse nommer un contact.")
                              : QStringLiteral("it holds nothing to name a contact by."));
    case SkipReason::TextOutsideCard:
        break;
    }
    return head;
}

QString moreSkippedText(std::size_t more, int language)
{
    return (language == kFrench ? QStringLiteral("... et %1 de plus.") : QStringLiteral("... and %1 more."))
        .arg(number(more));
}

QString confirmDropText(const QStringList& paths, int language)
{
    const bool french = language == kFrench;
    if (paths.size() == 1) {
        return (french ? QStringLiteral("Importer les contacts de %1 dans le carnet ?")
                       : QStringLiteral("Import the contacts of %1 into the book?"))
            .arg(shownName(paths.front()));
    }
    QStringList names;
    for (const QString& path : paths) {
        names << shownName(path);
    }
    return (french ? QStringLiteral("Importer les contacts de ces %1 fichiers dans le carnet ?\n\n%2")
                   : QStringLiteral("Import the contacts of these %1 files into the book?\n\n%2"))
        .arg(QString::number(paths.size()), names.join(QLatin1Char('\n')));
}

QString confirmReplaceText(const QString& path, int language)
{
    return (language == kFrench ? QStringLiteral("%1 existe déjà. Voulez-vous le remplacer ?")
                                : QStringLiteral("%1 already exists. Do you want to replace it?"))
        .arg(path);
}

QString exportedText(std::size_t contacts, const QString& path, int language)
{
    if (language == kFrench) {
        return (contacts <= 1 ? QStringLiteral("%1 contact exporté dans %2.")
                              : QStringLiteral("%1 contacts exportés dans %2."))
            .arg(number(contacts), path);
    }
    return (contacts == 1 ? QStringLiteral("Exported %1 contact to %2.")
                          : QStringLiteral("Exported %1 contacts to %2."))
        .arg(number(contacts), path);
}

QString exportCancelledText(const QString& path, int language)
{
    return (language == kFrench ? QStringLiteral("Exportation annulée : %1 n'a pas été écrit.")
                                : QStringLiteral("The export was cancelled: %1 was not written."))
        .arg(path);
}

QString exportRefusedText(const QString& path, int language)
{
    return (language == kFrench ? QStringLiteral("%1 est apparu entre-temps et n'a pas été remplacé.")
                                : QStringLiteral("%1 appeared meanwhile and was not replaced."))
        .arg(path);
}

} // namespace app
