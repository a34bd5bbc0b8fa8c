#pragma once

#include "carddav/SyncError.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace carddav {

// How the password would travel to a server address.
enum class Transport {
    Encrypted,     // HTTPS
    PlainLoopback, // plain HTTP to this machine: allowed, with a warning to show
    Refused,       // plain HTTP to another machine: never
};
Transport transportOf(const QUrl& url);

// Who connects, and which untrusted certificate they accepted.
struct Credentials {
    QString user;
    QString password;
    // The SHA-256 fingerprint (hexadecimal) of the one certificate the user
    // accepted although the system does not trust it; empty for none.
    QByteArray acceptedCertificate;
};

struct DavRequest {
    QByteArray method;
    QUrl url;
    QByteArray body;
    QByteArray contentType; // of the body
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

struct DavReply {
    int status = 0; // the HTTP status; 0 when the request did not get one
    QByteArray body;
    QByteArray etag;
    QUrl url;                       // where the answer came from, after redirections
    std::optional<SyncError> error; // the request failed before any status, or was refused
};

// HTTP requests to a CardDAV server through QNetworkAccessManager, each
// answered through its callback on the client's thread. Basic authentication
// goes with every request, over HTTPS, or plain HTTP to this machine only;
// HTTPS checks the system's certificates, and a certificate they do not
// trust is refused unless it is the one accepted. Redirections are followed
// (never from HTTPS to HTTP) with the same method.
class DavClient : public QObject {
public:
    explicit DavClient(Credentials credentials, QObject* parent = nullptr);
    ~DavClient() override;

    // A request gets no answer after this many milliseconds without progress.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    void send(DavRequest request, std::function<void(DavReply)> done);
    // Ends every request under way; each is answered as cancelled.
    void cancel();
    int pending() const { return static_cast<int>(m_replies.size()); }

private:
    void send(DavRequest request, std::function<void(DavReply)> done, int redirects);
    void finished(QNetworkReply* reply, DavRequest request, std::function<void(DavReply)> done, int redirects,
                  const std::shared_ptr<CertificateInfo>& refused);

    Credentials m_credentials;
    QNetworkAccessManager* m_network;
    QList<QNetworkReply*> m_replies;
    bool m_cancelling = false;
    int m_timeout = 60000;
};

} // namespace carddav
