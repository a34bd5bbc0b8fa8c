/*
 * Builds the XML bodies of WebDAV and CardDAV requests and reads multi-status answers into
 * DavResource values. Reading runs parseMultistatus → readPropstat → readProp, and each one
 * consumes exactly its own element, so the caller's readNextStartElement loop resumes at the next
 * sibling. hrefsIn serves the properties that hold hrefs. Every href is resolved against the
 * request URL and reduced to a decoded path by decodedPath, so paths from different answers
 * compare equal. Writing goes through Writer, which declares the d and card prefixes once on the
 * root, and through propfind and writeProp, which turn a list of namespace and name pairs into
 * empty property elements.
 */
#include "carddav/DavXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <initializer_list>

namespace carddav {
namespace {

// Namespaces are matched by URI and never by prefix, so answers that use any prefixes are read the
// same way.
const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
const QString kCalServer = QStringLiteral("http://calendarserver.org/ns/");

// "HTTP/1.1 404 Not Found" gives 404.
int statusCode(const QString& line)
{
    // simplified() collapses runs of spaces first, so "HTTP/1.1  404 Not Found" still gives 404 as
    // its second word.
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    // A line with fewer than two words gives 0. So does a second word that is not a number,
    // because toInt returns 0 for it.
    return words.size() >= 2 ? words[1].toInt() : 0;
}

bool is(const QXmlStreamReader& xml, const QString& ns, QLatin1StringView name)
{
    return xml.namespaceUri() == ns && xml.name() == name;
}

// The hrefs inside the current element, up to its end.
QStringList hrefsIn(QXmlStreamReader& xml, const QUrl& base)
{
    QStringList paths;
    while (xml.readNextStartElement()) {
        // Other children are skipped whole, so an element nested inside them is never taken for an
        // href.
        if (is(xml, kDav, QLatin1StringView("href"))) {
            // A relative href such as "../principals/me/" is resolved against base before
            // decoding, which gives the same form as DavResource::path.
            paths << decodedPath(base.resolved(QUrl(xml.readElementText().trimmed())));
        } else {
            xml.skipCurrentElement();
        }
    }
    return paths;
}

// Reads the children of a DAV:prop into `into`, with one branch for each property this client asks
// for; unknown properties are skipped whole. Every branch leaves the reader on the end of its
// property, and the loop depends on that.
void readProp(QXmlStreamReader& xml, const QUrl& base, DavResource& into)
{
    while (xml.readNextStartElement()) {
        if (is(xml, kDav, QLatin1StringView("getetag"))) {
            into.etag = xml.readElementText().trimmed().toUtf8();
        } else if (is(xml, kDav, QLatin1StringView("displayname"))) {
            into.displayName = xml.readElementText().trimmed();
        } else if (is(xml, kCardDav, QLatin1StringView("addressbook-description"))) {
            into.description = xml.readElementText().trimmed();
        } else if (is(xml, kDav, QLatin1StringView("getcontenttype"))) {
            into.contentType = xml.readElementText().trimmed();
        } else if (is(xml, kDav, QLatin1StringView("sync-token"))) {
            into.syncToken = xml.readElementText().trimmed().toUtf8();
        } else if (is(xml, kDav, QLatin1StringView("resourcetype"))) {
            // Only the names of resourcetype's children matter. Each child is skipped, so any
            // content it has is never read as a type.
            while (xml.readNextStartElement()) {
                if (is(xml, kDav, QLatin1StringView("collection"))) {
                    into.isCollection = true;
                } else if (is(xml, kCardDav, QLatin1StringView("addressbook"))) {
                    into.isAddressBook = true;
                }
                xml.skipCurrentElement();
            }
        } else if (is(xml, kDav, QLatin1StringView("current-user-principal"))) {
            // Only the first href is kept as the principal; any others are ignored.
            const QStringList paths = hrefsIn(xml, base);
            if (!paths.isEmpty()) {
                into.principal = paths.first();
            }
        } else if (is(xml, kCardDav, QLatin1StringView("addressbook-home-set"))) {
            into.homeSets = hrefsIn(xml, base);
        } else if (is(xml, kDav, QLatin1StringView("supported-report-set"))) {
            // supported-report / report / <the report>
            int depth = 0;
            // A hand-counted walk is used because the report name sits two levels down. depth
            // counts the open children, and an end tag at depth 0 is supported-report-set's own,
            // which ends the walk. For supported-report/report/sync-collection the depth runs 1,
            // 2, 3 and back to 0 before that end tag.
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    ++depth;
                    // A sync-collection at any depth below counts, not only one directly inside
                    // report.
                    if (is(xml, kDav, QLatin1StringView("sync-collection"))) {
                        into.syncCollection = true;
                    }
                } else if (token == QXmlStreamReader::EndElement) {
                    if (depth == 0) {
                        break;
                    }
                    --depth;
                }
            }
        } else if (is(xml, kCardDav, QLatin1StringView("supported-address-data"))) {
            while (xml.readNextStartElement()) {
                if (is(xml, kCardDav, QLatin1StringView("address-data-type"))) {
                    // An address-data-type without a version attribute adds nothing.
                    const QString version = xml.attributes().value(QStringLiteral("version")).toString();
                    if (!version.isEmpty()) {
                        into.addressDataVersions << version;
                    }
                }
                xml.skipCurrentElement();
            }
        } else if (is(xml, kCardDav, QLatin1StringView("address-data"))) {
            // Unlike the other text properties this is not trimmed, so the card bytes are kept
            // exactly as sent.
            into.addressData = xml.readElementText().toUtf8();
        } else {
            xml.skipCurrentElement();
        }
    }
}

