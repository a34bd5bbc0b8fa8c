#pragma once

#include "carddav/Discovery.h"
#include "options/OptionsPage.h"
#include "options/PasswordPrompt.h"
#include "settings/SyncSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace carddav {
class CredentialStore;
}
namespace widgets {
class MessageBoxes;
}

namespace options {

// The "Synchronisation" part of Options: the server's address and the user
// name, a button that finds the user's address books on the server and a
// list to choose one, and "Sync at start and every N minutes". The password
// is asked for in a dialog when the keyring has none for the account, and
// put in the keyring by Save; never in the settings file. A server whose
// certificate the system does not trust is refused, unless the user, shown
// what the certificate is, accepts that one: its fingerprint is saved with
// the account, and every later sync accepts it alone.
class SyncSettingsBox : public OptionsPage {
    Q_OBJECT
public:
    SyncSettingsBox(widgets::MessageBoxes& messages, carddav::CredentialStore& keyring,
                    QWidget* parent = nullptr);
    ~SyncSettingsBox() override;

    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    // The button: asks the server for the user's address books.
    void findAddressBooks();
    // What the box would save.
    settings::SyncSettings shown() const;

    QString title() const override;
    void load() override;
    std::vector<settings::RegistryValue> values() const override;
    void saved() override;
    void retranslateUi() override;

signals:
    // The address books were listed, or why not is shown.
    void searched();

private:
    void discover(const QString& password);
    void found(const carddav::DiscoveryResult& result, const QString& password);
    // Shows why the certificate was refused and asks whether to trust it;
    // true when the user accepted it.
    bool acceptCertificate(const carddav::SyncError& refused);
    void setNote(const QString& text);

    widgets::MessageBoxes& m_messages;
    carddav::CredentialStore& m_keyring;
    PasswordPrompt m_prompt;
    settings::SyncSettings m_loaded;
    QString m_password;    // typed here, for the keyring at Save
    QString m_certificate; // the fingerprint of the untrusted certificate accepted, for Save
    carddav::Discovery* m_discovery = nullptr;
    std::shared_ptr<SyncSettingsBox*> m_alive;

    QLabel* lblSyncServer = nullptr;
    QLineEdit* txtSyncServer = nullptr;
    QLabel* lblSyncUser = nullptr;
    QLineEdit* txtSyncUser = nullptr;
    QPushButton* btnSyncFind = nullptr;
    QLabel* lblSyncBook = nullptr;
    QComboBox* cboSyncBook = nullptr;
    QLabel* lblSyncNote = nullptr;
    QCheckBox* chkSyncPeriodic = nullptr;
    QSpinBox* spnSyncMinutes = nullptr;
    QLabel* lblSyncMinutes = nullptr;
};

} // namespace options
