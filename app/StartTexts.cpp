#include "app/StartTexts.h"

#include "app/MainTexts.h"

#include <QFile>

#include <cstring>

namespace app {

QString startErrorText(const StartError& error, int language)
{
    const bool french = language == kFrench;
    const QString subject = QFile::decodeName(error.subject.c_str());
    const QString reason = QString::fromLocal8Bit(std::strerror(error.code));
    switch (error.kind) {
    case StartError::Kind::UnknownOption:
        return (french ? QStringLiteral("Option inconnue : %1\nVoyez « addressbook --help ».")
                       : QStringLiteral("Unknown option: %1\nSee \"addressbook --help\"."))
            .arg(subject);
    case StartError::Kind::SecondFolder:
        return (french ? QStringLiteral("Un seul carnet s'ouvre à la fois : %1 en nomme un second.")
                       : QStringLiteral("One book opens at a time: %1 names a second one."))
            .arg(subject);
    case StartError::Kind::NoHome:
        return french ? QStringLiteral("Le dossier personnel est inconnu : le carnet de l'utilisateur "
                                       "n'a pas de place. Donnez le dossier du carnet.")
                      : QStringLiteral("The home folder is unknown, so the user's book has no place. "
                                       "Name the book's folder.");
    case StartError::Kind::NotAFolder:
        return (french ? QStringLiteral("%1 n'est pas un dossier : le carnet ne peut pas s'y ouvrir.")
                       : QStringLiteral("%1 is not a folder, so the book cannot open there."))
            .arg(subject);
    case StartError::Kind::CannotMake:
        return (french ? QStringLiteral("Impossible de créer le dossier %1 : %2")
                       : QStringLiteral("Cannot make the folder %1: %2"))
            .arg(subject, reason);
    case StartError::Kind::CannotEnter:
        return (french ? QStringLiteral("Impossible d'ouvrir le dossier %1 : %2")
                       : QStringLiteral("Cannot open the folder %1: %2"))
            .arg(subject, reason);
    }
    return {};
}

QString usageText(int language)
{
    if (language == kFrench) {
        return QStringLiteral(
            "Usage : addressbook [DOSSIER] [FICHIER.vcf...]\n"
            "        addressbook --user-book [FICHIER...]\n"
            "\n"
            "Ouvre le carnet ZVM97.NAM du dossier courant, ou celui de DOSSIER (créé s'il\n"
            "manque). Les fichiers vCard nommés sont importés dans le carnet après accord.\n"
            "\n"
            "  --user-book  le carnet de l'utilisateur, ${XDG_DATA_HOME:-~/.local/share}/zvm97 ;\n"
            "               chaque fichier nommé ensuite est un fichier vCard à importer\n"
            "  --help       affiche cette aide\n");
    }
    return QStringLiteral("Usage: addressbook [FOLDER] [FILE.vcf...]\n"
                          "       addressbook --user-book [FILE...]\n"
                          "\n"
                          "Opens the book ZVM97.NAM of the current folder, or that of FOLDER (made when\n"
                          "missing). The vCard files named are imported into the book once the user agrees.\n"
                          "\n"
                          "  --user-book  the user's own book, ${XDG_DATA_HOME:-~/.local/share}/zvm97;\n"
                          "               every file named after it is a vCard file to import\n"
                          "  --help       shows this help\n");
}

} // namespace app
