#include "carddav/SyncWords.h"

#include <QStringList>

namespace carddav {
namespace {

QString count(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

QString counted(std::size_t n, const CountWords& words)
{
    return count(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? words.one : words.many);
}

} // namespace

const SummaryWords& englishSummaryWords()
{
    static const SummaryWords words{
        {"received", "received"},
        {"sent", "sent"},
        {"deleted here", "deleted here"},
        {"deleted on the server", "deleted on the server"},
        {"conflict kept as two contacts", "conflicts kept as two contacts each"},
        {"deletion not done, the contact was changed on the other side",
         "deletions not done, the contacts were changed on the other side"},
        {"contact found on both sides and joined", "contacts found on both sides and joined"},
        {"card the book cannot take, left on the server", "cards the book cannot take, left on the server"},
        {"change left for the next sync", "changes left for the next sync"},
    };
    return words;
}

const ProgressWords& englishProgressWords()
{
    static const ProgressWords words{
        "Connecting to the server...", "Looking for changes...", "Receiving contacts: %1 of %2",
        "Sending changes: %1 of %2",   "Updating the book...",   "Saving the synchronisation state...",
    };
    return words;
}

QString progressText(const SyncProgress& progress, const ProgressWords& words)
{
    const char* line = words.connecting;
    switch (progress.phase) {
    case SyncProgress::Phase::Connecting:
        break;
    case SyncProgress::Phase::Listing:
        line = words.listing;
        break;
    case SyncProgress::Phase::Receiving:
        line = words.receiving;
        break;
    case SyncProgress::Phase::Sending:
        line = words.sending;
        break;
    case SyncProgress::Phase::Applying:
        line = words.applying;
        break;
    case SyncProgress::Phase::Saving:
        line = words.saving;
        break;
    }
    const QString text = QString::fromUtf8(line);
    return text.contains(QLatin1String("%1")) ? text.arg(count(progress.done), count(progress.total)) : text;
}

QString summaryText(const SyncSummary& s, const SummaryWords& words)
{
    QStringList parts{counted(s.received, words.received), counted(s.sent, words.sent)};
    const std::pair<std::size_t, const CountWords&> others[] = {
        {s.deletedHere, words.deletedHere}, {s.deletedThere, words.deletedThere},
        {s.conflicts, words.conflicts},     {s.restored, words.restored},
        {s.matched, words.matched},         {s.unreadable, words.unreadable},
        {s.postponed, words.postponed},
    };
    for (const auto& [n, said] : others) {
        if (n) {
            parts << counted(n, said);
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString errorText(const SyncError& error, bool french)
{
    if (!french) {
        return error.describe();
    }
    using Kind = SyncError::Kind;
    QString text;
    switch (error.kind) {
    case Kind::InsecureConnection:
        text = QStringLiteral("Mot de passe non envoyé en clair : utilisez une adresse https://");
        break;
    case Kind::UntrustedCertificate:
        text = QStringLiteral("Le certificat du serveur n'est pas reconnu (empreinte SHA-256 %1)")
                   .arg(QString::fromLatin1(error.certificate.fingerprint));
        break;
    case Kind::WrongPassword:
        text = QStringLiteral("Le serveur a refusé le nom d'utilisateur ou le mot de passe");
        break;
    case Kind::Forbidden:
        text = QStringLiteral("Le serveur a refusé l'accès au carnet d'adresses");
        break;
    case Kind::NotFound:
        text = QStringLiteral("Rien n'a été trouvé à cette adresse");
        break;
    case Kind::NoAddressBook:
        text = QStringLiteral("Le serveur n'a aucun carnet d'adresses pour cet utilisateur");
        break;
    case Kind::Network:
        text = QStringLiteral("Le serveur n'a pas pu être joint");
        break;
    case Kind::Server:
        text = QStringLiteral("Le serveur a répondu par une erreur (%1)").arg(error.httpStatus);
        break;
    case Kind::Protocol:
        text = QStringLiteral("La réponse du serveur n'a pas pu être comprise");
        break;
    case Kind::BookNotWritable:
        text = QStringLiteral("Le carnet est ouvert en lecture seule");
        break;
    case Kind::BookFailed:
        text = QStringLiteral("Le carnet n'a pas pu prendre tous les changements");
        break;
    case Kind::StateFile:
        text = QStringLiteral("L'état de la synchronisation n'a pas pu être enregistré");
        break;
    case Kind::Cancelled:
        text = QStringLiteral("Annulé");
        break;
    }
    if (!error.detail.isEmpty()) {
        text += QStringLiteral(" : ") + error.detail;
    }
    return text;
}

} // namespace carddav
