#pragma once

#include "carddav/DavClient.h"
#include "carddav/SyncError.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace carddav {

// An address book the user may choose.
struct AddressBookInfo {
    QUrl url;
    QString displayName; // may be empty: show the URL's last part then
    QString description;

    // What the user is shown: the display name, else the address's last part.
    QString shownName() const;
};

struct DiscoveryResult {
    std::optional<SyncError> error;
    QList<AddressBookInfo> addressBooks; // in the server's order
};

// Finds the address books of a user from the server's address as a person
// types it, the way CardDAV clients do: the address itself when it is an
// address book; else the user's principal (current-user-principal) from the
// address or from the server's /.well-known/carddav; the principal's
// address-book homes (addressbook-home-set); and the address books in them.
class Discovery : public QObject {
    Q_OBJECT
public:
    Discovery(QUrl server, Credentials credentials, QObject* parent = nullptr);

    void start();
    void cancel();

signals:
    void finished(const carddav::DiscoveryResult& result);

private:
    void probe(const QUrl& url, bool wellKnownTried);
    void askPrincipal(const QUrl& principal);
    void listHomes(QList<QUrl> homes);
    void done(std::optional<SyncError> error);
    static std::optional<SyncError> errorOf(const DavReply& reply);

    QUrl m_server;
    DavClient* m_client;
    QList<AddressBookInfo> m_found;
    QSet<QString> m_seen;
    bool m_done = false;
};

} // namespace carddav
