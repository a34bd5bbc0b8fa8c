// Syncs against real servers, Radicale, Xandikos and Cyrus, each started by the test
// on 127.0.0.1 with a storage folder, a user and a port of its own.
#include "DavServer.h"
#include "FaultyFileSystem.h"
#include "SyncHarness.h"
#include "TempDir.h"
#include "carddav/Discovery.h"
#include "carddav/SyncState.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include <memory>

using book::Field;
using carddav::SyncError;
using Kind = DavServer::Kind;
using Strings = std::vector<std::string>;

namespace {

// Each test gets a fresh temporary folder, a book path inside it and its own server, started in
// SetUp. A GTEST_SKIP in SetUp stops the test body from running, so server is never used while
// null.
class ServerSync : public ::testing::TestWithParam<Kind> {
protected:
    TempDir dir;
    // Relies on dir being declared, and so built, before bookPath.
    std::string bookPath = dir.file("ZVM97.NAM");
    std::unique_ptr<DavServer> server;

    void SetUp() override
    {
        if (auto why = DavServer::missing(GetParam())) {
            GTEST_SKIP() << why->toStdString();
        }
        server = std::make_unique<DavServer>(GetParam());
        QString error;
        ASSERT_TRUE(server->start(DavFaults(), &error)) << error.toStdString();
    }
    // A second client on the same address book with the same credentials. A new one is made on
    // each call.
    OtherClient other() const
    {
        return OtherClient(server->addressBook(), server->user(), server->password());
    }
    // A sync that must complete.
    carddav::SyncSummary syncOk(SyncedBook& book, SyncRun run = {})
    {
        const carddav::SyncResult result = runSync(book, *server, std::move(run));
        EXPECT_FALSE(result.error) << (result.error ? result.error->describe().toStdString() : std::string());
        return result.summary;
    }
    // Both sides hold the same contacts, each once.
    void expectSameOnBothSides(SyncedBook& book, const Strings& expected)
    {
        EXPECT_EQ(book.names(), expected);
        EXPECT_EQ(book.namesOnDisk(), expected);
        EXPECT_EQ(other().names(), expected);
    }
};

std::string nameOf(const ::testing::TestParamInfo<Kind>& info)
{
    return DavServer::name(info.param);
}

// Fields are positional; for example, counts(1, 2, 0, 0, 0, 0, 1) means 1 received, 2 sent and 1
// matched. Tests compare describe() texts, so a mismatch prints readable counts.
carddav::SyncSummary counts(std::size_t received, std::size_t sent, std::size_t deletedHere,
                            std::size_t deletedThere, std::size_t conflicts = 0, std::size_t restored = 0,
                            std::size_t matched = 0)
{
    carddav::SyncSummary s;
    s.received = received;
    s.sent = sent;
    s.deletedHere = deletedHere;
    s.deletedThere = deletedThere;
    s.conflicts = conflicts;
    s.restored = restored;
    s.matched = matched;
    return s;
}

// The slot is connected before start(), so a finish emitted inside start() is caught, and exec()
// is then skipped. There is no timeout: it waits until finished is emitted.
carddav::DiscoveryResult discover(const QUrl& url, const QString& user, const QString& password)
{
    carddav::Discovery discovery(url, carddav::Credentials{user, password, {}});
    std::optional<carddav::DiscoveryResult> result;
    QEventLoop loop;
    QObject::connect(&discovery, &carddav::Discovery::finished, &loop,
                     [&](const carddav::DiscoveryResult& r) {
                         result = r;
                         loop.quit();
                     });
    discovery.start();
    if (!result) {
        loop.exec();
    }
    return *result;
}

} // namespace

