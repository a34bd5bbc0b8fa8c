// One copy of the address book per book: a later start on the same book
// finds the copy running and hands it its files; another book's start does
// not; a socket left by a copy that crashed does not stop the next start.
// The copies are objects of this one test program, meeting through real
// local sockets in a folder of the test's own.
#include "TempDir.h"

#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using app::SingleInstance;

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    TempDir runtime; // the user's runtime folder
    TempDir books;

    SingleInstanceTest()
    {
        std::filesystem::create_directories(books.file("book"));
        std::filesystem::create_directories(books.file("other book"));
    }
    // Where the copies on the book of `folder` meet.
    QString serverFor(const std::string& folder) const
    {
        return SingleInstance::serverNameFor(qs(books.file(folder)), qs(runtime.path()));
    }
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheCopyRunningOnTheSameBook)
{
    SingleInstance running(serverFor("book"));
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    ASSERT_EQ(running.claim({}), SingleInstance::Outcome::Listening);

    const QStringList handed[] = {
        {},
        {QStringLiteral("/home/anne/Downloads/anne martin.vcf")},
        {QStringLiteral("/home/anne/Téléchargements/Éric Müller 名刺.vcf"), QStringLiteral("/tmp/b.VCARD")},
    };
    for (const QStringList& files : handed) {
        SCOPED_TRACE(files.join(QLatin1Char(',')).toStdString());
        received.clear();
        SingleInstance later(serverFor("book"));
        EXPECT_EQ(later.claim(files), SingleInstance::Outcome::Forwarded);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0][0].toStringList(), files);
    }
}

TEST_F(SingleInstanceTest, EveryNameOfTheBooksFolderLeadsToTheSameCopy)
{
    std::filesystem::create_directory_symlink(books.file("book"), books.file("link"));
    const QString name = serverFor("book");
    EXPECT_EQ(serverFor("link"), name);
    EXPECT_EQ(serverFor("other book/../book/"), name);
    EXPECT_NE(serverFor("other book"), name);
    EXPECT_TRUE(name.startsWith(qs(runtime.path()) + QLatin1Char('/')));
}

TEST_F(SingleInstanceTest, AnotherBooksStartIsACopyOfItsOwn)
{
    SingleInstance running(serverFor("book"));
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    ASSERT_EQ(running.claim({}), SingleInstance::Outcome::Listening);

    SingleInstance other(serverFor("other book"));
    QSignalSpy otherReceived(&other, &SingleInstance::filesReceived);
    EXPECT_EQ(other.claim({QStringLiteral("/tmp/a.vcf")}), SingleInstance::Outcome::Listening);
    EXPECT_TRUE(received.isEmpty());

    // Each now answers the starts on its own book.
    SingleInstance later(serverFor("other book"));
    EXPECT_EQ(later.claim({QStringLiteral("/tmp/b.vcf")}), SingleInstance::Outcome::Forwarded);
    EXPECT_TRUE(received.isEmpty());
    ASSERT_EQ(otherReceived.size(), 1);
    EXPECT_EQ(otherReceived[0][0].toStringList(), QStringList{QStringLiteral("/tmp/b.vcf")});
}

TEST_F(SingleInstanceTest, ASocketLeftByACopyThatCrashedDoesNotStopTheNextStart)
{
    const QString name = serverFor("book");
    {
        // What a crashed copy leaves: the socket's file, nobody listening.
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(left, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(left, 1), 0);
        ::close(left);
    }
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance next(name);
    QSignalSpy received(&next, &SingleInstance::filesReceived);
    EXPECT_EQ(next.claim({QStringLiteral("/tmp/a.vcf")}), SingleInstance::Outcome::Listening);

    SingleInstance later(name);
    EXPECT_EQ(later.claim({QStringLiteral("/tmp/b.vcf")}), SingleInstance::Outcome::Forwarded);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toStringList(), QStringList{QStringLiteral("/tmp/b.vcf")});
}

TEST_F(SingleInstanceTest, ACopyThatTakesNoFilesIsToldApartAndLeftRunning)
{
    // Something listens at the book's name but never answers.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(serverFor("book")));

    SingleInstance later(serverFor("book"));
    later.setAnswerTimeout(200);
    EXPECT_EQ(later.claim({QStringLiteral("/tmp/a.vcf")}), SingleInstance::Outcome::NoAnswer);
    EXPECT_TRUE(silent.isListening());
    EXPECT_TRUE(QFile::exists(serverFor("book")));
}

TEST_F(SingleInstanceTest, ACopyEndingAsALaterStartComesLeavesTheBookToIt)
{
    // It hangs up on the start and stops listening, as a copy does once its
    // message loop has ended.
    QLocalServer ending;
    QObject::connect(&ending, &QLocalServer::newConnection, &ending, [&ending] {
        while (QLocalSocket* socket = ending.nextPendingConnection()) {
            socket->abort();
        }
        ending.close();
    });
    ASSERT_TRUE(ending.listen(serverFor("book")));

    SingleInstance later(serverFor("book"));
    QSignalSpy received(&later, &SingleInstance::filesReceived);
    EXPECT_EQ(later.claim({QStringLiteral("/tmp/a.vcf")}), SingleInstance::Outcome::Listening);
    SingleInstance next(serverFor("book"));
    EXPECT_EQ(next.claim({QStringLiteral("/tmp/b.vcf")}), SingleInstance::Outcome::Forwarded);
    ASSERT_EQ(received.size(), 1);

    // Closed as the program ends, it is no longer found.
    later.close();
    SingleInstance after(serverFor("book"));
    EXPECT_EQ(after.claim({}), SingleInstance::Outcome::Listening);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, WithoutAUsableRuntimeFolderTheCopiesMeetInTheTemporaryFolder)
{
    const QString inTemp = QDir::tempPath() + QStringLiteral("/zvm97-%1-").arg(::getuid());
    const QString tooLong = qs(runtime.path()) + QLatin1Char('/') + QString(120, QLatin1Char('r'));
    for (const QString& place : {QString(), QStringLiteral("relative/run"), tooLong}) {
        SCOPED_TRACE(place.toStdString());
        const QString name = SingleInstance::serverNameFor(qs(books.file("book")), place);
        EXPECT_TRUE(name.startsWith(inTemp)) << name.toStdString();
        EXPECT_EQ(name.size(), inTemp.size() + 32);
    }
}
