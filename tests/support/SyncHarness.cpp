/*
 * Drives a contact book and a CardDAV server from tests. SyncedBook wraps a ContactBook file
 * behind a windowless view and edits it through the same button handlers a window uses.
 * OtherClient works on the same address book through its own DavClient, waiting on a local event
 * loop for each reply, and phoneCard builds the vCards it uploads. runSync starts one SyncSession
 * on a SyncedBook and runs an event loop until the session reports finished.
 */
#include "SyncHarness.h"

#include "TempDir.h"
#include "carddav/DavXml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <algorithm>

using book::Field;

// m_view is declared before m_book, so the view is fully built when the book is given it; a file
// that does not open fails the test.
SyncedBook::SyncedBook(std::string path, book::FileSystem& fs) : m_path(std::move(path)), m_book(m_view, fs)
{
    EXPECT_TRUE(m_book.OpenFile(m_path));
}

SyncedBook::~SyncedBook()
{
    m_book.CloseAll();
}

const book::IndexNode* SyncedBook::node(const std::string& last) const
{
    // Counts every contact with that last name: with none the result is null, with several it is
    // the last one seen, and either case fails the check below.
    const book::IndexNode* found = nullptr;
    int count = 0;
    for (const book::IndexNode* n : m_book.index().nodes()) {
        if (n->fields[Field::LastName] == last) {
            found = n;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << "contacts named " << last;
    return found;
}

void SyncedBook::add(const std::string& last, const std::string& first, const std::string& phone)
{
    // Goes through New then Save, so the contact is stored the way a user's new entry is.
    m_book.NewButClick();
    m_view.setFieldText(Field::LastName, last);
    m_view.setFieldText(Field::FirstName, first);
    m_view.setFieldText(Field::Phone1, phone);
    m_book.SaveButClick();
}

void SyncedBook::edit(const std::string& last, Field field, const std::string& text)
{
    const book::IndexNode* n = node(last);
    // ASSERT_NE returns from this function on failure, so nothing is selected or saved when the
    // name is missing.
    ASSERT_NE(n, nullptr);
    m_view.selectListEntry(n);
    // Same order as a user's edit: select the entry, fill the boxes from it, change one box, then
    // save.
    m_book.FillTextBox();
    m_view.setFieldText(field, text);
    m_book.SaveButClick();
}

void SyncedBook::remove(const std::string& last)
{
    const book::IndexNode* n = node(last);
    ASSERT_NE(n, nullptr);
    m_view.selectListEntry(n);
    m_book.FillTextBox();
    m_book.TrashButClick();
}

book::ContactRecord SyncedBook::contact(const std::string& last) const
{
    book::ContactRecord record;
    // With no match the record is returned default-constructed, after node has already failed the
    // test.
    if (const book::IndexNode* n = node(last)) {
        for (int i = 0; i < book::kContactFieldCount; ++i) {
            record[static_cast<Field>(i)] = std::string(n->fields[static_cast<Field>(i)]);
        }
    }
    return record;
}

std::vector<std::string> SyncedBook::names() const
{
    std::vector<std::string> names;
    for (const book::IndexNode* n : m_book.index().nodes()) {
        names.emplace_back(n->Key());
    }
    // Sorted so comparisons do not depend on the order of the index.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SyncedBook::namesOnDisk() const
{
    const std::string bytes = readFile(m_path);
    EXPECT_EQ(bytes.size() % book::kRecordSize, 0u) << "whole records only";
    std::vector<std::string> names;
    // The first kRecordSize bytes are skipped and each whole record after them is decoded; a
    // trailing partial record is never read. A file three records long yields the records at
    // kRecordSize and 2 × kRecordSize.
    for (std::size_t at = book::kRecordSize; at + book::kRecordSize <= bytes.size();
         at += book::kRecordSize) {
        const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (!book::ContactRecord::decode(record).isDeleted()) {
            names.emplace_back(book::ContactFields::fromBytes(record).key());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

OtherClient::OtherClient(QUrl addressBook, QString user, QString password)
    : m_addressBook(std::move(addressBook)),
      m_client(carddav::Credentials{std::move(user), std::move(password), {}})
{
}

carddav::DavReply OtherClient::call(carddav::DavRequest request)
{
    std::optional<carddav::DavReply> answer;
    QEventLoop loop;
    // The reply may arrive before send returns; the loop is entered only when it has not, because
    // a quit before exec would leave exec waiting forever.
    m_client.send(std::move(request), [&](carddav::DavReply reply) {
        answer = std::move(reply);
        loop.quit();
    });
    if (!answer) {
        loop.exec();
    }
    return *answer;
}

QString OtherClient::create(const QString& name, const QByteArray& card)
{
    QUrl url = m_addressBook.resolved(QUrl(name + QStringLiteral(".vcf")));
    // If-None-Match: * makes the server refuse the PUT when a card already exists at that URL, so
    // create never overwrites one.
    carddav::DavRequest r{"PUT", url, card, "text/vcard; charset=utf-8", {{"If-None-Match", "*"}}};
    const carddav::DavReply reply = call(r);
    EXPECT_TRUE(reply.status == 201 || reply.status == 204) << reply.status;
    return carddav::decodedPath(url);
}

void OtherClient::replace(const QString& path, const QByteArray& card)
{
    QUrl url = m_addressBook;
    // Only the path changes, so the scheme, host and port stay those of the address book.
    url.setPath(path);
    const carddav::DavReply reply = call({"PUT", url, card, "text/vcard; charset=utf-8", {}});
    EXPECT_TRUE(reply.status >= 200 && reply.status < 300) << reply.status;
}

void OtherClient::remove(const QString& path)
{
    QUrl url = m_addressBook;
    url.setPath(path);
    const carddav::DavReply reply = call({"DELETE", url, {}, {}, {}});
    EXPECT_TRUE(reply.status >= 200 && reply.status < 300) << reply.status;
}

std::map<QString, QByteArray> OtherClient::cards()
{
    // A Depth 1 PROPFIND lists the address book and its direct members; 207 is the multistatus
    // answer.
    const carddav::DavReply listing =
        call({"PROPFIND", m_addressBook, carddav::body::memberEtags(), "application/xml", {{"Depth", "1"}}});
    EXPECT_EQ(listing.status, 207);
    std::map<QString, QByteArray> cards;
    const auto answer = carddav::parseMultistatus(listing.body, listing.url);
    if (!answer) {
        ADD_FAILURE() << "no listing";
        return cards;
    }
    for (const carddav::DavResource& resource : answer->resources) {
        // The listing includes the address book collection itself, which is not a card.
        if (resource.isCollection) {
            continue;
        }
        QUrl url = m_addressBook;
        url.setPath(resource.path);
        const carddav::DavReply got = call({"GET", url, {}, {}, {}});
        EXPECT_EQ(got.status, 200);
        cards[resource.path] = got.body;
    }
    return cards;
}

namespace {

// Finds the first N property, with or without parameters, and joins its first two components:
// "N:Doe;John;;;" gives "Doe John". A card without N gives an empty string.
std::string nameInCard(const QByteArray& card)
{
    for (const QByteArray& line : card.split('\n')) {
        if (line.startsWith("N:") || line.startsWith("N;")) {
            const QList<QByteArray> parts = line.mid(line.indexOf(':') + 1).trimmed().split(';');
            return (parts.value(0) + " " + parts.value(1)).toStdString();
        }
    }
    return {};
}

} // namespace

QString OtherClient::pathOf(const QString& last)
{
    for (const auto& [path, card] : cards()) {
        // rfind at position 0 is a prefix test; the added space keeps "Do" from matching "Doe
        // John".
        if (nameInCard(card).rfind(last.toStdString() + " ", 0) == 0) {
            return path;
        }
    }
    return {};
}

std::vector<std::string> OtherClient::names()
{
    std::vector<std::string> names;
    for (const auto& [path, card] : cards()) {
        names.push_back(nameInCard(card));
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray phoneCard(const QString& last, const QString& first, const QString& phone, const QString& extra)
{
    // For phoneCard("Doe", "John", "555") the card holds UID uid-Doe-John, N:Doe;John;;;, FN:John
    // Doe, a HOME TEL of 555 and NICKNAME Johny, then a fixed PHOTO line and `extra` just before
    // END.
    QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%2;%3;;;\r\nFN:%3 %2\r\n")
                       .arg(QStringLiteral("uid-") + last + QLatin1Char('-') + first, last, first);
    // With an empty phone no TEL line is written at all.
    if (!phone.isEmpty()) {
        card += QStringLiteral("TEL;TYPE=HOME:%1\r\n").arg(phone);
    }
    card += QStringLiteral("NICKNAME:%1y\r\n").arg(first);
    card += QStringLiteral("PHOTO;ENCODING=b;TYPE=JPEG:"
                           "//79/Pv6+fj39vX08/Lx8O/u7ezr6uno5+bl5OPi4eDf3t3c29rZ2NfW1dTT0tFwaG90bw==\r\n");
    card += extra;
    card += QStringLiteral("END:VCARD\r\n");
    return card.toUtf8();
}

carddav::SyncResult runSync(SyncedBook& book, const DavServer& server, SyncRun run)
{
    // An empty address book or password in `run` falls back to the server's own.
    carddav::SyncAccount account{run.addressBook.isEmpty() ? server.addressBook() : run.addressBook,
                                 server.user(), run.acceptedCertificate};
    carddav::SyncSession session(book.book(), account,
                                 run.password.isEmpty() ? server.password() : run.password, run.options);
    std::optional<carddav::SyncResult> result;
    QEventLoop loop;
    // The loop is the context object, so both handlers are disconnected when it is destroyed at
    // the end of this function.
    QObject::connect(&session, &carddav::SyncSession::finished, &loop, [&](const carddav::SyncResult& r) {
        result = r;
        loop.quit();
    });
    QObject::connect(&session, &carddav::SyncSession::progressed, &loop, [&](const carddav::SyncProgress& p) {
        if (run.onProgress) {
            // The session is handed over so the callback can act on it, for example to cancel.
            run.onProgress(p, session);
        }
    });
    session.start();
    QElapsedTimer timer;
    timer.start();
    // exec only returns after quit, which only the finished handler calls; the loop repeats until
    // a result is set.
    while (!result && timer.elapsed() < 180000) {
        loop.exec();
    }
    EXPECT_TRUE(result) << "the sync never finished";
    // When no result arrived the failure is recorded and a default SyncResult returned, so the
    // caller still reaches its own checks.
    return result.value_or(carddav::SyncResult{});
}

std::string describe(const carddav::SyncSummary& s)
{
    // Every count in a fixed order, for example "2 received, 1 sent, 0 deleted here, ..." through
    // "postponed".
    return std::to_string(s.received) + " received, " + std::to_string(s.sent) + " sent, " +
           std::to_string(s.deletedHere) + " deleted here, " + std::to_string(s.deletedThere) +
           " deleted there, " + std::to_string(s.conflicts) + " conflicts, " + std::to_string(s.restored) +
           " restored, " + std::to_string(s.matched) + " matched, " + std::to_string(s.unreadable) +
           " unreadable, " + std::to_string(s.postponed) + " postponed";
}
