#include "carddav/SyncError.h"

namespace carddav {

QString SyncError::describe() const
{
    QString text;
    switch (kind) {
    case Kind::InsecureConnection:
        text = QStringLiteral("Refused to send the password unencrypted: use an https:// address");
        break;
    case Kind::UntrustedCertificate:
        text = QStringLiteral("The server's certificate is not trusted (SHA-256 fingerprint %1)")
                   .arg(QString::fromLatin1(certificate.fingerprint));
        break;
    case Kind::WrongPassword:
        text = QStringLiteral("The server refused the user name or the password");
        break;
    case Kind::Forbidden:
        text = QStringLiteral("The server refused access to the address book");
        break;
    case Kind::NotFound:
        text = QStringLiteral("Nothing was found at that address");
        break;
    case Kind::NoAddressBook:
        text = QStringLiteral("The server holds no address book for this user");
        break;
    case Kind::Network:
        text = QStringLiteral("The server could not be reached");
        break;
    case Kind::Server:
        text = QStringLiteral("The server answered with an error (%1)").arg(httpStatus);
        break;
    case Kind::Protocol:
        text = QStringLiteral("The server's answer could not be understood");
        break;
    case Kind::BookNotWritable:
        text = QStringLiteral("The book is open read-only");
        break;
    case Kind::BookFailed:
        text = QStringLiteral("The book could not take every change");
        break;
    case Kind::StateFile:
        text = QStringLiteral("The synchronisation state could not be saved");
        break;
    case Kind::Cancelled:
        text = QStringLiteral("Cancelled");
        break;
    }
    if (!detail.isEmpty()) {
        text += QStringLiteral(": ") + detail;
    }
    return text;
}

} // namespace carddav
