#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace app {

// One running copy of the address book per book: a start on a book that a
// copy of the same user already has open hands that copy its files and
// ends, so that one program writes the book and the user finds the window
// already open, as with other desktop address books.
//
// The copies of one book meet at a local socket named after the book's
// folder (serverNameFor). The first start listens there and tells of each
// later start (filesReceived); a later start finds it and hands it the
// files. Starts at the same moment take turns through a lock file beside
// the socket, so only one of them listens.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Forwarded, // a running copy took the files: this start ends here
        Listening, // none runs: this copy is the book's own and listens
        NoAnswer,  // a copy runs but did not take the files in time (nor end)
        Failed,    // none runs, and this copy cannot listen: see errorString()
    };

    // `serverName` is where the copies of one book meet (serverNameFor).
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The meeting place of the copies on the book of `bookFolder`, whatever
    // name it is given by: a socket in the user's own `runtimeFolder`
    // (XDG_RUNTIME_DIR) when there is one and the path fits a socket's name,
    // else in the temporary folder under a name that also holds the user's id.
    static QString serverNameFor(const QString& bookFolder, const QString& runtimeFolder);

    // Hands `files` (absolute paths; none to just bring the window forward)
    // to the copy running on the book, or, when none runs, listens in its
    // place. A socket left by a copy that ended without closing it (a crash)
    // is removed first.
    Outcome claim(const QStringList& files);
    // Stops listening, as the program ends: the starts from then on are the
    // book's own copy.
    void close();
    // Why listening failed.
    QString errorString() const { return m_error; }

    // How long a later start waits for the running copy to take its files, in ms.
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

signals:
    // A later start handed over `files` (perhaps none): the window is to come
    // forward and offer them.
    void filesReceived(const QStringList& files);

private:
    // True once the running copy confirmed it has the files; false when none
    // runs or it hung up (`running` false) or it did not answer (`running` true).
    bool forward(const QStringList& files, bool& running);
    bool listen();
    void receive(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
    QString m_error;
    int m_answerTimeout = 10000;
};

} // namespace app
