/*
 * Sends the HTTP requests of a CardDAV sync and turns every way a request can end into one
 * DavReply for its callback. send() refuses plain HTTP to other machines before anything leaves,
 * adds Basic authentication and records the reply in m_replies. finished() drops the reply from
 * that list and then checks, in order: cancellation, a refused certificate, a failure without
 * status, and redirection, before it gives the plain answer. Redirections are followed by hand, by
 * sending the same request again to the target. cancel() and the destructor both abort whatever is
 * still listed.
 */
#include "carddav/DavClient.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>

#include <memory>

namespace carddav {
namespace {

// With redirects counted from 0 and followed while below 5, a chain of five redirections is
// followed; a sixth 3xx comes back to the caller as it is.
constexpr int kMaxRedirects = 5;

// toHex() yields lowercase hex, which is why the accepted fingerprint is lowered before comparing.
QByteArray fingerprintOf(const QSslCertificate& certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

CertificateInfo describeCertificate(const QSslCertificate& certificate, const QList<QSslError>& errors)
{
    CertificateInfo info;
    info.fingerprint = fingerprintOf(certificate);
    info.subject = certificate.subjectDisplayName();
    info.issuer = certificate.issuerDisplayName();
    info.validFrom = certificate.effectiveDate();
    info.validUntil = certificate.expiryDate();
    QStringList problems;
    for (const QSslError& error : errors) {
        problems << error.errorString();
    }
    // Several errors for one certificate can share the same words; each text is kept once.
    problems.removeDuplicates();
    info.problems = problems.join(QLatin1Char('\n'));
    return info;
}

SyncError networkError(QNetworkReply& reply)
{
    SyncError error;
    error.kind = SyncError::Kind::Network;
    // A transfer timeout ends the request as an abort would.
    error.detail = reply.error() == QNetworkReply::OperationCanceledError
                       ? QStringLiteral("no answer in time")
                       : reply.errorString();
    return error;
}

} // namespace

Transport transportOf(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https")) {
        return Transport::Encrypted;
    }
    if (url.scheme() != QLatin1String("http")) {
        return Transport::Refused;
    }
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return Transport::PlainLoopback;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback() ? Transport::PlainLoopback : Transport::Refused;
}

DavClient::DavClient(Credentials credentials, QObject* parent)
    : QObject(parent), m_credentials(std::move(credentials)), m_network(new QNetworkAccessManager(this))
{
    // Manual redirection lets finished() count hops and refuse a move from HTTPS to HTTP.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavClient::~DavClient()
{
    // Nobody is left to answer: the requests just end.
    for (QNetworkReply* reply : std::as_const(m_replies)) {
        // Disconnecting first keeps an abort from running finished() on a client being destroyed.
        reply->disconnect(this);
        reply->abort();
    }
}

void DavClient::send(DavRequest request, std::function<void(DavReply)> done)
{
    send(std::move(request), std::move(done), 0);
}

void DavClient::send(DavRequest request, std::function<void(DavReply)> done, int redirects)
{
    // The refusal happens before a request is built, so the password never leaves; done runs at
    // once, inside send().
    if (transportOf(request.url) == Transport::Refused) {
        DavReply refused;
        refused.url = request.url;
        refused.error = SyncError{SyncError::Kind::InsecureConnection, 0, request.url.toDisplayString(), {}};
        done(std::move(refused));
        return;
    }
    QNetworkRequest http(request.url);
    http.setTransferTimeout(m_timeout);
    const QByteArray basic =
        (m_credentials.user + QLatin1Char(':') + m_credentials.password).toUtf8().toBase64();
    http.setRawHeader("Authorization", "Basic " + basic);
    if (!request.contentType.isEmpty()) {
        http.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    }
    for (const auto& [name, value] : request.headers) {
        http.setRawHeader(name, value);
    }
    QNetworkReply* reply = m_network->sendCustomRequest(http, request.method, request.body);
    m_replies << reply;
    // The certificate refused, if one was: told with the failure that follows.
    auto refused = std::make_shared<CertificateInfo>();
    // Errors are ignored only for the one accepted fingerprint; any other untrusted certificate is
    // recorded and the handshake is left to fail.
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply, refused](const QList<QSslError>& errors) {
        const QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
        if (!m_credentials.acceptedCertificate.isEmpty() &&
            fingerprintOf(certificate) == m_credentials.acceptedCertificate.toLower()) {
            reply->ignoreSslErrors(errors);
            return;
        }
        *refused = describeCertificate(certificate, errors);
    });
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, request = std::move(request), done = std::move(done), redirects, refused]() mutable {
            finished(reply, std::move(request), std::move(done), redirects, refused);
        });
}

void DavClient::finished(QNetworkReply* reply, DavRequest request, std::function<void(DavReply)> done,
                         int redirects, const std::shared_ptr<CertificateInfo>& refused)
{
    // Removed before done runs, so pending() no longer counts this request inside the callback.
    m_replies.removeOne(reply);
    reply->deleteLater();
    DavReply answer;
    answer.url = request.url;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Set only while cancel() aborts, so the abort is answered as Cancelled rather than as a
    // network failure.
    if (m_cancelling) {
        answer.status = 0;
        answer.error = SyncError{SyncError::Kind::Cancelled, 0, {}, {}};
        done(std::move(answer));
        return;
    }
    // Checked before the status, because a failed handshake also leaves status 0 and would
    // otherwise read as a plain network error.
    if (!refused->fingerprint.isEmpty()) {
        SyncError error{SyncError::Kind::UntrustedCertificate, 0, request.url.host(), *refused};
        answer.error = error;
        done(std::move(answer));
        return;
    }
    if (answer.status == 0) {
        answer.error = networkError(*reply);
        done(std::move(answer));
        return;
    }
    // 304 is not a redirection, so it falls through to the plain answer.
    if (answer.status >= 300 && answer.status < 400 && answer.status != 304) {
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // With no Location, or at the limit, the 3xx reply and its body go back unchanged.
        if (!location.isEmpty() && redirects < kMaxRedirects) {
            const QUrl target = request.url.resolved(location);
            if (request.url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")) {
                answer.error =
                    SyncError{SyncError::Kind::InsecureConnection, 0, target.toDisplayString(), {}};
                done(std::move(answer));
                return;
            }
            // The same method, body and headers go to the target, and done passes on, so the
            // caller gets a single answer whose url is the last one reached.
            request.url = target;
            send(std::move(request), std::move(done), redirects + 1);
            return;
        }
    }
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    done(std::move(answer));
}

void DavClient::cancel()
{
    m_cancelling = true;
    // Each abort answers its request at once; the list shrinks as they finish.
    while (!m_replies.isEmpty()) {
        QNetworkReply* reply = m_replies.first();
        reply->abort();
        // Removing the reply again after the abort keeps the loop finite even if a reply did not
        // finish at once.
        m_replies.removeOne(reply);
    }
    // Cleared so requests sent later are answered normally.
    m_cancelling = false;
}

} // namespace carddav
