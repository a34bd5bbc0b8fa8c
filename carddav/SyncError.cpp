#include "carddav/SyncError.h"

#include <QCoreApplication>

namespace carddav {

QString SyncError::describe() const
{
    QString text;
    switch (kind) {
    case Kind::InsecureConnection:
        text = QCoreApplication::translate(
            "SyncError", "Refused to send the password unencrypted: use an https:// address");
        break;
    case Kind::UntrustedCertificate:
        text = QCoreApplication::translate("SyncError",
                                           "The server's certificate is not trusted (SHA-256 fingerprint %1)")
                   .arg(QString::fromLatin1(certificate.fingerprint));
        break;
    case Kind::WrongPassword:
        text = QCoreApplication::translate("SyncError", "The server refused the user name or the password");
        break;
    case Kind::Forbidden:
        text = QCoreApplication::translate("SyncError", "The server refused access to the address book");
        break;
    case Kind::NotFound:
        text = QCoreApplication::translate("SyncError", "Nothing was found at that address");
        break;
    case Kind::NoAddressBook:
        text = QCoreApplication::translate("SyncError", "The server holds no address book for this user");
        break;
    case Kind::Network:
        text = QCoreApplication::translate("SyncError", "The server could not be reached");
        break;
    case Kind::Server:
        text = QCoreApplication::translate("SyncError", "The server answered with an error (%1)")
                   .arg(httpStatus);
        break;
    case Kind::Protocol:
        text = QCoreApplication::translate("SyncError", "The server's answer could not be understood");
        break;
    case Kind::BookNotWritable:
        text = QCoreApplication::translate("SyncError", "The book is open read-only");
        break;
    case Kind::BookFailed:
        text = QCoreApplication::translate("SyncError", "The book could not take every change");
        break;
    case Kind::StateFile:
        text = QCoreApplication::translate("SyncError", "The synchronisation state could not be saved");
        break;
    case Kind::Cancelled:
        text = QCoreApplication::translate("SyncError", "Cancelled");
        break;
    }
    if (!detail.isEmpty()) {
        text += QCoreApplication::translate("SyncError", ": ") + detail;
    }
    return text;
}

} // namespace carddav
