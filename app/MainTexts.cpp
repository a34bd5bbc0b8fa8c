#include "app/MainTexts.h"

#include <QCoreApplication>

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
        return {QStringLiteral("Numéroteur rapide"),
                QStringLiteral("Le nom est requis !"),
                QStringLiteral("Format de fichier invalide !"),
                QStringLiteral("Supprimer "),
                QStringLiteral("Rechercher"),
                QStringLiteral("Rechercher des contacts"),
                QStringLiteral("%1 sur %2")};
    }
    return {QStringLiteral("Quick Dial"),
            QStringLiteral("The last name is required !"),
            QStringLiteral("Wrong file format !"),
            QStringLiteral("Delete "),
            QCoreApplication::translate("app::MainWindow", "Search"),
            QCoreApplication::translate("app::MainWindow", "Search contacts"),
            QCoreApplication::translate("app::MainWindow", "%1 of %2",
                                        "contacts listed of contacts in the book")};
}

QString noticeText(book::Notice notice, const QString& path, int language)
{
    const bool french = language == kFrench;
    const MainMessageTexts messages = mainMessages(language);
    switch (notice) {
    case book::Notice::NameRequired:
        return messages.MsgNameRequired;
    case book::Notice::NameReserved:
        return french ? QStringLiteral("Le nom @~ est réservé !")
                      : QStringLiteral("The last name @~ is reserved !");
    case book::Notice::WrongFormat:
        return messages.MsgWrongFormat;
    case book::Notice::TooLarge:
        return (french
                    ? QStringLiteral("%1 est trop volumineux pour être ouvert : il contient plus de contacts "
                                     "que cet ordinateur ne peut en garder en mémoire.")
                    : QStringLiteral("%1 is too large to be opened: it holds more contacts than this "
                                     "computer can keep in memory."))
            .arg(path);
    case book::Notice::OutOfMemory:
        return (french ? QStringLiteral("Mémoire insuffisante pour ouvrir %1.")
                       : QStringLiteral("Not enough memory to open %1."))
            .arg(path);
    case book::Notice::NotWritable:
        return (french ? QStringLiteral("%1 n'est pas ouvert en écriture : rien ne peut y être enregistré.")
                       : QStringLiteral("%1 is not open for writing: nothing can be saved in it."))
            .arg(path);
    case book::Notice::DiskUnsafe:
        return (french
                    ? QStringLiteral(
                          "Le disque a signalé une erreur en enregistrant %1 : la dernière "
                          "modification n'est peut-être pas en sûreté. Le carnet est maintenant "
                          "en lecture seule ; redémarrez le programme quand le disque sera réparé.")
                    : QStringLiteral("The disk reported an error while saving %1: the last change may not be "
                                     "safe. The book is now read-only; start the program again once the "
                                     "disk is in order."))
            .arg(path);
    case book::Notice::ChangeUndone:
        return (french
                    ? QStringLiteral("Une modification de %1 a échoué en cours de route et n'a pas pu être "
                                     "annulée : une fiche est peut-être abîmée. Le carnet est maintenant en "
                                     "lecture seule.")
                    : QStringLiteral("A change to %1 failed part way and could not be undone: a contact may "
                                     "be damaged. The book is now read-only."))
            .arg(path);
    }
    return {};
}

} // namespace app
