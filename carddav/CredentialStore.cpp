/*
 * Carries each password request for a sync account to the desktop keyring as a QtKeychain job and
 * maps the job's error onto the four outcomes callers see. Each public method goes through run(),
 * which sets the service name and the account key, lets a setup step add the job's own data, and
 * answers from the job's finished signal.
 */
#include "carddav/CredentialStore.h"

#include <qt6keychain/keychain.h>

namespace carddav {
namespace {

// Keyring errors fold into four outcomes: a locked or absent keyring counts as Unavailable, while
// a refused deletion or any other error counts as Failed.
CredentialResult resultOf(const QKeychain::Job& job)
{
    CredentialResult result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.outcome = CredentialResult::Outcome::Done;
        break;
    case QKeychain::EntryNotFound:
        result.outcome = CredentialResult::Outcome::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        result.outcome = CredentialResult::Outcome::Unavailable;
        break;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        result.outcome = CredentialResult::Outcome::Failed;
        break;
    }
    // Only failures carry the keyring's text, so a Done result always has an empty error.
    if (result.outcome != CredentialResult::Outcome::Done) {
        result.error = job.errorString();
    }
    return result;
}

// Runs a job and answers once it is done; the job deletes itself.
template <typename Job, typename Setup>
void run(const QString& account, CredentialStore::Done done, Setup setup)
{
    auto* job = new Job(KeychainCredentialStore::service());
    job->setAutoDelete(true);
    // Without the fallback, the password is never kept outside the keyring.
    job->setInsecureFallback(false);
    job->setKey(account);
    setup(*job);
    // The job is the connection's context, so the connection ends when the auto-deleted job goes
    // away after finished.
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        CredentialResult result = resultOf(*job);
        // Decided at compile time, so write and delete jobs never need textData().
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
            if (result.outcome == CredentialResult::Outcome::Done) {
                result.password = job->textData();
            }
        }
        done(result);
    });
    job->start();
}

} // namespace

// The fully encoded address book URL is part of the key, so one user on two address books keeps
// two separate passwords.
QString credentialKey(const SyncAccount& account)
{
    return account.user + QLatin1Char('@') + account.addressBook.toString(QUrl::FullyEncoded);
}

QString KeychainCredentialStore::service()
{
    return QStringLiteral("Zembrin Velmarindo 97 synchronisation");
}

void KeychainCredentialStore::readPassword(const QString& account, Done done)
{
    run<QKeychain::ReadPasswordJob>(account, std::move(done), [](QKeychain::ReadPasswordJob&) {});
}

void KeychainCredentialStore::writePassword(const QString& account, const QString& password, Done done)
{
    // Capturing the password by reference holds only because run() calls setup before it returns.
    run<QKeychain::WritePasswordJob>(account, std::move(done), [&password](QKeychain::WritePasswordJob& job) {
        job.setTextData(password);
    });
}

void KeychainCredentialStore::deletePassword(const QString& account, Done done)
{
    run<QKeychain::DeletePasswordJob>(account, std::move(done), [](QKeychain::DeletePasswordJob&) {});
}

} // namespace carddav
