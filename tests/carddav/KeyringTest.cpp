// The password's place: the desktop's keyring through QtKeychain, in a D-Bus
// session of the test's own with GNOME Keyring unlocked by a password on its
// standard input; and the in-memory double the other tests use, held to the
// same behaviour.
#include "MemoryCredentialStore.h"
#include "TempDir.h"
#include "carddav/CredentialStore.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using Outcome = carddav::CredentialResult::Outcome;

namespace {

// Turns the store's callback API into a blocking call. If the callback runs before call() returns,
// as with the in-memory store, the loop is never entered. A quit() issued before exec() would not
// stop a later exec(). After 30 s the timer quits the loop; the test then fails and gets a Failed
// result reading "no answer".
carddav::CredentialResult wait(const std::function<void(carddav::CredentialStore::Done)>& call)
{
    std::optional<carddav::CredentialResult> result;
    QEventLoop loop;
    call([&](const carddav::CredentialResult& r) {
        result = r;
        loop.quit();
    });
    // The loop is the timer's context object, so the timer is dropped when the loop is destroyed.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!result) {
        loop.exec();
    }
    EXPECT_TRUE(result) << "the keyring never answered";
    return result.value_or(carddav::CredentialResult{Outcome::Failed, {}, QStringLiteral("no answer")});
}

// What every credential store does: keep, give back, replace and forget a
// password per account, and tell an account it knows nothing of.
void expectKeepsPasswords(carddav::CredentialStore& store)
{
    // The two accounts differ in URL and user. credentialKey must keep them apart, so changes to
    // one never reach the other.
    carddav::SyncAccount anne{
        QUrl(QStringLiteral("https://dav.example.org/anne/contacts/")), QStringLiteral("anne"), {}};
    carddav::SyncAccount bob{
        QUrl(QStringLiteral("https://dav.example.org/bob/contacts/")), QStringLiteral("bob"), {}};
    const QString a = carddav::credentialKey(anne);
    const QString b = carddav::credentialKey(bob);
    EXPECT_NE(a, b);
    // Expects NotFound first, which requires the store to start without an entry for this key.
    EXPECT_EQ(wait([&](auto done) { store.readPassword(a, done); }).outcome, Outcome::NotFound);
    EXPECT_EQ(
        wait([&](auto done) { store.writePassword(a, QStringLiteral("pa ss \u00e9\u20ac"), done); }).outcome,
        Outcome::Done);
    EXPECT_EQ(wait([&](auto done) { store.writePassword(b, QStringLiteral("bob's"), done); }).outcome,
              Outcome::Done);
    carddav::CredentialResult read = wait([&](auto done) { store.readPassword(a, done); });
    EXPECT_EQ(read.outcome, Outcome::Done) << read.error.toStdString();
    EXPECT_EQ(read.password, QStringLiteral("pa ss \u00e9\u20ac"));
    // Writing again to a key replaces the old password. The read after it must show only "new".
    EXPECT_EQ(wait([&](auto done) { store.writePassword(a, QStringLiteral("new"), done); }).outcome,
              Outcome::Done);
    EXPECT_EQ(wait([&](auto done) { store.readPassword(a, done); }).password, QStringLiteral("new"));
    EXPECT_EQ(wait([&](auto done) { store.deletePassword(a, done); }).outcome, Outcome::Done);
    EXPECT_EQ(wait([&](auto done) { store.readPassword(a, done); }).outcome, Outcome::NotFound);
    // Deleting and replacing a's password left b's intact.
    EXPECT_EQ(wait([&](auto done) { store.readPassword(b, done); }).password, QStringLiteral("bob's"));
}

// An unlocked GNOME Keyring of the test's own, on the private D-Bus session
// the test program runs in (dbus-run-session, see CMakeLists.txt).
class PrivateKeyring {
public:
    // Returns nullopt once the daemon serves the Secret Service. Otherwise it returns the reason
    // the caller skips the test with.
    std::optional<QString> start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            return QStringLiteral("gnome-keyring-daemon is not installed (scripts/setup.sh installs it)");
        }
        // An empty bus address means the program is not inside its own D-Bus session, so the
        // user's real keyring could be reached.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            return QStringLiteral(
                "no private D-Bus session: dbus-run-session (package dbus) is not installed");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_DATA_HOME points at the temporary folder, so the keyring files are created there and
        // not in the user's data.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(m_dir.path()));
        m_keyring.setProcessEnvironment(environment);
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(10000)) {
            return QStringLiteral("gnome-keyring-daemon did not start");
        }
        // The password that unlocks (or makes) the login keyring, on its standard input.
        m_keyring.write("keyring password\n");
        m_keyring.waitForBytesWritten(5000);
        // Closing standard input ends the password, so the daemon stops waiting for more.
        m_keyring.closeWriteChannel();
        // Ready once it owns the Secret Service's name on the bus.
        for (int waited = 0; waited < 10000; waited += 100) {
            QProcess ask;
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.freedesktop.secrets")});
            ask.waitForFinished(5000);
            if (ask.readAll().contains("boolean true")) {
                return std::nullopt;
            }
            if (m_keyring.state() == QProcess::NotRunning) {
                return QStringLiteral("gnome-keyring-daemon stopped: ") +
                       QString::fromUtf8(m_keyring.readAll());
            }
            QThread::msleep(100);
        }
        return QStringLiteral("gnome-keyring-daemon never offered the Secret Service: ") +
               QString::fromUtf8(m_keyring.readAll());
    }
    // Kills a daemon that is still running, so that it does not outlive the test's bus session.
    ~PrivateKeyring()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.kill();
            m_keyring.waitForFinished(5000);
        }
    }

private:
    // Declared before m_keyring, so the daemon is destroyed before its data folder is removed.
    TempDir m_dir;
    QProcess m_keyring;
};

} // namespace

TEST(Keyring, TheDesktopsKeyringKeepsThePasswordOfEachAccount)
{
    PrivateKeyring keyring;
    if (const std::optional<QString> why = keyring.start()) {
        GTEST_SKIP() << why->toStdString();
    }
    // Made only after start() succeeded, so the store talks to the private, unlocked keyring.
    carddav::KeychainCredentialStore store;
    expectKeepsPasswords(store);
}

TEST(Keyring, TheTestDoubleKeepsPasswordsTheSameWayAndCanBeUnavailable)
{
    MemoryCredentialStore store;
    expectKeepsPasswords(store);
    // The same store that just passed the shared checks now reports Unavailable with a non-empty
    // error.
    store.unavailable = true;
    const carddav::CredentialResult result =
        wait([&](auto done) { store.readPassword(QStringLiteral("x"), done); });
    EXPECT_EQ(result.outcome, Outcome::Unavailable);
    EXPECT_FALSE(result.error.isEmpty());
}