TEST_P(ServerSync, DiscoveryFindsTheAddressBookFromTheServersAddress)
{
    for (const QUrl& start :
         {server->root(), server->addressBook(), server->root().resolved(QUrl("/.well-known/carddav"))}) {
        SCOPED_TRACE(start.toString().toStdString());
        const carddav::DiscoveryResult found = discover(start, server->user(), server->password());
        ASSERT_FALSE(found.error) << found.error->describe().toStdString();
        ASSERT_EQ(found.addressBooks.size(), 1);
        EXPECT_EQ(found.addressBooks[0].url, server->addressBook());
    }
    const carddav::DiscoveryResult refused = discover(server->root(), server->user(), "wrong");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, SyncError::Kind::WrongPassword);
}

TEST_P(ServerSync, TheFirstSyncMergesBothSidesWithoutDoublingAndTheNextHasNothingToDo)
{
    SyncedBook book(bookPath);
    book.add("Adams", "Ann", "01");
    book.add("Baker", "Bob", "02");
    book.add("Shared", "Sam", "03");
    OtherClient phone = other();
    phone.create("shared", phoneCard("Shared", "Sam", "03"));
    phone.create("dupont", phoneCard("Dupont", "Dora", "04"));

    // Dupont is received, Adams and Baker are sent, and Shared, present on both sides, is matched
    // rather than doubled. The second sync then has nothing to do.
    EXPECT_EQ(describe(syncOk(book)), describe(counts(1, 2, 0, 0, 0, 0, 1)));
    expectSameOnBothSides(book, {"Adams Ann", "Baker Bob", "Dupont Dora", "Shared Sam"});
    EXPECT_EQ(describe(syncOk(book)), describe(counts(0, 0, 0, 0)));
    EXPECT_TRUE(book.errors().empty());
}

TEST_P(ServerSync, AddsEditsAndDeletesOnEitherSideArriveOnTheOther)
{
    SyncedBook book(bookPath);
    book.add("Adams", "Ann", "01");
    book.add("Baker", "Bob", "02");
    OtherClient phone = other();
    const QString carl = phone.create("carl", phoneCard("Clark", "Carl", "03"));
    const QString dora = phone.create("dora", phoneCard("Dupont", "Dora", "04"));
    syncOk(book);

    book.add("Evans", "Eve", "05");
    book.edit("Adams", Field::Phone1, "01 01");
    book.remove("Baker");
    book.edit("Dupont", Field::Cell, "06 04"); // a card made by the phone, edited here
    phone.create("fred", phoneCard("Fisher", "Fred", "06"));
    phone.replace(carl, phoneCard("Clark", "Carl", "03 03"));
    // received 2 (Fred added, Carl edited) and sent 3 (Evans, Adams' edit, Dupont's edit).
    // deletedThere is 1 (Baker).
    EXPECT_EQ(describe(syncOk(book)), describe(counts(2, 3, 0, 1)));
    expectSameOnBothSides(book, {"Adams Ann", "Clark Carl", "Dupont Dora", "Evans Eve", "Fisher Fred"});
    EXPECT_EQ(book.contact("Adams")[Field::Phone1], "01 01");
    EXPECT_EQ(book.contact("Clark")[Field::Phone1], "03 03");
    const QByteArray doraCard = phone.cards()[dora];
    EXPECT_TRUE(doraCard.contains("06 04")) << doraCard.toStdString();
    // The book's edit is merged into the phone's card, which keeps the properties the book has no
    // field for.
    EXPECT_TRUE(doraCard.contains("NICKNAME:Doray")) << "what the book cannot hold stays";
    EXPECT_TRUE(doraCard.contains("PHOTO")) << doraCard.toStdString();

    phone.remove(dora);
    // The phone's deletion is applied in the book: deletedHere 1.
    EXPECT_EQ(describe(syncOk(book)), describe(counts(0, 0, 1, 0)));
    expectSameOnBothSides(book, {"Adams Ann", "Clark Carl", "Evans Eve", "Fisher Fred"});
}

