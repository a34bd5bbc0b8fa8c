/*
 * Finds a user's address books by chaining PROPFIND requests, each one started from the previous
 * answer's callback. probe looks at the typed address and then at its /.well-known/carddav.
 * askPrincipal reads the principal's address-book homes, and listHomes lists each home with Depth
 * 1, one after another. m_found and m_seen collect address books across homes, and done reports
 * only once, whichever path ends first, cancel included.
 */
#include "carddav/Discovery.h"

#include "carddav/DavXml.h"

namespace carddav {
namespace {

// Keeps base's scheme, host, port and user info and replaces its path with the decoded one. Query
// and fragment are cleared so none of base's carries over to the new address.
QUrl withPath(const QUrl& base, const QString& decodedPath)
{
    QUrl url = base;
    url.setPath(decodedPath, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

DavRequest propfind(const QUrl& url, const char* depth)
{
    DavRequest r;
    r.method = "PROPFIND";
    r.url = url;
    r.body = body::discoveryProperties();
    r.contentType = "application/xml; charset=utf-8";
    // Depth 0 asks about the resource itself; Depth 1 also asks about its direct members.
    r.headers.emplace_back("Depth", depth);
    return r;
}

} // namespace

QString AddressBookInfo::shownName() const
{
    if (!displayName.isEmpty()) {
        return displayName;
    }
    // For example, "/dav/books/personal/" shows "personal", while a path of "/" has no parts, so
    // the whole URL is shown.
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? url.toDisplayString() : parts.last();
}

Discovery::Discovery(QUrl server, Credentials credentials, QObject* parent)
    : QObject(parent), m_server(std::move(server)), m_client(new DavClient(std::move(credentials), this))
{
}

// Only transport errors, 401 and 403 end discovery here. Other statuses fall through, so the
// caller can still try another address.
std::optional<SyncError> Discovery::errorOf(const DavReply& reply)
{
    if (reply.error) {
        return reply.error;
    }
    if (reply.status == 401) {
        return SyncError{SyncError::Kind::WrongPassword, 401, {}, {}};
    }
    if (reply.status == 403) {
        return SyncError{SyncError::Kind::Forbidden, 403, {}, {}};
    }
    return std::nullopt;
}

void Discovery::start()
{
    probe(m_server, false);
}

void Discovery::cancel()
{
    m_client->cancel();
    // done ignores any later call, so a reply that arrives after cancel cannot report a second
    // time.
    done(SyncError{SyncError::Kind::Cancelled, 0, {}, {}});
}

void Discovery::probe(const QUrl& url, bool wellKnownTried)
{
    m_client->send(propfind(url, "0"), [this, wellKnownTried](DavReply reply) {
        if (auto error = errorOf(reply)) {
            done(error);
            return;
        }
        // A status other than 207, or an answer that cannot be read, counts as no information
        // rather than as an error.
        const std::optional<Multistatus> answer =
            reply.status == 207 ? parseMultistatus(reply.body, reply.url) : std::nullopt;
        if (answer && !answer->resources.isEmpty()) {
            // With Depth 0 the first response is the probed resource itself.
            const DavResource& here = answer->resources.first();
            if (here.isAddressBook) {
                // The href is resolved against reply.url, the address that answered, and not
                // against the typed one.
                m_found << AddressBookInfo{withPath(reply.url, here.path), here.displayName,
                                           here.description};
                done(std::nullopt);
                return;
            }
            if (!here.homeSets.isEmpty()) {
                QList<QUrl> homes;
                for (const QString& home : here.homeSets) {
                    homes << withPath(reply.url, home);
                }
                listHomes(homes);
                return;
            }
            if (!here.principal.isEmpty()) {
                askPrincipal(withPath(reply.url, here.principal));
                return;
            }
        }
        // The well-known address is tried only once, on the server's host, whatever path was
        // typed.
        if (!wellKnownTried) {
            probe(withPath(m_server, QStringLiteral("/.well-known/carddav")), true);
            return;
        }
        // At this point both addresses gave nothing: a 404 is reported as not found and anything
        // else as no address book.
        done(SyncError{reply.status == 404 ? SyncError::Kind::NotFound : SyncError::Kind::NoAddressBook,
                       reply.status,
                       m_server.toDisplayString(),
                       {}});
    });
}

void Discovery::askPrincipal(const QUrl& principal)
{
    m_client->send(propfind(principal, "0"), [this](DavReply reply) {
        if (auto error = errorOf(reply)) {
            done(error);
            return;
        }
        const std::optional<Multistatus> answer =
            reply.status == 207 ? parseMultistatus(reply.body, reply.url) : std::nullopt;
        QList<QUrl> homes;
        if (answer && !answer->resources.isEmpty()) {
            for (const QString& home : answer->resources.first().homeSets) {
                homes << withPath(reply.url, home);
            }
        }
        // A principal without home sets ends discovery here; the well-known address is not tried
        // from this point.
        if (homes.isEmpty()) {
            done(SyncError{SyncError::Kind::NoAddressBook, reply.status, reply.url.toDisplayString(), {}});
            return;
        }
        listHomes(homes);
    });
}

void Discovery::listHomes(QList<QUrl> homes)
{
    // The recursion ends here. If no address book was found in any home, the result is an error
    // rather than an empty list.
    if (homes.isEmpty()) {
        done(m_found.isEmpty() ? std::optional<SyncError>(SyncError{
                                     SyncError::Kind::NoAddressBook, 0, m_server.toDisplayString(), {}})
                               : std::nullopt);
        return;
    }
    // homes is taken by value and the callback captures the rest of it, so each home is asked only
    // after the previous one has answered.
    const QUrl home = homes.takeFirst();
    m_client->send(propfind(home, "1"), [this, homes](DavReply reply) {
        if (auto error = errorOf(reply)) {
            done(error);
            return;
        }
        if (const std::optional<Multistatus> answer =
                reply.status == 207 ? parseMultistatus(reply.body, reply.url) : std::nullopt) {
            for (const DavResource& resource : answer->resources) {
                // m_seen drops an address book that two homes both list.
                if (resource.isAddressBook && !m_seen.contains(resource.path)) {
                    m_seen.insert(resource.path);
                    m_found << AddressBookInfo{withPath(reply.url, resource.path), resource.displayName,
                                               resource.description};
                }
            }
        }
        // A home that answers without 207 is passed over; only the errors from errorOf stop the
        // walk.
        listHomes(homes);
    });
}

void Discovery::done(std::optional<SyncError> error)
{
    if (m_done) {
        return;
    }
    m_done = true;
    DiscoveryResult result;
    result.error = std::move(error);
    // On error the result carries no address books, even when some were found.
    if (!result.error) {
        result.addressBooks = m_found;
    }
    emit finished(result);
}

} // namespace carddav
