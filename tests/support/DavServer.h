#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// How a test server misbehaves, through its proxy.
struct DavFaults {
    QString syncReport = QStringLiteral("pass"); // "refuse" or "ignore" the sync-collection report
    int failPut = 0;                             // the Nth PUT from the start is answered 500
    int dropPut = 0; // from the Nth PUT on, connections are dropped without an answer
    bool any() const { return syncReport != QLatin1String("pass") || failPut || dropPut; }
};

// A CardDAV server from Debian, started for a test on 127.0.0.1 with a free
// port, a storage folder of its own and one user with a password, and
// stopped when dropped. Radicale and Cyrus check the user themselves;
// Xandikos has no authentication of its own and is put behind the loopback
// proxy (dav-proxy.py) that checks it, as a deployment puts it behind a web
// server. Cyrus is the IMAP server's CardDAV service: its services run as
// the "cyrus" user, so it is started only by root (or by that user).
// The proxy stands in front of either, so that it can misbehave on request
// and the address stays the same from one start to the next; a benchmark may
// reach Radicale directly.
class DavServer {
public:
    enum class Kind { Radicale, Xandikos, Cyrus };
    static const char* name(Kind kind);
    // The program a kind needs, when it is not installed (the reason to skip).
    static std::optional<QString> missing(Kind kind);

    // `direct`: Radicale or Cyrus without the proxy (no faults can be asked for).
    explicit DavServer(Kind kind, bool direct = false);
    ~DavServer();
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    // Serves HTTPS with a self-signed certificate for 127.0.0.1, made now
    // (Radicale reached directly only); false when it could not be made.
    bool useTls(QString* error = nullptr);
    // The certificate's file, PEM.
    QString certificate() const { return m_dir.path() + QStringLiteral("/cert.pem"); }

    // Puts cards straight into Radicale's storage folder, before start(), as
    // if they had been sent earlier (a large address book in no time).
    bool preload(const std::vector<QByteArray>& cards);
    // Makes another address book of the user in Radicale's storage folder,
    // `name` in the user's home, before start(); its address.
    std::optional<QUrl> addAddressBook(const QString& name, const QString& displayName);

    // Starts the server, with its address book, and the proxy when needed;
    // false with `error` set when it did not come up.
    bool start(const DavFaults& faults = DavFaults(), QString* error = nullptr);
    // Stops the proxy and the server (SIGTERM, as a service manager stops
    // it); start() again serves the same address book at the same address.
    void stop();

    QString user() const { return QStringLiteral("anne"); }
    QString password() const { return QStringLiteral("s3cret pass"); }
    // The server's root, and the user's address book, as clients reach them.
    QUrl root() const;
    QUrl addressBook() const;
    // The address book straight at the server, past any proxy (for another client).
    QUrl directAddressBook() const;
    QString storage() const { return m_dir.path(); }

private:
    bool startServer(QString* error);
    bool startRadicale(QString* error);
    bool startCyrus(QString* error);
    bool makeCyrusUser(QString* error);
    bool startProxy(const DavFaults& faults, QString* error);
    Kind m_kind;
    QTemporaryDir m_dir;
    int m_serverPort = 0;
    int m_frontPort = 0;
    int m_imapPort = 0; // Cyrus's IMAP service, through which its user is made
    bool m_direct = false;
    bool m_tls = false;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_proxy;
};

// A free TCP port on 127.0.0.1.
int freeLoopbackPort();
// Waits until something accepts connections on 127.0.0.1:port.
bool waitForPort(int port, int milliseconds);