TEST_P(ServerSync, AContactChangedOnBothSidesIsKeptInBothVersionsAndADeletionNeverWinsOverAChange)
{
    SyncedBook book(bookPath);
    OtherClient phone = other();
    const QString ann = phone.create("ann", phoneCard("Adams", "Ann", "01"));
    const QString bob = phone.create("bob", phoneCard("Baker", "Bob", "02"));
    phone.create("carl", phoneCard("Clark", "Carl", "03"));
    syncOk(book);

    book.edit("Adams", Field::Phone1, "01 here");
    phone.replace(ann, phoneCard("Adams", "Ann", "01 there"));
    book.remove("Baker");
    phone.replace(bob, phoneCard("Baker", "Bob", "02 there"));
    book.edit("Clark", Field::Phone1, "03 here");
    phone.remove(phone.pathOf("Clark"));

    SyncRun run;
    run.options.conflictMark = QStringLiteral("Version du serveur");
    // Three clashes. Adams was edited on both sides and counts as one conflict. Baker and Clark
    // are deleted on one side and changed on the other; these count as the two restored, so the
    // change wins. The book then holds both Adams versions.
    EXPECT_EQ(describe(syncOk(book, run)), describe(counts(0, 1, 0, 0, 1, 2)));
    expectSameOnBothSides(book, {"Adams Ann", "Adams Ann", "Baker Bob", "Clark Carl"});
    std::vector<std::string> adamsPhones;
    // Both Adams entries are checked here, since contact() returns only one of them.
    for (const book::IndexNode* n : book.book().index().nodes()) {
        if (n->fields[Field::LastName] == "Adams") {
            adamsPhones.emplace_back(n->fields[Field::Phone1]);
            // Both show the phone's nickname after their own remarks.
            if (n->fields[Field::Phone1] == "01 there") {
                // Only the server's version carries the conflict mark, which comes before the
                // nickname line.
                EXPECT_EQ(n->fields[Field::Comment], "Version du serveur\r\nNickname: Anny");
            } else {
                EXPECT_EQ(n->fields[Field::Comment], "Nickname: Anny");
            }
        }
    }
    std::sort(adamsPhones.begin(), adamsPhones.end());
    EXPECT_EQ(adamsPhones, (Strings{"01 here", "01 there"}));
    for (const auto& [path, card] : phone.cards()) {
        if (card.contains("01 here")) {
            // The book's version reached the server with the nickname as a NICKNAME property, not
            // as a NOTE made from the book's comment.
            EXPECT_TRUE(card.contains("NICKNAME:Anny")) << card.toStdString();
            EXPECT_FALSE(card.contains("NOTE")) << "the line showing the nickname is no note\n"
                                                << card.toStdString();
        }
    }
    EXPECT_EQ(book.contact("Baker")[Field::Phone1], "02 there");
    EXPECT_EQ(book.contact("Clark")[Field::Phone1], "03 here");
    // Once the conflicts are resolved, the following sync finds nothing to do.
    EXPECT_EQ(describe(syncOk(book)), describe(counts(0, 0, 0, 0)));
}

