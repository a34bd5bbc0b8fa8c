/*
 * Runs the sync commands. runSyncCommand parses the arguments and returns nothing when neither
 * --sync nor --sync-setup is among them, so the caller can try the exchange command line instead;
 * a parse error prints the usage and returns kUsage. setup reads the settings, gets a password
 * (from the keyring when the same server and user were set up before, else asked on the terminal),
 * discovers the server's address books, chooses one, writes the settings and keeps the password in
 * the keyring. sync reads that account, gets its password, opens the book through openBook and
 * runs a SyncSession to its end. It then closes the book and prints the summary. Every
 * asynchronous call is made blocking through await.
 */
#include "zvmexchange/SyncCommand.h"

#include "carddav/CredentialStore.h"
#include "carddav/Discovery.h"
#include "carddav/SyncSession.h"
#include "carddav/SyncWords.h"
#include "settings/Registry.h"
#include "settings/SyncSettings.h"
#include "zvmexchange/ConsoleView.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace zvmexchange {
namespace {

struct SyncArgs {
    bool setup = false;
    std::string server;
    std::string user;
    std::string addressBook; // the choice among several, by name or address
    std::string certificate; // the fingerprint of an untrusted certificate accepted
};

// Waits in an event loop of its own for the answer `call` hands to its callback.
template <typename Result, typename Call> Result await(Call call)
{
    // If `call` answers at once, the result is already set and the loop is never entered;
    // otherwise exec returns only when the callback quits it.
    std::optional<Result> result;
    QEventLoop loop;
    call([&result, &loop](const Result& answer) {
        result = answer;
        loop.quit();
    });
    if (!result) {
        loop.exec();
    }
    return *result;
}

std::string text(const QString& s)
{
    return s.toStdString();
}

QString fromText(const std::string& s)
{
    return QString::fromStdString(s);
}

// A text of the sync's command line in the installed language, "%1" and on
// replaced by `args` (texts).
template <typename... Args> std::string say(const char* english, const Args&... args)
{
    // The text is looked up in the "SyncCommand" context, so callers mark the English with
    // QT_TRANSLATE_NOOP in the same context for it to be found.
    const QString said = QCoreApplication::translate("SyncCommand", english);
    // With no arguments the text is used as it is, with no placeholder filled.
    if constexpr (sizeof...(Args) == 0) {
        return text(said);
    } else {
        return text(said.arg(args...));
    }
}

// The sync command, or why it is not understood; none when `args` hold none.
std::optional<SyncArgs> parse(const std::vector<std::string>& args, std::string& error)
{
    SyncArgs parsed;
    bool sync = false;
    // Every argument is scanned even after an error, so that a later --sync or --sync-setup still
    // decides whether this is a sync command at all; only the first unknown argument is recorded.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            // A value must be a non-empty next argument; e.g. "--address-book" at the end, or
            // followed by "", is an error.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = say(QT_TRANSLATE_NOOP("SyncCommand", "%1 needs a value"), fromText(arg));
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--sync") {
            sync = true;
        } else if (arg == "--sync-setup") {
            parsed.setup = true;
            if (i + 2 >= args.size()) {
                error = say(QT_TRANSLATE_NOOP("SyncCommand",
                                              "--sync-setup needs the server's address and the user name"));
                // Returned with setup set, so the caller treats it as a sync command and shows the
                // usage.
                return parsed;
            }
            parsed.server = args[++i];
            parsed.user = args[++i];
        } else if (arg == "--address-book") {
            if (!value(parsed.addressBook)) {
                return parsed;
            }
        } else if (arg == "--accept-certificate") {
            if (!value(parsed.certificate)) {
                return parsed;
            }
        } else if (error.empty()) {
            error = arg.rfind('-', 0) == 0
                        ? say(QT_TRANSLATE_NOOP("SyncCommand", "unknown option %1"), fromText(arg))
                        : say(QT_TRANSLATE_NOOP("SyncCommand", "unexpected argument %1"), fromText(arg));
        }
    }
    // Without a sync option, any error from other arguments is dropped: those arguments belong to
    // the exchange command line.
    if (!sync && !parsed.setup) {
        error.clear();
        return std::nullopt;
    }
    if (error.empty() && sync && parsed.setup) {
        error = say(QT_TRANSLATE_NOOP("SyncCommand", "--sync and --sync-setup go one at a time"));
    }
    if (error.empty() && parsed.setup) {
        // The address must parse strictly, have a host and use http or https; e.g. "dav.host"
        // alone parses with no scheme or host and is refused.
        const QUrl server(QString::fromStdString(parsed.server), QUrl::StrictMode);
        if (!server.isValid() || server.host().isEmpty() ||
            (server.scheme() != QLatin1String("https") && server.scheme() != QLatin1String("http"))) {
            error = say(QT_TRANSLATE_NOOP("SyncCommand",
                                          "not a server address: %1 (write it as https://dav.example.org)"),
                        fromText(parsed.server));
        }
    }
    // Both options belong to setup only; when both are given, the error names --address-book.
    if (error.empty() && !parsed.setup && (!parsed.addressBook.empty() || !parsed.certificate.empty())) {
        error = say(QT_TRANSLATE_NOOP("SyncCommand", "%1 applies to --sync-setup only"),
                    QLatin1String(parsed.addressBook.empty() ? "--accept-certificate" : "--address-book"));
    }
    return parsed;
}