// Reads one propstat. Properties are gathered into a fresh DavResource first, because the status
// element may come after prop; they are merged into `into` only when that status is 2xx. A
// propstat without a status counts as 200.
void readPropstat(QXmlStreamReader& xml, const QUrl& base, DavResource& into)
{
    DavResource found;
    int status = 200;
    while (xml.readNextStartElement()) {
        if (is(xml, kDav, QLatin1StringView("prop"))) {
            readProp(xml, base, found);
        } else if (is(xml, kDav, QLatin1StringView("status"))) {
            status = statusCode(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    // Skipping a non-2xx propstat keeps its empty elements from overwriting values that came in a
    // 2xx propstat.
    if (status < 200 || status >= 300) {
        return; // properties the server does not have or will not tell
    }
    // Strings replace only when non-empty, flags are ORed and lists are appended, so several 2xx
    // propstats of one response combine instead of overwriting each other.
    if (!found.etag.isEmpty()) {
        into.etag = found.etag;
    }
    if (!found.displayName.isEmpty()) {
        into.displayName = found.displayName;
    }
    if (!found.description.isEmpty()) {
        into.description = found.description;
    }
    if (!found.contentType.isEmpty()) {
        into.contentType = found.contentType;
    }
    if (!found.syncToken.isEmpty()) {
        into.syncToken = found.syncToken;
    }
    into.isCollection = into.isCollection || found.isCollection;
    into.isAddressBook = into.isAddressBook || found.isAddressBook;
    if (!found.principal.isEmpty()) {
        into.principal = found.principal;
    }
    into.homeSets << found.homeSets;
    into.syncCollection = into.syncCollection || found.syncCollection;
    into.addressDataVersions << found.addressDataVersions;
    if (!found.addressData.isEmpty()) {
        into.addressData = found.addressData;
    }
}

// Collects one request body in memory. m_bytes must stay declared before m_xml, because members
// are built in declaration order and the writer gets m_bytes' address in its constructor.
class Writer {
public:
    Writer() : m_xml(&m_bytes)
    {
        // The namespace declarations follow the document start directly, so they land on the first
        // element written, which is the body's root.
        m_xml.writeStartDocument();
        m_xml.writeNamespace(kDav, QStringLiteral("d"));
        m_xml.writeNamespace(kCardDav, QStringLiteral("card"));
    }
    QXmlStreamWriter& xml() { return m_xml; }
    // Call once, after the root element is written; writeEndDocument closes any element still
    // open.
    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// A property asked for: its namespace and name.
struct Property {
    // This is a reference, so it must name an object that outlives the Property. Every use here
    // passes one of the namespace constants of this file.
    const QString& ns;
    const char* name;
};

// A prop element asking for these properties.
void writeProp(QXmlStreamWriter& xml, std::initializer_list<Property> properties)
{
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    for (const Property& property : properties) {
        xml.writeEmptyElement(property.ns, QString::fromLatin1(property.name));
    }
    xml.writeEndElement();
}

// For example, {{kDav, "getetag"}} gives a DAV:propfind that holds a DAV:prop with an empty
// DAV:getetag.
QByteArray propfind(std::initializer_list<Property> properties)
{
    Writer w;
    w.xml().writeStartElement(kDav, QStringLiteral("propfind"));
    writeProp(w.xml(), properties);
    w.xml().writeEndElement();
    return w.finish();
}

} // namespace

// FullyDecoded turns "%20" into a space, so "/books/my%20cards/" and "/books/my cards/" give the
// same path.
QString decodedPath(const QUrl& url)
{
    return url.path(QUrl::FullyDecoded);
}

std::optional<Multistatus> parseMultistatus(const QByteArray& bytes, const QUrl& requestUrl, QString* error)
{
    QXmlStreamReader xml(bytes);
    Multistatus result;
    // The first element must be DAV:multistatus. An empty body or another root gives nullopt, with
    // the reader's parse error as the message when there is one.
    if (!xml.readNextStartElement() || !is(xml, kDav, QLatin1StringView("multistatus"))) {
        if (error) {
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("not a multi-status answer");
        }
        return std::nullopt;
    }
    // The request's own path, used below to recognise a 507 on the collection itself.
    const QString collection = decodedPath(requestUrl);
    while (xml.readNextStartElement()) {
        // A sync-collection report carries its new token as a direct child of multistatus, beside
        // the responses.
        if (is(xml, kDav, QLatin1StringView("sync-token"))) {
            result.syncToken = xml.readElementText().trimmed().toUtf8();
            continue;
        }
        if (!is(xml, kDav, QLatin1StringView("response"))) {
            xml.skipCurrentElement();
            continue;
        }
        DavResource resource;
        while (xml.readNextStartElement()) {
            if (is(xml, kDav, QLatin1StringView("href"))) {
                // Each response fills a fresh resource, so properties never leak from one response
                // into the next.
                resource.path = decodedPath(requestUrl.resolved(QUrl(xml.readElementText().trimmed())));
            } else if (is(xml, kDav, QLatin1StringView("status"))) {
                resource.status = statusCode(xml.readElementText());
            } else if (is(xml, kDav, QLatin1StringView("propstat"))) {
                readPropstat(xml, requestUrl, resource);
            } else {
                xml.skipCurrentElement();
            }
        }
        // A 507 on the requested collection itself only sets truncated and is not listed as a
        // resource. A 507 on any other path is kept as a resource.
        if (resource.status == 507 && resource.path == collection) {
            result.truncated = true;
            continue;
        }
        result.resources << resource;
    }
    // A parse error anywhere throws away everything read so far.
    if (xml.hasError()) {
        if (error) {
            *error = xml.errorString();
        }
        return std::nullopt;
    }
    return result;
}

namespace body {

QByteArray discoveryProperties()
{
    // Asked of any address during discovery, so one answer tells whether it is an address book or
    // a principal, or points to one of them.
    return propfind({{kDav, "resourcetype"},
                     {kDav, "displayname"},
                     {kDav, "current-user-principal"},
                     {kDav, "sync-token"},
                     {kDav, "supported-report-set"},
                     {kCardDav, "addressbook-home-set"},
                     {kCardDav, "supported-address-data"},
                     {kCardDav, "addressbook-description"}});
}

QByteArray addressBookProperties()
{
    return propfind(
        {{kDav, "resourcetype"}, {kDav, "supported-report-set"}, {kCardDav, "supported-address-data"}});
}

QByteArray memberEtags()
{
    return propfind({{kDav, "resourcetype"}, {kDav, "getcontenttype"}, {kDav, "getetag"}});
}

QByteArray syncCollection(const QByteArray& token)
{
    Writer w;
    QXmlStreamWriter& xml = w.xml();
    xml.writeStartElement(kDav, QStringLiteral("sync-collection"));
    // An empty token writes an empty sync-token element, which asks for the whole collection.
    xml.writeTextElement(kDav, QStringLiteral("sync-token"), QString::fromUtf8(token));
    // sync-level 1 limits the report to the direct members of the collection.
    xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
    writeProp(xml, {{kDav, "getetag"}});
    xml.writeEndElement();
    return w.finish();
}

// The paths must already be percent-encoded; they are written as href text unchanged.
QByteArray multiget(const QStringList& encodedPaths)
{
    Writer w;
    QXmlStreamWriter& xml = w.xml();
    xml.writeStartElement(kCardDav, QStringLiteral("addressbook-multiget"));
    writeProp(xml, {{kDav, "getetag"}, {kCardDav, "address-data"}});
    for (const QString& path : encodedPaths) {
        xml.writeTextElement(kDav, QStringLiteral("href"), path);
    }
    xml.writeEndElement();
    return w.finish();
}

} // namespace body
} // namespace carddav
