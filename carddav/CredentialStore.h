#pragma once

#include "carddav/SyncTypes.h"

#include <QString>

#include <functional>
#include <optional>

namespace carddav {

struct CredentialResult {
    enum class Outcome {
        Done,
        NotFound,    // no password is kept for that account
        Unavailable, // no keyring answers (none runs, or it is locked and stays so): see error
        Failed,      // the keyring refused: see error
    };
    Outcome outcome = Outcome::Done;
    QString password; // what was read
    QString error;    // the keyring's own words
};

// Where the password of a sync account is kept: the desktop's keyring, never
// the settings file or the book. Each answer comes through its callback, on
// the caller's thread, once the keyring has answered.
class CredentialStore {
public:
    using Done = std::function<void(const CredentialResult&)>;

    virtual ~CredentialStore() = default;
    virtual void readPassword(const QString& account, Done done) = 0;
    virtual void writePassword(const QString& account, const QString& password, Done done) = 0;
    virtual void deletePassword(const QString& account, Done done) = 0;
};

// The name under which an account's password is kept: the user and the
// address book, "anne@https://dav.example.org/anne/contacts/".
QString credentialKey(const SyncAccount& account);

// The desktop's keyring through QtKeychain (the Secret Service of GNOME
// Keyring or KWallet).
class KeychainCredentialStore : public CredentialStore {
public:
    void readPassword(const QString& account, Done done) override;
    void writePassword(const QString& account, const QString& password, Done done) override;
    void deletePassword(const QString& account, Done done) override;

    // The service name the passwords are kept under.
    static QString service();
};

} // namespace carddav