// What the user is told of a failed sync or discovery.
std::string failureText(const carddav::SyncError& error)
{
    std::string said = text(error.describeInFull());
    // For an untrusted certificate, a second line gives the fingerprint to pass back with
    // --accept-certificate when setting up again.
    if (error.kind == carddav::SyncError::Kind::UntrustedCertificate) {
        said += '\n';
        said +=
            say(QT_TRANSLATE_NOOP("SyncCommand",
                                  "If you trust it, set the account up again with --accept-certificate %1"),
                QString::fromLatin1(error.certificate.fingerprint));
    }
    return said;
}

// The address book named by `choice` (its name, its address or its path, or
// its number in the list); none when no one matches.
std::optional<carddav::AddressBookInfo> pick(const QList<carddav::AddressBookInfo>& books,
                                             const QString& choice)
{
    bool isNumber = false;
    // A choice that parses as a whole number is a 1-based position: among three books, "2" picks
    // books[1], while "0" or "4" picks none; a number is never matched as a name.
    const int number = choice.trimmed().toInt(&isNumber);
    if (isNumber) {
        return number >= 1 && number <= books.size() ? std::optional(books[number - 1]) : std::nullopt;
    }
    const QString wanted = choice.trimmed();
    for (const carddav::AddressBookInfo& book : books) {
        const QString path = book.url.path();
        // Otherwise it matches the shown name in any letter case, the full address, or the path
        // with or without a trailing slash; e.g. "/books/work" matches the path "/books/work/".
        if (book.shownName().compare(wanted, Qt::CaseInsensitive) == 0 || book.url.toString() == wanted ||
            path == wanted || path == wanted + QLatin1Char('/')) {
            return book;
        }
    }
    return std::nullopt;
}

std::string listOf(const QList<carddav::AddressBookInfo>& books)
{
    std::string list;
    int n = 0;
    for (const carddav::AddressBookInfo& book : books) {
        // Numbered from 1, the same way pick reads a number.
        list += "  " + std::to_string(++n) + ". " + text(book.shownName()) + "  " +
                text(book.url.toDisplayString()) + "\n";
    }
    return list;
}

// Holds the streams and environments for one command; m_view writes its lines on `err`, and the
// two environments are held by reference, so they must outlive the command.
class SyncCommand {
public:
    SyncCommand(std::ostream& out, std::ostream& err, const Environment& environment,
                const SyncEnvironment& sync)
        : m_out(out), m_view(err), m_err(err), m_environment(environment), m_sync(sync)
    {
    }

    int setup(const SyncArgs& args);
    int sync();

private:
    // The password kept for `key`, else the one the user types; none when
    // neither is there (the user has been told).
    std::optional<QString> password(const std::optional<QString>& key, const QString& user,
                                    const QString& where, bool& fromKeyring);
    std::optional<carddav::AddressBookInfo> choose(const QList<carddav::AddressBookInfo>& books,
                                                   const std::string& choice);
    void keep(const QString& key, const QString& password);
    std::optional<settings::SyncSettings> readSettings();

    std::ostream& m_out;
    ConsoleView m_view;
    std::ostream& m_err;
    const Environment& m_environment;
    const SyncEnvironment& m_sync;
};

// A registry error is told as one line and gives no settings, which makes the caller fail.
std::optional<settings::SyncSettings> SyncCommand::readSettings()
{
    try {
        return settings::readSyncSettings(*m_sync.registry);
    } catch (const settings::RegistryError& error) {
        m_view.tell(error.what());
        return std::nullopt;
    }
}

