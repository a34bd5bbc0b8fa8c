/*
 * Runs a CardDAV server program from the system as a child process for a test, with dav-proxy.py
 * in front of it unless the server is reached directly. The constructor picks the loopback ports
 * and the temporary storage folder once, so every start() serves at the same address. useTls(),
 * preload() and addAddressBook() only prepare files in that folder, so they must come before
 * start(), which reads them. start() stops whatever runs, writes the chosen server's
 * configuration, starts it and waits for its ports, makes Cyrus's mailbox over IMAP, then starts
 * the proxy; stop() ends the proxy and then the server.
 */
#include "DavServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Where dav-proxy.py is: beside this file in the sources.
QString proxyScript()
{
    // TEST_SUPPORT_DIR has to expand to a string literal, since it is joined to the file name at
    // compile time.
    return QStringLiteral(TEST_SUPPORT_DIR "/dav-proxy.py");
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A write shorter than the text counts as a failure, just as a file that cannot be opened
    // does.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Gives `why` to the caller, when it asked for a reason, and says the step failed.
bool failWith(QString* error, const QString& why)
{
    // `error` may be null, for callers that only want to know whether the step worked.
    if (error) {
        *error = why;
    }
    return false;
}

// Runs a tool to its end with `input` on its standard input; false, with
// what the tool said, when it fails.
bool runTool(const QString& program, const QStringList& arguments, QString* error,
             const QByteArray& input = {})
{
    QProcess process;
    // Merging the two channels puts both the tool's output and its complaints into the message
    // given back.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    // Closing the channel gives the tool the end of its input, so a tool reading a password from
    // standard input does not wait for more.
    process.closeWriteChannel();
    // A timeout, a program that never started and a non-zero exit code all fail the same way.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return failWith(error, program + QStringLiteral(": ") + QString::fromUtf8(process.readAll()));
    }
    return true;
}

// Where Debian puts Cyrus's programs, and the user its services run as.
const QString kCyrusPrograms = QStringLiteral("/usr/lib/cyrus/bin/");
// The same name is looked up as a system user, written into imapd.conf and given the storage
// folder by chown.
constexpr const char* kCyrusUser = "cyrus";

