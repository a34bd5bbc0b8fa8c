// Another, independent client on the same address book: vdirsyncer keeps a
// folder of .vcf files in step with it. What changes in that folder arrives
// in the book through the server, and the reverse.
#include "DavServer.h"
#include "SyncHarness.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using book::Field;
using Kind = DavServer::Kind;

namespace {

// Wraps one vdirsyncer setup kept under m_dir: its config file, its status folder and the cards
// folder it mirrors. The constructor writes the config, so run() can be called right after
// construction.
class Vdirsyncer {
public:
    // The cards folder is made before the config is written. The config pairs the filesystem
    // storage "folder" (side a) with the CardDAV storage "server" (side b), and it sends the
    // status files to m_dir/status/. Because of "a wins", the folder's version is kept when both
    // sides changed a card. The server's address-book URL and credentials are written in as plain
    // text.
    Vdirsyncer(const QString& dir, const DavServer& server) : m_dir(dir)
    {
        QDir().mkpath(folder());
        QFile config(m_dir + QStringLiteral("/config"));
        config.open(QIODevice::WriteOnly);
        config.write(
            QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n\n"
                           "[pair contacts]\na = \"folder\"\nb = \"server\"\ncollections = null\n"
                           "conflict_resolution = \"a wins\"\n\n"
                           "[storage folder]\ntype = \"filesystem\"\npath = \"%2\"\nfileext = \".vcf\"\n\n"
                           "[storage server]\ntype = \"carddav\"\nurl = \"%3\"\nusername = \"%4\"\n"
                           "password = \"%5\"\n")
                .arg(m_dir, folder(), server.addressBook().toString(), server.user(), server.password())
                .toUtf8());
    }
    // This path is rebuilt from m_dir on every call. The config, fileOf and the test all use it,
    // so they agree on one folder.
    QString folder() const { return m_dir + QStringLiteral("/cards"); }
    // Runs a vdirsyncer command; its output when it failed.
    QString run(const QString& command)
    {
        QProcess process;
        // Merging stderr into stdout lets the returned failure text carry vdirsyncer's error
        // messages too.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("vdirsyncer"),
                      {QStringLiteral("-c"), m_dir + QStringLiteral("/config"), command});
        // With standard input closed, any question vdirsyncer asks reads end of input instead of
        // waiting out the two-minute limit.
        process.closeWriteChannel();
        // A run that passes the 120 s limit, or that exits non-zero, returns text. Success returns
        // an empty string, so callers compare the result with QString().
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            return QStringLiteral("vdirsyncer %1 failed: ").arg(command) +
                   QString::fromUtf8(process.readAll());
        }
        return {};
    }
    // The file whose card names `last`.
    QString fileOf(const QString& last) const
    {
        // Only *.vcf files are read. The first file containing "N:<last>;" is returned: for
        // example, "N:Adams;Ann;;;" matches "Adams". An empty string means no card matched.
        for (const QString& name : QDir(folder()).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
            QFile file(folder() + QLatin1Char('/') + name);
            file.open(QIODevice::ReadOnly);
            if (file.readAll().contains(("N:" + last + ";").toUtf8())) {
                return file.fileName();
            }
        }
        return {};
    }
    // Reads the whole file as bytes. The open result is not checked.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Writes the bytes and replaces any earlier content. The file is closed when it goes out of
    // scope.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

private:
    QString m_dir;
};

// One instance per server kind, named by DavServer::name at the instantiation below.
class Interop : public ::testing::TestWithParam<Kind> {};

} // namespace

