#include "locale/FileErrorText.h"

namespace locale {

QString ioErrorText(const book::IoError& error, bool french)
{
    QString what;
    switch (error.operation) {
    case book::IoOperation::Open:
        what = french ? QStringLiteral("Impossible d'ouvrir %1") : QStringLiteral("Cannot open %1");
        break;
    case book::IoOperation::Lock:
        what = french ? QStringLiteral("Un autre programme utilise %1")
                      : QStringLiteral("Another program is using %1");
        break;
    case book::IoOperation::Create:
        what = french ? QStringLiteral("Impossible de créer %1") : QStringLiteral("Cannot create %1");
        break;
    case book::IoOperation::Size:
        what = french ? QStringLiteral("Impossible de lire la taille de %1")
                      : QStringLiteral("Cannot read the size of %1");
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
    QString reason;
    if (error.code == book::kNotRegularFile) {
        reason = french ? QStringLiteral("ce n'est pas un fichier ordinaire")
                        : QStringLiteral("it is not a regular file");
    } else {
        reason = QString::fromLocal8Bit(error.systemText().c_str());
    }
    return what.arg(QString::fromLocal8Bit(error.path.c_str())) + separator + reason;
}

} // namespace locale