// Asks the process to stop, as a service manager would, then makes sure.
void stopProcess(std::unique_ptr<QProcess>& process)
{
    // A null pointer is left alone, so stop() may run when nothing was started, or twice.
    if (process) {
        // terminate() sends SIGTERM; kill() follows only when the process has not ended within
        // five seconds.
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
    // Listening on port 0 lets the system pick a free port; the probe closes when it leaves scope
    // and frees the port for the server. When listening fails, serverPort() gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForPort(int port, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Each round makes a new socket and tries for up to 200 ms, then sleeps 50 ms, so the wait can
    // run one round past `milliseconds`.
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

const char* DavServer::name(Kind kind)
{
    switch (kind) {
    case Kind::Radicale:
        return "Radicale";
    case Kind::Xandikos:
        return "Xandikos";
    case Kind::Cyrus:
        return "Cyrus";
    }
    // Reached only by a value outside the three kinds.
    return "";
}

std::optional<QString> DavServer::missing(Kind kind)
{
    // Checks come in this order: the two Cyrus programs, saslpasswd2, the cyrus user, then whether
    // this process may act as root or as that user; the first one missing is the reason given.
    if (kind == Kind::Cyrus) {
        for (const QString& needed : {QStringLiteral("master"), QStringLiteral("httpd")}) {
            if (!QFileInfo(kCyrusPrograms + needed).isExecutable()) {
                return kCyrusPrograms + needed +
                       QStringLiteral(
                           " is not installed (scripts/setup.sh installs cyrus-imapd and cyrus-caldav)");
            }
        }
        if (QStandardPaths::findExecutable(QStringLiteral("saslpasswd2")).isEmpty()) {
            return QStringLiteral("saslpasswd2 is not installed (scripts/setup.sh installs sasl2-bin)");
        }
        const passwd* cyrus = getpwnam(kCyrusUser);
        if (!cyrus) {
            return QStringLiteral("there is no \"cyrus\" user (the cyrus-imapd package makes it)");
        }
        if (geteuid() != 0 && geteuid() != cyrus->pw_uid) {
            return QStringLiteral(
                "Cyrus's services run as the \"cyrus\" user: only root or that user starts them");
        }
        return std::nullopt;
    }
    const QString program = kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos");
    // python3 runs the proxy, and it is asked for even when Radicale would be reached directly.
    for (const QString& needed : {program, QStringLiteral("python3")}) {
        if (QStandardPaths::findExecutable(needed).isEmpty()) {
            return needed + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
        }
    }
    return std::nullopt;
}

// Cyrus's storage folder is in /tmp whatever TMPDIR says: the cyrus user must
// reach it, which a private temporary folder would keep it from, and the
// paths of its sockets must stay short.
DavServer::DavServer(Kind kind, bool direct)
    : m_kind(kind), m_dir(kind == Kind::Cyrus ? QStringLiteral("/tmp/davserver-cyrus-XXXXXX")
                                              : QDir::tempPath() + QStringLiteral("/davserver-XXXXXX")),
      m_direct(direct && kind != Kind::Xandikos)
{
    // The ports are picked once here and kept, which is what lets a later start() serve at the
    // same address. Xandikos never gets m_direct, because only the proxy checks its user.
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
    // Any other server, or a proxied Radicale, gives false without setting `error`.
    if (!m_direct || m_kind != Kind::Radicale) {
        return false;
    }
    // Makes a self-signed certificate and an unencrypted key in the storage folder, valid for two
    // days; the IP subjectAltName lets a client that checks the host accept 127.0.0.1.
    if (!runTool(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  m_dir.path() + QStringLiteral("/key.pem"), QStringLiteral("-out"), certificate(),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=IP:127.0.0.1")},
                 error)) {
        return false;
    }
    // startRadicale() reads this to add the ssl lines to its configuration, so useTls() only takes
    // effect when called before start().
    m_tls = true;
    return true;
}

QUrl DavServer::addressBook() const
{
    switch (m_kind) {
    case Kind::Radicale:
        // An absolute path given to resolved() replaces the root's path and keeps its scheme, host
        // and port.
        return root().resolved(QUrl(QStringLiteral("/anne/contacts/")));
    case Kind::Xandikos:
        return root().resolved(QUrl(QStringLiteral("/user/contacts/addressbook/")));
    case Kind::Cyrus:
        // The address book Cyrus makes for a user on the first request.
        return root().resolved(QUrl(QStringLiteral("/dav/addressbooks/user/anne/Default/")));
    }
    return {};
}

QUrl DavServer::directAddressBook() const
{
    // Only the port changes, the scheme stays root()'s: with front port 5000 and server port 5001
    // the address book path is kept and the port becomes 5001. When reached directly both ports
    // are the same, so this equals addressBook().
    QUrl url = addressBook();
    url.setPort(m_serverPort);
    return url;
}

bool DavServer::preload(const std::vector<QByteArray>& cards)
{
    // Radicale keeps each collection as a folder under collection-root/<user>/, one file per card.
    const QString book = m_dir.path() + QStringLiteral("/collections/collection-root/anne/contacts");
    if (m_kind != Kind::Radicale || !QDir().mkpath(book)) {
        return false;
    }
    // Files are named by their index: preloaded-0.vcf, preloaded-1.vcf, and so on. An empty list
    // still makes the folder and gives true.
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
    // The .Radicale.props file marks the folder as an address book and carries its display name;
    // mkpath() also succeeds when the folder is already there.
    if (m_kind != Kind::Radicale || !QDir().mkpath(book) ||
        !writeText(
            book + QStringLiteral("/.Radicale.props"),
            QStringLiteral(R"({"D:displayname": "%1", "tag": "VADDRESSBOOK"})").arg(displayName).toUtf8())) {
        return std::nullopt;
    }
    // A name of work gives <root>/anne/work/.
    return root().resolved(QUrl(QStringLiteral("/anne/") + name + QLatin1Char('/')));
}

bool DavServer::start(const DavFaults& faults, QString* error)
{
    // Stopping first makes a second start() a restart. The proxy starts only when the server came
    // up and the server is not reached directly.
    stop();
    return startServer(error) && (m_direct || startProxy(faults, error));
}

bool DavServer::startServer(QString* error)
{
    // A new QProcess on each start; the log is opened in append mode, so it keeps earlier starts
    // and the error message carries all of it.
    m_server = std::make_unique<QProcess>();
    const QString dir = m_dir.path();
    // What the server says goes to a log beside its storage, told when it does not start.
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(dir + QStringLiteral("/server.log"), QIODevice::Append);
    switch (m_kind) {
    case Kind::Radicale:
        if (!startRadicale(error)) {
            return false;
        }
        break;
    case Kind::Xandikos:
        m_server->start(QStringLiteral("xandikos"),
                        {QStringLiteral("-d"), dir + QStringLiteral("/data"), QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_serverPort),
                         QStringLiteral("--defaults")});
        break;
    case Kind::Cyrus:
        if (!startCyrus(error)) {
            return false;
        }
        break;
    }
    // Cyrus must also answer on its IMAP port, since makeCyrusUser() connects there next.
    if (!m_server->waitForStarted(10000) || !waitForPort(m_serverPort, 20000) ||
        (m_kind == Kind::Cyrus && !waitForPort(m_imapPort, 20000))) {
        if (error) {
            // The log is read as it stands after the wait, which is what the server managed to say
            // before failing.
            QFile log(dir + QStringLiteral("/server.log"));
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("%1 did not start on port %2: %3")
                         .arg(QLatin1String(name(m_kind)))
                         .arg(m_serverPort)
                         .arg(QString::fromUtf8(log.readAll()));
        }
        return false;
    }
    // For Cyrus the start only succeeds once the user's mailbox exists.
    return m_kind != Kind::Cyrus || makeCyrusUser(error);
}

bool DavServer::startRadicale(QString* error)
{
    const QString dir = m_dir.path();
    const QString book = dir + QStringLiteral("/collections/collection-root/anne/contacts");
    // The users file holds one user:password line, stored as it is to match htpasswd_encryption =
    // plain.
    if (!QDir().mkpath(book) ||
        !writeText(book + QStringLiteral("/.Radicale.props"),
                   R"({"D:displayname": "Contacts", "tag": "VADDRESSBOOK"})") ||
        !writeText(dir + QStringLiteral("/users"),
                   (user() + QLatin1Char(':') + password()).toUtf8() + "\n")) {
        return failWith(error, QStringLiteral("cannot prepare the storage folder"));
    }
    // QString::arg() fills the lowest remaining marker first: the port becomes %1, the folder %2
    // and the ssl block or nothing %3. The ssl block has its own %1 filled before it goes in, so
    // no marker is left over.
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
            .arg(m_tls ? QStringLiteral("ssl = True\ncertificate = %1/cert.pem\nkey = %1/key.pem\n").arg(dir)
                       : QString())
            .toUtf8();
    writeText(dir + QStringLiteral("/config"), config);
    m_server->start(QStringLiteral("radicale"),
                    {QStringLiteral("--config"), dir + QStringLiteral("/config")});
    return true;
}

// Cyrus keeps everything under the storage folder: its databases, the
// mailboxes that hold the cards, and the users' passwords (a SASL database).
// Its master process starts the HTTP service (CardDAV) and the IMAP service
// (through which the user's mailbox is made) on loopback ports.
bool DavServer::startCyrus(QString* error)
{
    const QString dir = m_dir.path();
    // The IMAP port is picked on the first start only and kept for later starts.
    if (!m_imapPort) {
        m_imapPort = freeLoopbackPort();
    }
    // Each folder is one that imapd.conf below points to; Cyrus does not make them itself here.
    for (const char* sub : {"config", "spool", "sieve", "run/proc", "run/lock", "run/socket"}) {
        if (!QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(sub))) {
            return failWith(error, QStringLiteral("cannot prepare the storage folder"));
        }
    }
    // The two-argument arg() puts the folder in every %1 and the user name in every %2.
    const QString settings = QStringLiteral("configdirectory: %1/config\n"
                                            "proc_path: %1/run/proc\n"
                                            "mboxname_lockpath: %1/run/lock\n"
                                            "lmtpsocket: %1/run/socket/lmtp\n"
                                            "idlesocket: %1/run/socket/idle\n"
                                            "notifysocket: %1/run/socket/notify\n"
                                            "defaultpartition: default\n"
                                            "partition-default: %1/spool\n"
                                            "sievedir: %1/sieve\n"
                                            "cyrus_user: %2\n"
                                            "servername: localhost\n"
                                            "admins: admin\n"
                                            "unixhierarchysep: yes\n"
                                            "allowplaintext: yes\n"
                                            "httpmodules: carddav\n"
                                            "sasl_pwcheck_method: auxprop\n"
                                            "sasl_auxprop_plugin: sasldb\n"
                                            "sasl_sasldb_path: %1/sasldb2\n"
                                            "sasl_mech_list: PLAIN\n"
                                            "syslog_prefix: cyrus-test\n")
                                 .arg(dir, QLatin1String(kCyrusUser));
    // The folder of programs fills %1 and the storage folder %2, then the HTTP port %3 and the
    // IMAP port %4.
    const QString programs =
        QStringLiteral("START {\n"
                       "  recover cmd=\"%1ctl_cyrusdb -r -C %2/imapd.conf\"\n"
                       "}\n"
                       "SERVICES {\n"
                       "  http cmd=\"%1httpd -C %2/imapd.conf\" listen=\"127.0.0.1:%3\" prefork=1\n"
                       "  imap cmd=\"%1imapd -C %2/imapd.conf\" listen=\"127.0.0.1:%4\" prefork=0\n"
                       "}\n"
                       "EVENTS {\n"
                       "}\n")
            .arg(kCyrusPrograms, dir)
            .arg(m_serverPort)
            .arg(m_imapPort);
    if (!writeText(dir + QStringLiteral("/imapd.conf"), settings.toUtf8()) ||
        !writeText(dir + QStringLiteral("/cyrus.conf"), programs.toUtf8())) {
        return failWith(error, QStringLiteral("cannot write Cyrus's configuration"));
    }
    // The user who owns the address book, and the administrator who makes its mailbox.
    for (const QString& name : {user(), QStringLiteral("admin")}) {
        // The password goes in on standard input; the user and admin get the same password in the
        // storage folder's SASL database, under the localhost realm.
        if (!runTool(QStringLiteral("saslpasswd2"),
                     {QStringLiteral("-p"), QStringLiteral("-c"), QStringLiteral("-f"),
                      dir + QStringLiteral("/sasldb2"), QStringLiteral("-u"), QStringLiteral("localhost"),
                      name},
                     error, password().toUtf8())) {
            return false;
        }
    }
    // Started by root, the services become the cyrus user, who must own all of it.
    if (geteuid() == 0 &&
        !runTool(QStringLiteral("chown"),
                 {QStringLiteral("-R"), QLatin1String(kCyrusUser) + QStringLiteral(":"), dir}, error)) {
        return false;
    }
    // The pid file is kept in the storage folder too, so nothing outside it is written.
    m_server->start(kCyrusPrograms + QStringLiteral("master"),
                    {QStringLiteral("-D"), QStringLiteral("-C"), dir + QStringLiteral("/imapd.conf"),
                     QStringLiteral("-M"), dir + QStringLiteral("/cyrus.conf"), QStringLiteral("-p"),
                     dir + QStringLiteral("/run/master.pid")});
    return true;
}

