/*
 * Stands in for a keyring with a map from account to password. Each operation first asks answer
 * for the base result and touches the map only when that result is Done. It then hands the result
 * to the callback through a queued call, so a callback runs only once control is back in the event
 * loop. Setting unavailable makes every call answer Unavailable with an error and leaves the map
 * untouched.
 */
#pragma once

#include "carddav/CredentialStore.h"

#include <QCoreApplication>

#include <map>

// A keyring in memory, answering on the next turn of the event loop as the
// real one does; `unavailable` makes it answer as when no keyring runs.
class MemoryCredentialStore : public carddav::CredentialStore {
public:
    std::map<QString, QString> passwords;
    bool unavailable = false;

    void readPassword(const QString& account, Done done) override
    {
        carddav::CredentialResult result = answer();
        if (result.outcome == carddav::CredentialResult::Outcome::Done) {
            const auto found = passwords.find(account);
            // An account with no entry turns Done into NotFound and carries no password.
            if (found == passwords.end()) {
                result.outcome = carddav::CredentialResult::Outcome::NotFound;
            } else {
                result.password = found->second;
            }
        }
        later(std::move(done), result);
    }
    void writePassword(const QString& account, const QString& password, Done done) override
    {
        const carddav::CredentialResult result = answer();
        if (result.outcome == carddav::CredentialResult::Outcome::Done) {
            passwords[account] = password;
        }
        later(std::move(done), result);
    }
    void deletePassword(const QString& account, Done done) override
    {
        carddav::CredentialResult result = answer();
        // erase returns how many entries it removed, so zero means the account had no password and
        // the answer becomes NotFound.
        if (result.outcome == carddav::CredentialResult::Outcome::Done && passwords.erase(account) == 0) {
            result.outcome = carddav::CredentialResult::Outcome::NotFound;
        }
        later(std::move(done), result);
    }

private:
    carddav::CredentialResult answer() const
    {
        carddav::CredentialResult result;
        if (unavailable) {
            result.outcome = carddav::CredentialResult::Outcome::Unavailable;
            result.error = QStringLiteral("No keyring is running");
        }
        return result;
    }
    static void later(Done done, carddav::CredentialResult result)
    {
        // Queued on the application object, done never runs inside the caller's own call. This
        // needs an application object to exist, and a test must let the event loop turn before it
        // sees the result.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done), result] { done(result); },
            Qt::QueuedConnection);
    }
};
