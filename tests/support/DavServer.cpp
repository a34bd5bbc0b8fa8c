#include "DavServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Where dav-proxy.py is: beside this file in the sources.
QString proxyScript()
{
    return QStringLiteral(TEST_SUPPORT_DIR "/dav-proxy.py");
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Asks the process to stop, as a service manager would, then makes sure.
void stopProcess(std::unique_ptr<QProcess>& process)
{
    if (process) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
        process.reset();
    }
}

} // namespace

int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForPort(int port, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (socket.waitForConnected(200)) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

std::optional<QString> DavServer::missing(Kind kind)
{
    const QString program = kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos");
    for (const QString& needed : {program, QStringLiteral("python3")}) {
        if (QStandardPaths::findExecutable(needed).isEmpty()) {
            return needed + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
        }
    }
    return std::nullopt;
}

DavServer::DavServer(Kind kind, bool direct) : m_kind(kind), m_direct(direct && kind == Kind::Radicale)
{
    m_serverPort = freeLoopbackPort();
    m_frontPort = m_direct ? m_serverPort : freeLoopbackPort();
}

DavServer::~DavServer()
{
    stop();
}

QUrl DavServer::root() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_frontPort));
}

bool DavServer::useTls(QString* error)
{
    if (!m_direct) {
        return false;
    }
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   m_dir.path() + QStringLiteral("/key.pem"), QStringLiteral("-out"), certificate(),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAll());
        }
        return false;
    }
    m_tls = true;
    return true;
}

QUrl DavServer::addressBook() const
{
    return root().resolved(QUrl(m_kind == Kind::Radicale ? QStringLiteral("/anne/contacts/")
                                                         : QStringLiteral("/user/contacts/addressbook/")));
}

QUrl DavServer::directAddressBook() const
{
    QUrl url = addressBook();
    url.setPort(m_serverPort);
    return url;
}

bool DavServer::preload(const std::vector<QByteArray>& cards)
{
    const QString book = m_dir.path() + QStringLiteral("/collections/collection-root/anne/contacts");
    if (m_kind != Kind::Radicale || !QDir().mkpath(book)) {
        return false;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!writeText(book + QStringLiteral("/preloaded-%1.vcf").arg(i), cards[i])) {
            return false;
        }
    }
    return true;
}

std::optional<QUrl> DavServer::addAddressBook(const QString& name, const QString& displayName)
{
    const QString book = m_dir.path() + QStringLiteral("/collections/collection-root/anne/") + name;
    if (m_kind != Kind::Radicale || !QDir().mkpath(book) ||
        !writeText(
            book + QStringLiteral("/.Radicale.props"),
            QStringLiteral(R"({"D:displayname": "%1", "tag": "VADDRESSBOOK"})").arg(displayName).toUtf8())) {
        return std::nullopt;
    }
    return root().resolved(QUrl(QStringLiteral("/anne/") + name + QLatin1Char('/')));
}

bool DavServer::start(const DavFaults& faults, QString* error)
{
    stop();
    return startServer(error) && (m_direct || startProxy(faults, error));
}

bool DavServer::startServer(QString* error)
{
    m_server = std::make_unique<QProcess>();
    const QString dir = m_dir.path();
    // What the server says goes to a log beside its storage, told when it does not start.
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(dir + QStringLiteral("/server.log"), QIODevice::Append);
    if (m_kind == Kind::Radicale) {
        const QString book = dir + QStringLiteral("/collections/collection-root/anne/contacts");
        if (!QDir().mkpath(book) ||
            !writeText(book + QStringLiteral("/.Radicale.props"),
                       R"({"D:displayname": "Contacts", "tag": "VADDRESSBOOK"})") ||
            !writeText(dir + QStringLiteral("/users"),
                       (user() + QLatin1Char(':') + password()).toUtf8() + "\n")) {
            if (error) {
                *error = QStringLiteral("cannot prepare the storage folder");
            }
            return false;
        }
        const QByteArray config =
            QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n%3"
                           "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                           "htpasswd_encryption = plain\ndelay = 0\n"
                           "[storage]\nfilesystem_folder = %2/collections\n"
                           "[rights]\ntype = owner_only\n"
                           "[web]\ntype = none\n"
                           "[logging]\nlevel = error\n")
                .arg(m_serverPort)
                .arg(dir)
                .arg(
                    m_tls
                        ? QStringLiteral("ssl = True\ncertificate = %1/cert.pem\nkey = %1/key.pem\n").arg(dir)
                        : QString())
                .toUtf8();
        writeText(dir + QStringLiteral("/config"), config);
        m_server->start(QStringLiteral("radicale"),
                        {QStringLiteral("--config"), dir + QStringLiteral("/config")});
    } else {
        m_server->start(QStringLiteral("xandikos"),
                        {QStringLiteral("-d"), dir + QStringLiteral("/data"), QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_serverPort),
                         QStringLiteral("--defaults")});
    }
    if (!m_server->waitForStarted(10000) || !waitForPort(m_serverPort, 20000)) {
        if (error) {
            QFile log(dir + QStringLiteral("/server.log"));
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("%1 did not start on port %2: %3")
                         .arg(QLatin1String(name(m_kind)))
                         .arg(m_serverPort)
                         .arg(QString::fromUtf8(log.readAll()));
        }
        return false;
    }
    return true;
}

bool DavServer::startProxy(const DavFaults& faults, QString* error)
{
    m_proxy = std::make_unique<QProcess>();
    m_proxy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {proxyScript(),
                             QStringLiteral("--listen"),
                             QString::number(m_frontPort),
                             QStringLiteral("--backend"),
                             QString::number(m_serverPort),
                             QStringLiteral("--sync-report"),
                             faults.syncReport};
    if (m_kind == Kind::Xandikos) {
        arguments << QStringLiteral("--user") << user() + QLatin1Char(':') + password();
    }
    if (faults.failPut) {
        arguments << QStringLiteral("--fail-put") << QString::number(faults.failPut);
    }
    if (faults.dropPut) {
        arguments << QStringLiteral("--drop-put") << QString::number(faults.dropPut);
    }
    m_proxy->start(QStringLiteral("python3"), arguments);
    if (!m_proxy->waitForStarted(10000) || !waitForPort(m_frontPort, 20000)) {
        if (error) {
            *error = QStringLiteral("the proxy did not start on port %1").arg(m_frontPort);
        }
        return false;
    }
    return true;
}

void DavServer::stop()
{
    stopProcess(m_proxy);
    stopProcess(m_server);
}
