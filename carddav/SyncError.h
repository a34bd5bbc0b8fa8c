#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace carddav {

// The server's certificate, when it is not trusted: what the user is shown
// before accepting this one certificate.
struct CertificateInfo {
    QByteArray fingerprint; // SHA-256 of the certificate, in hexadecimal, lower case
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    QString problems; // what the system found wrong with it, one per line

    // What the certificate is, a line each: whom it was issued to and by,
    // when it is valid, its fingerprint in pairs ("3A:F0:..."), and what the
    // system found wrong with it; in the installed language.
    QString describe() const;
};

// Why a sync or a discovery stopped; describe() words it in the installed
// language, for the window and the command line alike.
struct SyncError {
    enum class Kind {
        InsecureConnection,   // plain HTTP to another machine: the password would travel in the clear
        UntrustedCertificate, // the server's certificate is not trusted: see certificate
        WrongPassword,        // the server refused the user name and password (401)
        Forbidden,            // the server refused access to the address book (403)
        NotFound,             // nothing at that address (404)
        NoAddressBook,        // the server holds no address book for this user
        Network,              // the server could not be reached, or the connection broke
        Server,               // the server answered with an error
        Protocol,             // an answer that is not what the protocol says
        BookNotWritable,      // the book is open read-only
        BookFailed,           // the book's file failed (the book has told the user)
        StateFile,            // the sync's state file could not be written
        Cancelled,            // stopped by the user
    };
    Kind kind = Kind::Network;
    int httpStatus = 0;
    QString detail; // the system's or the server's own words, an address, a file name
    CertificateInfo certificate;

    QString describe() const;
    // describe(), and for a refused certificate what the certificate is
    // under it: the text of a message box or of the terminal.
    QString describeInFull() const;
};

} // namespace carddav
