#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;

// A Hayes modem on the far side of a pseudo-terminal: whatever is written to
// devicePath() arrives here byte for byte and is answered from the test's
// script. Like a real modem it echoes commands until it is told E0.
class FakeModem : public QObject {
    Q_OBJECT
public:
    FakeModem();
    ~FakeModem() override;

    QString devicePath() const { return m_path; }
    // Every byte written to the modem so far.
    const QByteArray& received() const { return m_received; }

    // The answer to commands beginning with `prefix` ("ATDT"): a result word
    // ("BUSY"), sent as "\r\nBUSY\r\n"; std::nullopt for silence. The latest
    // matching rule wins; a command without one is answered "OK".
    void answer(const QByteArray& prefix, std::optional<QByteArray> result);
    // Text the modem sends of its own accord.
    void say(const QByteArray& text);
    // How many bytes the modem has said that the line has not read yet.
    int unread() const;
    // The modem goes away, as an unplugged one does: the terminal hangs up.
    void unplug();

private:
    void readable();
    void command(const QByteArray& text);

    int m_master = -1;
    int m_slave = -1; // kept open so that the terminal never hangs up
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
    QByteArray m_pending;
    bool m_echo = true;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_answers;
};
