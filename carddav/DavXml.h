#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The XML of WebDAV and CardDAV: request bodies written with
// QXmlStreamWriter, multi-status answers read with QXmlStreamReader.
namespace carddav {

// One resource of a multi-status answer, with the properties this client asks
// for (those the server answered with 200).
struct DavResource {
    QString path;   // the href resolved against the request, decoded
    int status = 0; // the response's own status (a deleted card in a sync report: 404); 0 when it has none
    QByteArray etag;
    QString displayName;
    QString description;
    QString contentType;
    bool isCollection = false;
    bool isAddressBook = false;
    QString principal;               // current-user-principal, decoded path
    QStringList homeSets;            // addressbook-home-set, decoded paths
    QByteArray syncToken;            // the sync-token property
    bool syncCollection = false;     // DAV:sync-collection among the supported reports
    QStringList addressDataVersions; // vCard versions of supported-address-data
    QByteArray addressData;          // the card
};

struct Multistatus {
    QList<DavResource> resources;
    QByteArray syncToken;   // a sync report's new token; empty when there is none
    bool truncated = false; // a sync report that lists only part of the changes (507 on the collection)
};

// Reads a multi-status answer to a request for `requestUrl`; nothing when it is not one.
std::optional<Multistatus> parseMultistatus(const QByteArray& xml, const QUrl& requestUrl,
                                            QString* error = nullptr);

// A path as the server's hrefs are compared: decoded, as QUrl gives it.
QString decodedPath(const QUrl& url);

namespace body {
// PROPFIND for what discovery needs to know of any resource.
QByteArray discoveryProperties();
// PROPFIND for what a sync needs to know of its address book: its type, its
// reports and card versions (not its sync token, which some servers compute
// from every card).
QByteArray addressBookProperties();
// PROPFIND for the ETag and type of each member of a collection.
QByteArray memberEtags();
// REPORT sync-collection from `token` (empty: everything), with ETags.
QByteArray syncCollection(const QByteArray& token);
// REPORT addressbook-multiget of these paths (encoded as they go in a URL).
QByteArray multiget(const QStringList& encodedPaths);
} // namespace body

} // namespace carddav