// A failure part way: a server error on one card, connections dropped, the
// server stopped, the book's disk full. Each side stays whole, and the next
// sync completes the work without doubling anything.
TEST_P(ServerSync, AFailurePartWayIsCompletedByTheNextSync)
{
    struct Case {
        const char* name;
        DavFaults faults;
        bool stopServer = false;
        bool diskFull = false;
        SyncError::Kind error;
    };
    // The DavFaults values are positional, and each case's name states what they trigger. Every
    // case also names the error kind the first sync must report.
    std::vector<Case> cases = {
        {"a server error on the third card", DavFaults{QStringLiteral("pass"), 3, 0}, false, false,
         SyncError::Kind::Server},
        {"connections dropped from the third card", DavFaults{QStringLiteral("pass"), 0, 3}, false, false,
         SyncError::Kind::Network},
        {"the server stopped", DavFaults(), true, false, SyncError::Kind::Network},
        {"the book's disk full", DavFaults(), false, true, SyncError::Kind::BookFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, server and book, so one case's state cannot reach the
        // next.
        TempDir caseDir;
        DavServer caseServer(GetParam());
        // Started without faults, so the phone's three cards are stored cleanly. It is restarted
        // with the case's faults just before the sync.
        ASSERT_TRUE(caseServer.start());
        OtherClient phone(caseServer.addressBook(), caseServer.user(), caseServer.password());
        FaultyFileSystem fs;
        SyncedBook book(caseDir.file("ZVM97.NAM"), fs);
        Strings all;
        // 8 book contacts plus 3 server cards make 11 expected names. They are sorted to compare
        // with the sorted listings.
        for (int i = 0; i < 8; ++i) {
            const std::string name = "Here" + std::to_string(i);
            book.add(name, "A", std::to_string(i));
            all.push_back(name + " A");
        }
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("There%1").arg(i);
            phone.create(name, phoneCard(name, QStringLiteral("B"), QString::number(i)));
            all.push_back(name.toStdString() + " B");
        }
        std::sort(all.begin(), all.end());
        ASSERT_TRUE(caseServer.start(c.faults));
        if (c.diskFull) {
            fs.failWrites(ENOSPC);
        }
        SyncRun run;
        if (c.stopServer) {
            // Stops the server once two cards have been sent, leaving the sending phase part way.
            run.onProgress = [&](const carddav::SyncProgress& p, carddav::SyncSession&) {
                if (p.phase == carddav::SyncProgress::Phase::Sending && p.done >= 2) {
                    caseServer.stop();
                }
            };
        }
        const carddav::SyncResult failed = runSync(book, caseServer, run);
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->kind, c.error) << failed.error->describe().toStdString();
        // Writes are healed first so that the disk check and the next sync can run.
        fs.heal();
        // Each side is whole: the book reads back, the server lists whole cards.
        EXPECT_EQ(book.namesOnDisk(), book.names());
        // Restarted without faults. The stopped-server case needs this; for the others it drops
        // the faults.
        ASSERT_TRUE(caseServer.start());
        for (const std::string& name : phone.names()) {
            EXPECT_FALSE(name.empty());
        }

        const carddav::SyncResult next = runSync(book, caseServer);
        EXPECT_FALSE(next.error) << next.error->describe().toStdString();
        // The next sync leaves all 11 on every side. The quiet sync after it shows that nothing
        // was doubled.
        EXPECT_EQ(book.names(), all);
        EXPECT_EQ(book.namesOnDisk(), all);
        EXPECT_EQ(phone.names(), all);
        const carddav::SyncResult quiet = runSync(book, caseServer);
        EXPECT_EQ(describe(quiet.summary), describe(counts(0, 0, 0, 0)));
    }
}

TEST_P(ServerSync, AWrongPasswordIsRefusedAndNothingChanges)
{
    SyncedBook book(bookPath);
    book.add("Adams", "Ann");
    other().create("bob", phoneCard("Baker", "Bob", "02"));
    SyncRun run;
    run.password = QStringLiteral("not the password");
    const carddav::SyncResult result = runSync(book, *server, run);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, SyncError::Kind::WrongPassword);
    EXPECT_EQ(book.names(), (Strings{"Adams Ann"}));
    EXPECT_EQ(other().names(), (Strings{"Baker Bob"}));
    // A refused sync leaves no state file, so the next attempt still counts as a first sync.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(carddav::stateFileFor(bookPath))));
}

