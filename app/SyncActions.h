#pragma once

#include "carddav/SyncTypes.h"
#include "options/PasswordPrompt.h"
#include "settings/SyncSettings.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QProgressDialog;
class QTimer;
class QWidget;

namespace carddav {
class CredentialStore;
class SyncSession;
} // namespace carddav
namespace widgets {
class MessageBoxes;
} // namespace widgets

namespace app {

class MainWindow;

// The sync with the CardDAV server in the main window: the command (a
// context menu entry with its accelerator), and, when the user ticked it in
// Options, a sync once the book is open and every N minutes. The sync runs
// off the window's thread; a sync asked for shows its progress line in a
// dialog that does not block the window, whose Cancel stops it, and then a
// box with what it did; a sync of the timer runs unseen and shows only what
// went wrong. The password comes from the keyring, else it is asked for and
// kept there once the server took it. Texts follow the installed language.
class SyncActions : public QObject {
    Q_OBJECT
public:
    // Attaches itself to `window`, which owns it, and reads the account.
    SyncActions(MainWindow& window, widgets::MessageBoxes& messages, carddav::CredentialStore& keyring);
    ~SyncActions() override;

    void setPasswordPrompt(options::PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    // The settings file's account and timer, read again (after Options).
    void readSettings();
    const settings::SyncSettings& account() const { return m_account; }

    // The command: a sync that shows its progress and what it did.
    void syncNow();
    // Stops a sync under way, keeping what was done.
    void cancel();
    bool running() const { return m_session != nullptr; }
    QAction* command() const { return m_command; }
    // What the sync is doing, then what the last one did or why it stopped.
    const QString& status() const { return m_status; }
    QTimer* timer() const { return m_timer; }

    // The command's text in the installed language; again at each change of it.
    void retranslateUi();

signals:
    void statusChanged(const QString& status);
    void finished(const carddav::SyncResult& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start(bool shown);
    void run(const QString& password, bool typed);
    void ended(const carddav::SyncResult& result, const QString& password, bool typed);
    void setStatus(const QString& status);

    MainWindow& m_window;
    widgets::MessageBoxes& m_messages;
    carddav::CredentialStore& m_keyring;
    options::PasswordPrompt m_prompt;
    settings::SyncSettings m_account;
    QAction* m_command;
    QTimer* m_timer;
    std::unique_ptr<carddav::SyncSession> m_session;
    QProgressDialog* m_progress = nullptr; // the sync asked for, while it runs
    bool m_shown = false;                  // the sync under way was asked for
    bool m_starting = false;               // the password is being fetched
    bool m_openedOnce = false;
    QString m_status;
    std::optional<carddav::SyncError::Kind> m_lastFailure; // why the last sync failed, if it did
    // Keeps keyring answers that come after this object is gone from reaching it.
    std::shared_ptr<SyncActions*> m_alive;
};

} // namespace app
