#include "app/MainTexts.h"

#include <array>

namespace app {

namespace {

constexpr std::array<ControlText, 22> kControlTexts = {{
    {"lblName", "Last Name", "Nom"},
    {"lblFirst", "First Name", "Prénom"},
    {"lblOrganisation", "Organization", "Compagnie"},
    {"lblAddress", "Address", "Adresse"},
    {"lblCity", "City", "Ville"},
    {"lblZip", "Zip/Postal", "Code Postal"},
    {"lblState", "State/Province", "Province"},
    {"lblCountry", "Country", "Pays"},
    {"lblPhone1", "Home Phone", "Tél. Maison"},
    {"lblPhone2", "Work Phone", "Tél. Bureau"},
    {"lblFax", "Fax/Data Phone", "Tél. Fax/Data"},
    {"lblCell", "Other Phone", "Tél. Autre"},
    {"lblEmail", "E-Mail", "E-Mail"},
    {"lblComment", "Comments", "Remarques"},
    {"lblFilter", "Status", "Statut"},
    {"lblBirth", "Birthdate", "Date de fête"},
    {"NewBut", "&New", "&Nouveau"},
    {"SaveBut", "&Save", "&Enregistrer"},
    {"TrashBut", "&Delete", "&Supprimer"},
    {"PrintBut", "&Print", "Im&primer"},
    {"ConfigBut", "&Options", "&Options"},
    {"ExitBut", "&Quit", "&Quitter"},
}};

} // namespace

std::span<const ControlText> mainControlTexts()
{
    return kControlTexts;
}

MainMessageTexts mainMessages(int language)
{
    if (language == kFrench) {
        return {QStringLiteral("Numéroteur rapide"), QStringLiteral("Le nom est requis !"),
                QStringLiteral("Format de fichier invalide !"), QStringLiteral("Supprimer ")};
    }
    return {QStringLiteral("Quick Dial"), QStringLiteral("The last name is required !"),
            QStringLiteral("Wrong file format !"), QStringLiteral("Delete ")};
}

QString ioErrorText(const book::IoError& error, int language)
{
    const bool french = language == kFrench;
    QString what;
    switch (error.operation) {
    case book::IoOperation::Open:
        what = french ? QStringLiteral("Impossible d'ouvrir %1") : QStringLiteral("Cannot open %1");
        break;
    case book::IoOperation::Lock:
        what = french ? QStringLiteral("Un autre programme utilise %1") : QStringLiteral("Another program is using %1");
        break;
    case book::IoOperation::Create:
        what = french ? QStringLiteral("Impossible de créer %1") : QStringLiteral("Cannot create %1");
        break;
    case book::IoOperation::Size:
        what = french ? QStringLiteral("Impossible de lire la taille de %1") : QStringLiteral("Cannot read the size of %1");
        break;
    case book::IoOperation::Read:
        what = french ? QStringLiteral("Impossible de lire %1") : QStringLiteral("Cannot read %1");
        break;
    case book::IoOperation::Write:
        what = french ? QStringLiteral("Impossible d'écrire dans %1") : QStringLiteral("Cannot write %1");
        break;
    case book::IoOperation::Sync:
        what = french ? QStringLiteral("Impossible d'enregistrer %1 sur le disque")
                      : QStringLiteral("Cannot save %1 to the disk");
        break;
    case book::IoOperation::Close:
        what = french ? QStringLiteral("Impossible de fermer %1") : QStringLiteral("Cannot close %1");
        break;
    }
    const QString separator = french ? QStringLiteral(" : ") : QStringLiteral(": ");
    return what.arg(QString::fromLocal8Bit(error.path.c_str())) + separator
        + QString::fromLocal8Bit(error.systemText().c_str());
}

} // namespace app