TEST_P(Interop, ChangesInAFolderSyncedByVdirsyncerArriveInTheBookAndTheReverse)
{
    for (const QString& needed : {QStringLiteral("vdirsyncer")}) {
        if (QStandardPaths::findExecutable(needed).isEmpty()) {
            GTEST_SKIP() << needed.toStdString() << " is not installed (scripts/setup.sh installs it)";
        }
    }
    // missing() returns a reason when this server kind cannot be run here. The test is then
    // skipped instead of failing.
    if (auto why = DavServer::missing(GetParam())) {
        GTEST_SKIP() << why->toStdString();
    }
    DavServer server(GetParam());
    QString error;
    ASSERT_TRUE(server.start(DavFaults(), &error)) << error.toStdString();
    TempDir dir;
    // The book is synced once before vdirsyncer starts, so the server already holds Adams and
    // Baker when the folder is first filled.
    SyncedBook book(dir.file("ZVM97.NAM"));
    book.add("Adams", "Ann", "01");
    book.add("Baker", "Bob", "02");
    ASSERT_FALSE(runSync(book, server).error);

    Vdirsyncer other(QString::fromStdString(dir.path()) + QStringLiteral("/vdir"), server);
    // discover runs before the first sync so that vdirsyncer knows the pair's collection.
    ASSERT_EQ(other.run(QStringLiteral("discover")), QString());
    ASSERT_EQ(other.run(QStringLiteral("sync")), QString());
    const QString ann = other.fileOf(QStringLiteral("Adams"));
    ASSERT_FALSE(ann.isEmpty()) << "the book's contacts reached the folder";
    ASSERT_FALSE(other.fileOf(QStringLiteral("Baker")).isEmpty());

    // Changed in the folder: one card edited, one added, one removed.
    // Servers write a card's parameters each their own way ("TYPE=home,voice",
    // "TYPE=home;TYPE=voice"): the number is edited on whatever line holds it.
    const QString annCard = QString::fromUtf8(Vdirsyncer::read(ann));
    QString editedCard = annCard;
    // Matches only a TEL line whose value ends in exactly "01". Group 2 keeps an optional CR, so
    // "TEL;TYPE=home,voice:01\r" becomes "TEL;TYPE=home,voice:01 from the folder\r". The ASSERT_NE
    // below proves that some line matched.
    editedCard.replace(QRegularExpression(QStringLiteral("^(TEL[^:\\r\\n]*:01)(\\r?)$"),
                                          QRegularExpression::MultilineOption),
                       QStringLiteral("\\1 from the folder\\2"));
    ASSERT_NE(editedCard, annCard) << annCard.toStdString();
    Vdirsyncer::write(ann, editedCard.toUtf8());
    Vdirsyncer::write(other.folder() + QStringLiteral("/carl.vcf"),
                      phoneCard(QStringLiteral("Clark"), QStringLiteral("Carl"), QStringLiteral("03")));
    // Looked up again by name because vdirsyncer chose the file name. Removing the file is how the
    // folder deletes Baker.
    QFile::remove(other.fileOf(QStringLiteral("Baker")));
    ASSERT_EQ(other.run(QStringLiteral("sync")), QString());
    // Reads the server directly, which shows vdirsyncer sent the folder's changes before the book
    // syncs.
    EXPECT_EQ(OtherClient(server.addressBook(), server.user(), server.password()).names(),
              (std::vector<std::string>{"Adams Ann", "Clark Carl"}))
        << "vdirsyncer sent the folder's changes";
    const carddav::SyncResult fromFolder = runSync(book, server);
    ASSERT_FALSE(fromFolder.error) << fromFolder.error->describe().toStdString();
    EXPECT_EQ(book.names(), (std::vector<std::string>{"Adams Ann", "Clark Carl"}));
    EXPECT_EQ(book.contact("Adams")[Field::Phone1], "01 from the folder");
    // received is 2 (Adams edited, Clark added) and deletedHere is 1 (Baker, removed in the
    // folder).
    EXPECT_EQ(fromFolder.summary.received, 2u);
    EXPECT_EQ(fromFolder.summary.deletedHere, 1u);

    // Changed in the book: it reaches the folder.
    book.edit("Clark", Field::Email, "carl@example.org");
    book.add("Dupont", "Dora", "04");
    ASSERT_FALSE(runSync(book, server).error);
    ASSERT_EQ(other.run(QStringLiteral("sync")), QString());
    const QByteArray carl = Vdirsyncer::read(other.fileOf(QStringLiteral("Clark")));
    EXPECT_TRUE(carl.contains("carl@example.org")) << carl.toStdString();
    EXPECT_TRUE(carl.contains("NICKNAME:Carly")) << "what the book cannot hold stays";
    EXPECT_FALSE(other.fileOf(QStringLiteral("Dupont")).isEmpty());
}

// Each server kind gets its own test, with a name taken from DavServer::name.
INSTANTIATE_TEST_SUITE_P(Servers, Interop, ::testing::Values(Kind::Radicale, Kind::Xandikos, Kind::Cyrus),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return DavServer::name(info.param);
                         });