// The user's mailbox, made by the administrator over IMAP; CardDAV then makes
// the user's address book in it on the first request. A mailbox made by an
// earlier start is there already.
bool DavServer::makeCyrusUser(QString* error)
{
    QTcpSocket imap;
    imap.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_imapPort));
    QByteArray said;
    // Reads until a line starting with `tag` (the greeting when empty) has come.
    const auto answer = [&](const QByteArray& tag) -> std::optional<QByteArray> {
        // Data is gathered until some line starts with the awaited prefix; the buffer is then
        // emptied for the next command. Twenty seconds without new data gives nullopt.
        while (imap.waitForReadyRead(20000)) {
            said += imap.readAll();
            for (const QByteArray& line : said.split('\n')) {
                // An empty tag waits for the server's greeting, which starts with "* OK".
                if (line.startsWith(tag.isEmpty() ? QByteArray("* OK") : tag + ' ')) {
                    said.clear();
                    return line.trimmed();
                }
            }
        }
        return std::nullopt;
    };
    const auto quoted = [](const QString& text) {
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslash just put before a quote. For example, a"b becomes "a\"b".
        return '"' + text.toUtf8().replace('\\', "\\\\").replace('"', "\\\"") + '"';
    };
    std::optional<QByteArray> line;
    // Commands are tagged a, b and c in turn, so that each reply can be told apart from the
    // server's untagged lines.
    if (imap.waitForConnected(20000) && answer({})) {
        imap.write("a LOGIN admin " + quoted(password()) + "\r\n");
        line = answer("a");
        if (line && line->startsWith("a OK")) {
            // With unixhierarchysep on, the user's mailbox is named user/<user>.
            imap.write("b CREATE " + quoted(QStringLiteral("user/") + user()) + "\r\n");
            line = answer("b");
            // A mailbox left by an earlier start in the same storage folder is taken as made.
            if (line && (line->startsWith("b OK") || line->contains("already exists"))) {
                imap.write("c LOGOUT\r\n");
                imap.waitForBytesWritten(5000);
                return true;
            }
        }
    }
    // The message gives the last tagged reply, or the socket's error when no reply came.
    return failWith(error, QStringLiteral("Cyrus did not make the user's mailbox: ") +
                               (line ? QString::fromUtf8(*line) : imap.errorString()));
}

