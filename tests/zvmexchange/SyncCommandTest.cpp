// The sync's command line against a Radicale started by the test: the
// account's set-up (discovery, the choice among several address books, the
// password from the keyring or the terminal, nothing secret in the settings
// file), one sync and its summary, and what it says without a terminal or
// with a wrong password. The keyring is the in-memory double, the terminal a
// script.
#include "DavServer.h"
#include "MemoryCredentialStore.h"
#include "ScopedEnvironment.h"
#include "SyncHarness.h"
#include "TempDir.h"

#include "settings/ProgramKey.h"
#include "settings/SyncSettings.h"
#include "zvmexchange/SyncCommand.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SyncCommandTest : public ::testing::Test {
protected:
    TempDir dir; // the book's folder, and the settings file's
    ScopedEnvironment registryFile{"ZVM97_REGISTRY", dir.file("registry.reg").c_str()};
    std::unique_ptr<settings::DefaultUserRegistryComponent> registry;
    MemoryCredentialStore keyring;
    std::unique_ptr<DavServer> server;
    zvmexchange::Environment environment;
    zvmexchange::SyncEnvironment sync;
    bool terminal = false;           // a terminal is attached
    std::deque<std::string> answers; // typed on it, in order; none left: input ends
    std::vector<std::string> echoed; // the questions asked with echo
    std::vector<std::string> hidden; // the questions asked without
    std::string out;
    std::string err;

    void SetUp() override
    {
        if (const std::optional<QString> missing = DavServer::missing(DavServer::Kind::Radicale)) {
            GTEST_SKIP() << missing->toStdString();
        }
        dir.enter();
        registry = std::make_unique<settings::DefaultUserRegistryComponent>();
        settings::useProgramKey(*registry);
        server = std::make_unique<DavServer>(DavServer::Kind::Radicale);
        sync.keyring = &keyring;
        sync.registry = registry.get();
        sync.ask = [this](const std::string& question, bool echo) -> std::optional<std::string> {
            (echo ? echoed : hidden).push_back(question);
            if (!terminal || answers.empty()) {
                return std::nullopt;
            }
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }

    bool startServer()
    {
        QString why;
        const bool started = server->start({}, &why);
        EXPECT_TRUE(started) << why.toStdString();
        return started;
    }

    int run(const std::vector<std::string>& args)
    {
        std::ostringstream o;
        std::ostringstream e;
        const std::optional<int> status = zvmexchange::runSyncCommand(args, o, e, environment, sync);
        out = o.str();
        err = e.str();
        EXPECT_TRUE(status) << "not taken for a sync command";
        return status.value_or(-1);
    }

    std::string serverAddress() const { return server->root().toString().toStdString(); }
    QString keyOf(const QUrl& addressBook) const
    {
        return carddav::credentialKey({addressBook, server->user(), {}});
    }
    // Sets the account up on the user's own address book, the password typed.
    void setUp()
    {
        terminal = true;
        answers = {server->password().toStdString()};
        ASSERT_EQ(run({"--sync-setup", serverAddress(), "anne", "--address-book", "Contacts"}), 0) << err;
    }
    std::string settingsFile() const
    {
        QFile file(QString::fromStdString(dir.file("registry.reg")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(SyncCommandTest, SetUpFindsTheAddressBooksAndKeepsTheChosenOneWithThePasswordInTheKeyringOnly)
{
    const std::optional<QUrl> work = server->addAddressBook(QStringLiteral("work"), QStringLiteral("Work"));
    ASSERT_TRUE(work);
    ASSERT_TRUE(startServer());
    const std::string setup[] = {"--sync-setup", serverAddress(), "anne"};

    // No terminal and nothing in the keyring: nothing to ask the password on.
    EXPECT_EQ(run({setup[0], setup[1], setup[2]}), 1);
    EXPECT_NE(err.find("no terminal to ask for it on"), std::string::npos) << err;
    EXPECT_EQ(hidden.size(), 1u);

    // Two address books and no choice: both listed, and the way to name one.
    terminal = true;
    answers = {server->password().toStdString()};
    EXPECT_EQ(run({setup[0], setup[1], setup[2]}), 1);
    EXPECT_NE(err.find("Contacts  " + server->addressBook().toDisplayString().toStdString()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Work  " + work->toDisplayString().toStdString()), std::string::npos) << err;
    EXPECT_NE(err.find("--address-book"), std::string::npos) << err;
    EXPECT_EQ(echoed.size(), 1u) << "the choice is asked for on the terminal";
    EXPECT_FALSE(settings::readSyncSettings(*registry).hasAccount());

    // Chosen on the terminal by its name, by its number, or on the command line.
    struct Choice {
        std::vector<std::string> typed;
        std::vector<std::string> extra;
        QUrl expected;
    };
    const Choice choices[] = {
        {{server->password().toStdString(), "work"}, {}, *work},
        {{server->password().toStdString()},
         {"--address-book", server->addressBook().toString().toStdString()},
         server->addressBook()},
        {{server->password().toStdString()}, {"--address-book", "Work"}, *work},
    };
    for (const Choice& choice : choices) {
        keyring.passwords.clear();
        answers.assign(choice.typed.begin(), choice.typed.end());
        std::vector<std::string> args{setup[0], setup[1], setup[2]};
        args.insert(args.end(), choice.extra.begin(), choice.extra.end());
        EXPECT_EQ(run(args), 0) << err;
        const settings::SyncSettings kept = settings::readSyncSettings(*registry);
        EXPECT_EQ(QUrl(kept.addressBook), choice.expected);
        EXPECT_EQ(kept.user, QStringLiteral("anne"));
        EXPECT_EQ(keyring.passwords[keyOf(choice.expected)], server->password());
        EXPECT_NE(out.find("syncs with"), std::string::npos) << out;
    }
    EXPECT_EQ(settingsFile().find(server->password().toStdString()), std::string::npos)
        << "the password is in the settings file";

    // Set up again: the password is taken from the keyring, nothing asked.
    terminal = false;
    hidden.clear();
    EXPECT_EQ(run({setup[0], setup[1], setup[2], "--address-book", "Contacts"}), 0) << err;
    EXPECT_TRUE(hidden.empty());
}

TEST_F(SyncCommandTest, SyncGoesBothWaysAndSaysWhatItDid)
{
    ASSERT_TRUE(startServer());
    OtherClient phone(server->addressBook(), server->user(), server->password());
    phone.create(QStringLiteral("martin"), phoneCard(QStringLiteral("Martin"), QStringLiteral("Paul"), "01"));
    phone.create(QStringLiteral("durand"), phoneCard(QStringLiteral("Durand"), QStringLiteral("Lise"), "02"));
    {
        SyncedBook book(dir.file("ZVM97.NAM"));
        book.add("Local", "Anne", "03");
    }

    EXPECT_EQ(run({"--sync"}), 1);
    EXPECT_NE(err.find("no sync account is set up"), std::string::npos) << err;

    setUp();
    terminal = false;
    EXPECT_EQ(run({"--sync"}), 0) << err;
    EXPECT_EQ(out, "2 received, 1 sent\n");
    EXPECT_EQ(phone.names(), (std::vector<std::string>{"Durand Lise", "Local Anne", "Martin Paul"}));
    {
        SyncedBook book(dir.file("ZVM97.NAM"));
        EXPECT_EQ(book.names(), (std::vector<std::string>{"Durand Lise", "Local Anne", "Martin Paul"}));
        book.remove("Durand");
    }
    phone.remove(phone.pathOf(QStringLiteral("Martin")));
    EXPECT_EQ(run({"--sync"}), 0) << err;
    EXPECT_EQ(out, "0 received, 0 sent, 1 deleted here, 1 deleted on the server\n");
    EXPECT_EQ(phone.names(), (std::vector<std::string>{"Local Anne"}));
}

// A self-signed certificate: the setup stops with what it is and how to
// accept it; accepted by its fingerprint, it is kept with the account and
// the syncs take it, and another in its place is refused again.
TEST_F(SyncCommandTest, AnUntrustedCertificateIsAcceptedByItsFingerprintAndItAlone)
{
    server = std::make_unique<DavServer>(DavServer::Kind::Radicale, true);
    QString why;
    ASSERT_TRUE(server->useTls(&why)) << why.toStdString();
    ASSERT_TRUE(startServer());
    auto fingerprint = [&] {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server->certificate());
        return certificates.size() == 1 ? certificates[0].digest(QCryptographicHash::Sha256) : QByteArray();
    };
    const QByteArray first = fingerprint();
    ASSERT_FALSE(first.isEmpty());
    const std::vector<std::string> setup = {"--sync-setup", serverAddress(), "anne", "--address-book",
                                            "Contacts"};
    terminal = true;

    answers = {server->password().toStdString()};
    EXPECT_EQ(run(setup), 1);
    for (const std::string& said : {std::string("Issued to: 127.0.0.1"),
                                    "SHA-256 fingerprint: " + first.toHex(':').toUpper().toStdString(),
                                    "--accept-certificate " + first.toHex().toStdString()}) {
        EXPECT_NE(err.find(said), std::string::npos) << said << " in " << err;
    }
    EXPECT_FALSE(settings::readSyncSettings(*registry).hasAccount());

    answers = {server->password().toStdString()};
    std::vector<std::string> accepting = setup;
    accepting.insert(accepting.end(), {"--accept-certificate", first.toHex().toUpper().toStdString()});
    EXPECT_EQ(run(accepting), 0) << err;
    EXPECT_EQ(settings::readSyncSettings(*registry).certificate, QString::fromLatin1(first.toHex()));
    terminal = false;
    EXPECT_EQ(run({"--sync"}), 0) << err;

    server->stop();
    ASSERT_TRUE(server->useTls(&why)) << why.toStdString();
    ASSERT_TRUE(startServer());
    const QByteArray second = fingerprint();
    ASSERT_NE(second, first);
    EXPECT_EQ(run({"--sync"}), 1);
    EXPECT_NE(err.find("SHA-256 fingerprint: " + second.toHex(':').toUpper().toStdString()),
              std::string::npos)
        << err;
}

TEST_F(SyncCommandTest, AWrongPasswordIsSaidAndNeverKept)
{
    ASSERT_TRUE(startServer());
    setUp();
    const QString key = keyOf(server->addressBook());

    // Typed wrong (the keyring has none): refused, and not kept.
    keyring.passwords.clear();
    terminal = true;
    answers = {"wrong"};
    EXPECT_EQ(run({"--sync"}), 1);
    EXPECT_NE(err.find("refused the user name or the password"), std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(keyring.passwords.count(key), 0u);

    // Kept wrong (changed on the server since): refused, the user told; a
    // right one typed then is kept.
    keyring.passwords[key] = QStringLiteral("old password");
    EXPECT_EQ(run({"--sync"}), 1);
    EXPECT_NE(err.find("refused the user name or the password"), std::string::npos) << err;
    keyring.passwords.clear();
    answers = {server->password().toStdString()};
    EXPECT_EQ(run({"--sync"}), 0) << err;
    EXPECT_EQ(keyring.passwords[key], server->password());

    // A server that is down.
    server->stop();
    EXPECT_EQ(run({"--sync"}), 1);
    EXPECT_NE(err.find("could not be reached"), std::string::npos) << err;
}

// Reads what the program writes on its terminal until `wanted` shows or it
// ends; false when it did not show within ten seconds.
bool readUntil(int terminal, std::string& seen, const std::string& wanted)
{
    for (int waited = 0; seen.find(wanted) == std::string::npos && waited < 10000; waited += 50) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) {
            char buffer[512];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            seen.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return seen.find(wanted) != std::string::npos;
}

TEST_F(SyncCommandTest, TheProgramAsksForThePasswordOnItsTerminalWithoutShowingIt)
{
    ASSERT_TRUE(startServer());
    // Everything the child needs is made before the fork: the test's threads
    // may hold the allocator's lock at that moment, which the child would wait
    // on for ever. No keyring answers the child: the password can only be
    // asked for.
    const std::string address = serverAddress();
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execle(ZVMEXCHANGE, ZVMEXCHANGE, "--sync-setup", address.c_str(), "anne", "--address-book",
                 "Contacts", static_cast<char*>(nullptr), environment.data());
        ::_exit(127);
    }
    std::string seen;
    EXPECT_TRUE(readUntil(terminal, seen, "Password of anne at ")) << seen;
    const std::string typed = server->password().toStdString() + "\n";
    ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_TRUE(readUntil(terminal, seen, "syncs with \"Contacts\"")) << seen;
    readUntil(terminal, seen, "\x04"); // the rest, until it ends
    // A program still waiting is stopped: the test fails instead of waiting with it.
    int status = -1;
    pid_t ended = 0;
    for (int waited = 0; (ended = ::waitpid(child, &status, WNOHANG)) == 0 && waited < 10000; waited += 50) {
        ::usleep(50 * 1000);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ended = ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end: " << seen;
    }
    ASSERT_EQ(ended, child);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_EQ(seen.find(server->password().toStdString()), std::string::npos)
        << "the password was echoed: " << seen;
    EXPECT_EQ(QUrl(settings::readSyncSettings(*registry).addressBook), server->addressBook());
}

TEST(SyncCommandLine, OptionsThatAreNotUnderstoodAreRefusedWithTheUsage)
{
    zvmexchange::SyncEnvironment sync;
    const std::vector<std::vector<std::string>> wrong = {
        {"--sync-setup", "https://dav.example.org"},
        {"--sync", "--address-book", "Work"},
        {"--sync", "--sync-setup", "https://dav.example.org", "anne"},
        {"--sync", "extra"},
        {"--sync-setup", "https://dav.example.org", "anne", "--address-book"},
        {"--sync-setup", "dav.example.org", "anne"},
    };
    for (const auto& args : wrong) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(zvmexchange::runSyncCommand(args, out, err, {}, sync), 2)
            << args.front() << " " << args.back();
        EXPECT_NE(err.str().find("Usage:"), std::string::npos) << err.str();
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_FALSE(zvmexchange::runSyncCommand({"--import", "x.vcf"}, out, err, {}, sync));
}

} // namespace