std::optional<QString> SyncCommand::password(const std::optional<QString>& key, const QString& user,
                                             const QString& where, bool& fromKeyring)
{
    // fromKeyring tells the caller whether the password came from the keyring; sync stores it
    // again only when it did not.
    fromKeyring = false;
    std::string keyringSaid;
    if (key) {
        const carddav::CredentialResult kept =
            await<carddav::CredentialResult>([&](auto done) { m_sync.keyring->readPassword(*key, done); });
        if (kept.outcome == carddav::CredentialResult::Outcome::Done) {
            fromKeyring = true;
            return kept.password;
        }
        // A password not found is silent; any other keyring failure is added to the message told
        // below when no password can be asked for either.
        if (kept.outcome != carddav::CredentialResult::Outcome::NotFound) {
            keyringSaid = say(QT_TRANSLATE_NOOP("SyncCommand", " (the keyring: %1)"), kept.error);
        }
    }
    const std::string question = say(QT_TRANSLATE_NOOP("SyncCommand", "Password of %1 at %2: "), user, where);
    // The user is asked only when an ask function is set; an answered empty text is still taken as
    // the password.
    if (const std::optional<std::string> typed = m_sync.ask ? m_sync.ask(question, false) : std::nullopt) {
        return QString::fromStdString(*typed);
    }
    m_view.tell(
        say(QT_TRANSLATE_NOOP(
                "SyncCommand",
                "no password of %1 is kept in the keyring%2, and there is no terminal to ask for it on: run "
                "the command in a terminal, or set the password in the address book's Options"),
            user, fromText(keyringSaid)));
    return std::nullopt;
}

void SyncCommand::keep(const QString& key, const QString& password)
{
    const carddav::CredentialResult kept = await<carddav::CredentialResult>(
        [&](auto done) { m_sync.keyring->writePassword(key, password, done); });
    // Failing to keep the password is told, but it does not fail the command.
    if (kept.outcome != carddav::CredentialResult::Outcome::Done) {
        m_view.tell(
            say(QT_TRANSLATE_NOOP("SyncCommand",
                                  "the password could not be kept in the keyring (%1): it will be asked for "
                                  "at each sync"),
                kept.error));
    }
}

std::optional<carddav::AddressBookInfo> SyncCommand::choose(const QList<carddav::AddressBookInfo>& books,
                                                            const std::string& choice)
{
    // An explicit choice must match one of the books; the user is not asked, and on no match the
    // server's list is shown.
    if (!choice.empty()) {
        if (auto chosen = pick(books, QString::fromStdString(choice))) {
            return chosen;
        }
        m_view.tell(say(QT_TRANSLATE_NOOP("SyncCommand", "no address book is named %1; the server holds:"),
                        fromText(choice)) +
                    "\n" + listOf(books));
        return std::nullopt;
    }
    // A single address book is taken without asking.
    if (books.size() == 1) {
        return books.first();
    }
    // %n takes the count, so the translation can choose the plural form.
    m_err << text(QCoreApplication::translate("SyncCommand", "The server holds %n address books:", nullptr,
                                              static_cast<int>(books.size())))
          << "\n"
          << listOf(books);
    const std::string question = say(QT_TRANSLATE_NOOP("SyncCommand", "Address book to sync with (1-%1): "),
                                     QString::number(books.size()));
    if (const std::optional<std::string> answer = m_sync.ask ? m_sync.ask(question, true) : std::nullopt) {
        if (auto chosen = pick(books, QString::fromStdString(*answer))) {
            return chosen;
        }
        m_view.tell(say(QT_TRANSLATE_NOOP("SyncCommand", "no address book is %1"), fromText(*answer)));
        return std::nullopt;
    }
    m_view.tell(say(
        QT_TRANSLATE_NOOP("SyncCommand", "no address book chosen: name one with --address-book NAME|URL")));
    return std::nullopt;
}

int SyncCommand::setup(const SyncArgs& args)
{
    const QUrl server(QString::fromStdString(args.server), QUrl::StrictMode);
    const QString user = QString::fromStdString(args.user);
    std::optional<settings::SyncSettings> account = readSettings();
    if (!account) {
        return kFailed;
    }
    // The keyring keeps the password by address book: known when this account is set up again.
    std::optional<QString> key;
    // A key exists only when the saved account has the same user and server; it is built from the
    // saved address book with no certificate.
    if (account->hasAccount() && account->user == user && account->server == server.toString()) {
        key = carddav::credentialKey({QUrl(account->addressBook), user, {}});
    }
    bool fromKeyring = false;
    const std::optional<QString> secret = password(key, user, server.toDisplayString(), fromKeyring);
    if (!secret) {
        return kFailed;
    }
    // The fingerprint is lowercased, so it may be typed in either case.
    const QByteArray certificate = QByteArray::fromStdString(args.certificate).toLower();
    carddav::Discovery discovery(server, carddav::Credentials{user, *secret, certificate});
    const carddav::DiscoveryResult found = await<carddav::DiscoveryResult>([&](auto done) {
        // Connected before start, so a finished signal sent during start is still received.
        QObject::connect(&discovery, &carddav::Discovery::finished, done);
        discovery.start();
    });
    if (found.error) {
        m_view.tell(failureText(*found.error));
        return kFailed;
    }
    const std::optional<carddav::AddressBookInfo> chosen = choose(found.addressBooks, args.addressBook);
    if (!chosen) {
        return kFailed;
    }
    // The settings are changed only after a book is chosen, so any earlier failure leaves them as
    // they were.
    account->server = server.toString();
    account->user = user;
    account->addressBook = chosen->url.toString();
    account->certificate = QString::fromLatin1(certificate);
    try {
        settings::writeSyncSettings(*m_sync.registry, *account);
    } catch (const settings::RegistryError& error) {
        m_view.tell(error.what());
        return kFailed;
    }
    // The password is kept under the key of the chosen book and the accepted certificate, only
    // after the settings are written; a failure here only warns.
    keep(carddav::credentialKey({chosen->url, user, certificate}), *secret);
    m_out << say(QT_TRANSLATE_NOOP("SyncCommand", "Set up: the book syncs with \"%1\" (%2) as %3"),
                 chosen->shownName(), chosen->url.toDisplayString(), user)
          << "\n";
    return kSuccess;
}

