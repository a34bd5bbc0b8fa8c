#include "settings/SettingsFileTexts.h"

#include "book/IoError.h"
#include "settings/Registry.h"

namespace settings {

namespace {

constexpr int kFrench = 1;

using settings::regstore::Fault;
using settings::regstore::StoreError;

QString local(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// The system's own words for the error number.
QString systemText(const StoreError& cause)
{
    return local(book::IoError{book::IoOperation::Read, cause.path, cause.code}.systemText());
}

QString frenchText(const StoreError& cause)
{
    const QString path = local(cause.path);
    switch (cause.fault) {
    case Fault::Read:
        return QStringLiteral("Impossible de lire %1 : %2").arg(path, systemText(cause));
    case Fault::NotRegular:
        return QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier ordinaire").arg(path);
    case Fault::TooLarge:
        return QStringLiteral("Impossible de lire %1 : il est trop grand pour un fichier de réglages "
                              "(%2 octets ; au plus %3 Mo).")
            .arg(path, local(cause.detail))
            .arg(settings::regstore::kLargestFile / (1024 * 1024));
    case Fault::NotRegedit:
        return QStringLiteral("%1, ligne %2 : ce n'est pas un fichier de réglages au format REGEDIT4.")
            .arg(path)
            .arg(cause.line);
    case Fault::Folder:
        return QStringLiteral("Impossible de créer le dossier %1 : %2").arg(path, systemText(cause));
    case Fault::LockFile:
        return QStringLiteral("Impossible de créer le fichier de verrou %1 : %2")
            .arg(path, systemText(cause));
    case Fault::InUse:
        return QStringLiteral("Le fichier de réglages %1 est utilisé par un autre programme ; "
                              "réessayez quand il aura terminé.")
            .arg(path);
    case Fault::Write:
        return QStringLiteral("Impossible d'écrire dans %1 : %2").arg(path, systemText(cause));
    case Fault::Sync:
        return QStringLiteral("Impossible d'enregistrer %1 sur le disque : %2").arg(path, systemText(cause));
    case Fault::Replace:
        return QStringLiteral("Impossible de remplacer %1 : %2").arg(path, systemText(cause));
    case Fault::OtherOwner:
        return cause.other.empty()
                   ? QStringLiteral("Impossible d'écrire dans %1 : il appartient à un autre utilisateur, "
                                    "et reste tel quel.")
                         .arg(path)
                   : QStringLiteral("Impossible d'écrire dans %1 : c'est un lien vers %2, qui appartient à "
                                    "un autre utilisateur, et reste tel quel.")
                         .arg(path, local(cause.other));
    }
    return local(cause.text);
}

} // namespace

QString registryErrorText(const settings::RegistryError& error, int language)
{
    const QString text = local(error.what());
    if (language != kFrench || !error.cause()) {
        return text;
    }
    // The registry's own text stands as the platform gives it.
    return text.left(text.indexOf(QLatin1Char('\n'))) + QLatin1Char('\n') + frenchText(*error.cause());
}

QString settingsNotSavedText(int language)
{
    return language == kFrench ? QStringLiteral("Vos réglages n'ont pas été enregistrés.")
                               : QStringLiteral("Your settings were not saved.");
}

} // namespace settings
