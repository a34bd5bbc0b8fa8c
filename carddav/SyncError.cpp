/*
 * Turns a sync error, and the server's certificate when it was refused, into text in the installed
 * language. describe() picks one sentence for the error's kind and adds the detail after it.
 * describeInFull() adds the certificate's lines below only when the certificate was refused. The
 * helpers split the fingerprint into pairs and write dates the way the translation's locale writes
 * them.
 */
#include "carddav/SyncError.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace carddav {
namespace {

// "3A:F0:...": the pairs a certificate viewer shows.
QString fingerprintPairs(const QByteArray& hex)
{
    QStringList pairs;
    // Takes two hex characters at a time and upper-cases them, so "3af0" becomes "3A:F0".
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        pairs << QString::fromLatin1(hex.mid(i, 2)).toUpper();
    }
    return pairs.join(QLatin1Char(':'));
}

QString dateText(const QDateTime& when)
{
    // Dates written as the language of the words around them writes them.
    const QLocale language(QCoreApplication::translate(
        "SyncError", "en", "the locale whose way of writing dates the texts use"));
    // The date is taken in UTC, so the day shown does not depend on the machine's time zone; a
    // missing or invalid date shows as "?".
    return when.isValid() ? language.toString(when.toUTC().date(), QLocale::ShortFormat)
                          : QStringLiteral("?");
}

} // namespace

QString CertificateInfo::describe() const
{
    QStringList lines;
    lines << QCoreApplication::translate("SyncError", "Issued to: %1").arg(subject)
          << QCoreApplication::translate("SyncError", "Issued by: %1").arg(issuer)
          << QCoreApplication::translate("SyncError", "Valid from %1 to %2")
                 .arg(dateText(validFrom), dateText(validUntil))
          << QCoreApplication::translate("SyncError", "SHA-256 fingerprint: %1")
                 .arg(fingerprintPairs(fingerprint));
    // The problems line is added only when the system reported something.
    if (!problems.isEmpty()) {
        lines << QCoreApplication::translate("SyncError", "What is wrong with it: %1").arg(problems);
    }
    return lines.join(QLatin1Char('\n'));
}

QString SyncError::describe() const
{
    QString text;
    switch (kind) {
    case Kind::InsecureConnection:
        text = QCoreApplication::translate(
            "SyncError", "Refused to send the password unencrypted: use an https:// address");
        break;
    case Kind::UntrustedCertificate:
        // The short text shows the fingerprint as stored, in lower-case hex; the paired form
        // appears only in describeInFull().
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
    // The separator is translated as well. For example, a Server error with status 500 and detail
    // "x" reads "The server answered with an error (500): x".
    if (!detail.isEmpty()) {
        text += QCoreApplication::translate("SyncError", ": ") + detail;
    }
    return text;
}

QString SyncError::describeInFull() const
{
    // For every kind except a refused certificate, this is the same text as describe(); otherwise
    // the certificate block follows after a blank line.
    if (kind != Kind::UntrustedCertificate) {
        return describe();
    }
    return describe() + QStringLiteral("\n\n") + certificate.describe();
}

} // namespace carddav