TEST_P(ServerSync, AServerThatRefusesOrIgnoresTheSyncReportIsListedInFull)
{
    for (const char* behaviour : {"refuse", "ignore"}) {
        SCOPED_TRACE(behaviour);
        TempDir caseDir;
        DavServer caseServer(GetParam());
        // The fault string sets whether the server refuses or ignores the sync report. The book
        // must then fall back to listing the whole address book.
        ASSERT_TRUE(caseServer.start(DavFaults{QString::fromLatin1(behaviour), 0, 0}));
        OtherClient phone(caseServer.addressBook(), caseServer.user(), caseServer.password());
        SyncedBook book(caseDir.file("ZVM97.NAM"));
        book.add("Adams", "Ann");
        const QString bob = phone.create("bob", phoneCard("Baker", "Bob", "02"));
        const carddav::SyncResult first = runSync(book, caseServer);
        EXPECT_FALSE(first.error) << first.error->describe().toStdString();
        phone.replace(bob, phoneCard("Baker", "Bob", "02 02"));
        phone.create("carl", phoneCard("Clark", "Carl", "03"));
        book.remove("Adams");
        const carddav::SyncResult second = runSync(book, caseServer);
        EXPECT_FALSE(second.error);
        // Bob's edit and Carl's card are received (2), and Adams' deletion is sent (deletedThere
        // 1).
        EXPECT_EQ(describe(second.summary), describe(counts(2, 0, 0, 1)));
        EXPECT_EQ(book.names(), (Strings{"Baker Bob", "Clark Carl"}));
        EXPECT_EQ(book.contact("Baker")[Field::Phone1], "02 02");
        EXPECT_EQ(phone.names(), (Strings{"Baker Bob", "Clark Carl"}));
    }
}

TEST_P(ServerSync, ALostOrDamagedStateFileCostsAMergeNeverAContact)
{
    SyncedBook book(bookPath);
    book.add("Adams", "Ann", "01");
    other().create("bob", phoneCard("Baker", "Bob", "02"));
    syncOk(book);
    const std::string state = carddav::stateFileFor(bookPath);
    // The second pass damages the state file that the first pass's merge just wrote.
    for (const char* damage : {"lost", "damaged"}) {
        SCOPED_TRACE(damage);
        if (std::string(damage) == "lost") {
            QFile::remove(QString::fromStdString(state));
        } else {
            std::string bytes = readFile(state);
            // Cutting the file to half its length leaves it unreadable as state.
            bytes.resize(bytes.size() / 2);
            writeFile(state, bytes);
        }
        const carddav::SyncResult merged = runSync(book, *server);
        EXPECT_FALSE(merged.error);
        EXPECT_TRUE(merged.firstSync);
        // Counted as a first sync in which both contacts are matched (2), with nothing received,
        // sent or doubled.
        EXPECT_EQ(describe(merged.summary), describe(counts(0, 0, 0, 0, 0, 0, 2)));
        expectSameOnBothSides(book, {"Adams Ann", "Baker Bob"});
    }
}

TEST_P(ServerSync, CancelStopsCleanlyAndTheNextSyncFinishes)
{
    SyncedBook book(bookPath);
    Strings all;
    for (int i = 0; i < 40; ++i) {
        book.add("Many" + std::to_string(100 + i), "M");
        all.push_back("Many" + std::to_string(100 + i) + " M");
    }
    SyncRun run;
    run.onProgress = [](const carddav::SyncProgress& p, carddav::SyncSession& session) {
        // Cancels from the progress callback after three cards have been sent, so the server holds
        // fewer than all 40.
        if (p.phase == carddav::SyncProgress::Phase::Sending && p.done >= 3) {
            session.cancel();
        }
    };
    const carddav::SyncResult cancelled = runSync(book, *server, run);
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->kind, SyncError::Kind::Cancelled);
    EXPECT_LT(other().names().size(), all.size());
    syncOk(book);
    expectSameOnBothSides(book, all);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerSync, ::testing::Values(Kind::Radicale, Kind::Xandikos, Kind::Cyrus),
                         nameOf);