bool DavServer::startProxy(const DavFaults& faults, QString* error)
{
    m_proxy = std::make_unique<QProcess>();
    // The proxy's messages go to the test's own error output instead of a log.
    m_proxy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {proxyScript(),
                             QStringLiteral("--listen"),
                             QString::number(m_frontPort),
                             QStringLiteral("--backend"),
                             QString::number(m_serverPort),
                             QStringLiteral("--sync-report"),
                             faults.syncReport};
    // Only Xandikos gets the user and password on the proxy, which then checks them itself.
    if (m_kind == Kind::Xandikos) {
        arguments << QStringLiteral("--user") << user() + QLatin1Char(':') + password();
    }
    // A fault count of zero means off, and that flag is left out.
    if (faults.failPut) {
        arguments << QStringLiteral("--fail-put") << QString::number(faults.failPut);
    }
    if (faults.dropPut) {
        arguments << QStringLiteral("--drop-put") << QString::number(faults.dropPut);
    }
    m_proxy->start(QStringLiteral("python3"), arguments);
    // Only the process start and the front port are awaited; the server was already found
    // listening by startServer().
    if (!m_proxy->waitForStarted(10000) || !waitForPort(m_frontPort, 20000)) {
        return failWith(error, QStringLiteral("the proxy did not start on port %1").arg(m_frontPort));
    }
    return true;
}

void DavServer::stop()
{
    // The proxy goes first, then the server; each is waited for before the next step.
    stopProcess(m_proxy);
    stopProcess(m_server);
}
