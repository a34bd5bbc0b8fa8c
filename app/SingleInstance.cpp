#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace app {

namespace {

// The first word of a start's message, and the running copy's answer once
// it has the files.
constexpr quint32 kMagic = 0x5A564D31; // "ZVM1"
constexpr char kTaken = 'K';
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// Whether the program at the other end of `socket` runs for this user: in
// the shared temporary folder another user could have taken the name.
bool sameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString& bookFolder, const QString& runtimeFolder)
{
    // Every name of the folder (through a link, with "..") leads to one copy.
    QString folder = QFileInfo(bookFolder).canonicalFilePath();
    if (folder.isEmpty()) {
        folder = QDir::cleanPath(QDir(bookFolder).absolutePath());
    }
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(32));
    if (QDir::isAbsolutePath(runtimeFolder)) {
        const QString path = QDir(runtimeFolder).filePath(QStringLiteral("zvm97-") + key);
        if (QFile::encodeName(path).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
            return path;
        }
    }
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zvm97-%1-%2").arg(::getuid()).arg(key));
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& files)
{
    // Starts at the same moment (a file manager opening several files, one
    // program each) look and listen one at a time. Should the lock not be
    // had, the start goes on without it: at worst two copies run, as before.
    QLockFile turn(m_serverName + QStringLiteral(".lock"));
    turn.tryLock(m_answerTimeout);
    bool running = false;
    if (forward(files, running)) {
        return Outcome::Forwarded;
    }
    if (running) {
        return Outcome::NoAnswer;
    }
    return listen() ? Outcome::Listening : Outcome::Failed;
}

bool SingleInstance::forward(const QStringList& files, bool& running)
{
    running = false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(m_answerTimeout) || !sameUser(socket)) {
        return false;
    }
    running = true;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << files;
    socket.write(message);
    // Waits in an event loop of its own, so that a copy listening on this
    // same thread (in the tests) can answer.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(m_answerTimeout);
    if (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState) {
        loop.exec();
    }
    char answer = 0;
    if (socket.getChar(&answer) && answer == kTaken) {
        return true;
    }
    // Hung up without taking them: that copy was ending.
    running = socket.state() == QLocalSocket::ConnectedState;
    return false;
}

void SingleInstance::close()
{
    if (m_server) {
        m_server->close();
    }
}

bool SingleInstance::listen()
{
    // Nobody answered at the name: what is there was left by a copy that ended.
    QLocalServer::removeServer(m_serverName);
    // No socket options: those make Qt put its socket in place by renaming
    // it over whatever is at the name, a running copy's socket included. The
    // runtime folder is the user's alone; in the temporary folder the socket
    // is as the umask leaves it, and each end checks the other's user.
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(m_serverName)) {
        m_error = server->errorString();
        return false;
    }
    m_server = server.release();
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!sameUser(*socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        }
    });
    return true;
}

void SingleInstance::receive(QLocalSocket* socket)
{
    QStringList files;
    {
        QDataStream in(socket);
        in.setVersion(kStreamVersion);
        in.startTransaction();
        quint32 magic = 0;
        in >> magic;
        if (magic == kMagic) {
            in >> files;
        }
        if (!in.commitTransaction()) {
            return; // the rest is on its way
        }
        if (magic != kMagic) {
            socket->abort();
            return;
        }
    }
    socket->putChar(kTaken);
    socket->disconnectFromServer();
    emit filesReceived(files);
}

} // namespace app