TEST(Transport, ThePasswordTravelsEncryptedOrStaysOnThisMachine)
{
    struct Case {
        const char* url;
        carddav::Transport transport;
    };
    // https is Encrypted. Plain http is allowed only to loopback hosts (any 127.x address,
    // localhost or ::1). Other hosts, and any other scheme, are Refused.
    for (const Case& c : {Case{"https://dav.example.org/", carddav::Transport::Encrypted},
                          Case{"http://127.0.0.1:5232/", carddav::Transport::PlainLoopback},
                          Case{"http://127.1.2.3/", carddav::Transport::PlainLoopback},
                          Case{"http://localhost/", carddav::Transport::PlainLoopback},
                          Case{"http://[::1]:8080/", carddav::Transport::PlainLoopback},
                          Case{"http://dav.example.org/", carddav::Transport::Refused},
                          Case{"http://192.0.2.1/", carddav::Transport::Refused},
                          Case{"ftp://127.0.0.1/", carddav::Transport::Refused}}) {
        EXPECT_EQ(carddav::transportOf(QUrl(QString::fromLatin1(c.url))), c.transport) << c.url;
    }
    // Refused before anything is sent.
    carddav::DavClient client(carddav::Credentials{"anne", "secret", {}});
    std::optional<carddav::DavReply> reply;
    // The ASSERT right after send() shows the refusal reaches the callback before send returns,
    // with no request made.
    client.send({"PROPFIND", QUrl("http://192.0.2.1/dav/"), {}, {}, {}},
                [&](carddav::DavReply r) { reply = r; });
    ASSERT_TRUE(reply && reply->error);
    EXPECT_EQ(reply->error->kind, SyncError::Kind::InsecureConnection);
}

// HTTPS with a certificate the system does not trust: refused with its
// fingerprint, so that the user can look at it; accepted only when that very
// certificate was.
TEST(ServerCertificate, AnUntrustedCertificateIsRefusedUnlessThatOneWasAccepted)
{
    if (auto why = DavServer::missing(Kind::Radicale)) {
        GTEST_SKIP() << why->toStdString();
    }
    DavServer server(Kind::Radicale, true);
    QString error;
    // After useTls, the server serves https with a certificate the system does not trust.
    ASSERT_TRUE(server.useTls(&error)) << error.toStdString();
    ASSERT_TRUE(server.start(DavFaults(), &error)) << error.toStdString();
    ASSERT_EQ(server.addressBook().scheme(), "https");
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.certificate());
    ASSERT_EQ(certificates.size(), 1);
    // Lowercase hex SHA-256 of the server's certificate, which the refusal must report.
    const QByteArray fingerprint = certificates[0].digest(QCryptographicHash::Sha256).toHex();
    TempDir dir;
    SyncedBook book(dir.file("ZVM97.NAM"));
    book.add("Adams", "Ann");

    const carddav::SyncResult refused = runSync(book, server);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, SyncError::Kind::UntrustedCertificate);
    EXPECT_EQ(refused.error->certificate.fingerprint, fingerprint);
    EXPECT_EQ(refused.error->certificate.subject, "127.0.0.1");
    EXPECT_FALSE(refused.error->certificate.problems.isEmpty());

    SyncRun another;
    // 64 hex characters, the length of a SHA-256 fingerprint, but not this certificate's: a
    // different accepted certificate still gets UntrustedCertificate.
    another.acceptedCertificate = QByteArray(64, 'a');
    const carddav::SyncResult stillRefused = runSync(book, server, another);
    ASSERT_TRUE(stillRefused.error);
    EXPECT_EQ(stillRefused.error->kind, SyncError::Kind::UntrustedCertificate);

    SyncRun accepted;
    // Upper case shows that the fingerprint comparison ignores hex case.
    accepted.acceptedCertificate = fingerprint.toUpper();
    const carddav::SyncResult done = runSync(book, server, accepted);
    EXPECT_FALSE(done.error) << done.error->describe().toStdString();
    EXPECT_EQ(done.summary.sent, 1u);
    EXPECT_FALSE(runSync(book, server, accepted).error) << "and the next time too";
}