int SyncCommand::sync()
{
    const std::optional<settings::SyncSettings> account = readSettings();
    if (!account) {
        return kFailed;
    }
    if (!account->hasAccount()) {
        m_view.tell(say(QT_TRANSLATE_NOOP(
            "SyncCommand", "no sync account is set up: run zvmexchange --sync-setup URL USER first")));
        return kFailed;
    }
    // The target is built from the saved settings, certificate included, and its key is the one
    // setup stored the password under.
    const carddav::SyncAccount target{QUrl(account->addressBook), account->user,
                                      account->certificate.toLatin1()};
    const QString key = carddav::credentialKey(target);
    bool fromKeyring = false;
    const std::optional<QString> secret =
        password(key, account->user, target.addressBook.toDisplayString(), fromKeyring);
    if (!secret) {
        return kFailed;
    }
    // The book is opened only once a password is there, so a missing password leaves the contact
    // file untouched.
    book::ContactBook book(m_view, *m_environment.fs);
    if (!openBook(book, m_view)) {
        return kFailed;
    }
    carddav::SyncOptions options;
    options.dateOrder = m_environment.dateOrder;
    carddav::SyncSession session(book, target, *secret, options);
    bool lineShown = false;
    QObject::connect(&session, &carddav::SyncSession::progressed, [&](const carddav::SyncProgress& progress) {
        if (m_sync.progressLine) {
            // A carriage return and an erase-line sequence put each progress text over the last
            // one on the same terminal line.
            m_err << "\r\033[K" << text(carddav::progressText(progress)) << std::flush;
            lineShown = true;
        }
    });
    const carddav::SyncResult result = await<carddav::SyncResult>([&](auto done) {
        QObject::connect(&session, &carddav::SyncSession::finished, done);
        session.start();
    });
    if (lineShown) {
        // The progress line is erased so the lines that follow start on a clean line.
        m_err << "\r\033[K" << std::flush;
    }
    // CloseAll reports a failure through m_view, so a larger count afterwards means closing
    // failed.
    const int told = m_view.told();
    book.CloseAll();
    const bool closeFailed = m_view.told() > told;
    if (result.error) {
        m_view.tell(failureText(*result.error));
    }
    // A typed password is kept only after a sync without error, so a wrong password is never
    // stored.
    if (!result.error && !fromKeyring) {
        keep(key, *secret);
    }
    if (!result.error) {
        m_out << text(carddav::summaryText(result.summary)) << "\n";
    } else if (result.summary != carddav::SyncSummary{}) {
        m_out << say(QT_TRANSLATE_NOOP("SyncCommand", "Done before it stopped: %1"),
                     carddav::summaryText(result.summary))
              << "\n";
    }
    // A sync error or a failed close makes the exit status kFailed.
    return result.error || closeFailed ? kFailed : kSuccess;
}

} // namespace

std::optional<int> runSyncCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  const Environment& environment, const SyncEnvironment& sync)
{
    std::string error;
    const std::optional<SyncArgs> parsed = parse(args, error);
    if (!parsed) {
        // No sync option was given: the caller goes on to the exchange command line.
        return std::nullopt;
    }
    if (!error.empty()) {
        err << "zvmexchange: " << error << "\n\n" << usage();
        return kUsage;
    }
    SyncCommand command(out, err, environment, sync);
    // parse has already refused --sync and --sync-setup together, so setup alone decides which
    // command runs.
    return parsed->setup ? command.setup(*parsed) : command.sync();
}

} // namespace zvmexchange
