/*
 * Drives the CardDAV sync from the main window. The constructor adds an F5 action and a timer to
 * the window and filters its events. start fetches the password from the keyring or asks for it;
 * run builds a SyncSession on the window's book, with a progress dialog for a sync asked for;
 * ended reports the result and keeps a typed password once the sync succeeded. m_session marks a
 * sync under way, m_starting a keyring read in flight, and m_shown whether the user asked.
 */
#include "app/SyncActions.h"

#include "app/MainWindow.h"
#include "carddav/CredentialStore.h"
#include "carddav/SyncSession.h"
#include "carddav/SyncWords.h"
#include "locale/LocaleConventions.h"
#include "options/PasswordPrompt.h"
#include "settings/ProgramKey.h"
#include "settings/Registry.h"
#include "settings/RegistryComponent.h"
#include "settings/SettingsFileTexts.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

namespace app {
namespace {

// The account as both the sync and the keyring key see it; the certificate is passed on as Latin-1
// bytes.
carddav::SyncAccount accountOf(const settings::SyncSettings& sync)
{
    return {QUrl(sync.addressBook), sync.user, sync.certificate.toLatin1()};
}

} // namespace

SyncActions::SyncActions(MainWindow& window, widgets::MessageBoxes& messages,
                         carddav::CredentialStore& keyring)
    : QObject(&window), m_window(window), m_messages(messages), m_keyring(keyring),
      m_prompt(options::askPasswordInDialog), m_command(new QAction(&window)), m_timer(new QTimer(this)),
      m_alive(std::make_shared<SyncActions*>(this))
{
    setObjectName(QStringLiteral("SyncActions"));
    m_command->setObjectName(QStringLiteral("actSync"));
    m_command->setShortcut(QKeySequence(Qt::Key_F5));
    // With WindowShortcut, F5 works anywhere in the main window but not from its separate dialogs.
    m_command->setShortcutContext(Qt::WindowShortcut);
    window.addAction(m_command);
    connect(m_command, &QAction::triggered, this, &SyncActions::syncNow);
    // Syncs of the timer are unseen ones.
    connect(m_timer, &QTimer::timeout, this, [this] { start(false); });
    // The window's events feed eventFilter: language change, first show and close.
    window.installEventFilter(this);
    // readSettings also sets the timer and enables the command only when an account exists.
    readSettings();
    retranslateUi();
}

SyncActions::~SyncActions() = default;

void SyncActions::readSettings()
{
    // A settings error leaves m_account as it was (the default on the first read) and shows as the
    // status; the timer and command then follow that account.
    try {
        settings::DefaultUserRegistryComponent registry;
        settings::useProgramKey(registry);
        m_account = settings::readSyncSettings(registry);
    } catch (const settings::RegistryError& error) {
        setStatus(settings::registryErrorText(error));
    }
    if (m_account.periodic && m_account.hasAccount()) {
        // Minutes to milliseconds: 15 minutes gives 15 * 60 * 1000 = 900000. Starting again also
        // resets the countdown each time the settings are read.
        m_timer->start(m_account.minutes * 60 * 1000);
    } else {
        m_timer->stop();
    }
    m_command->setEnabled(m_account.hasAccount());
}

void SyncActions::retranslateUi()
{
    m_command->setText(tr("S&ynchronise"));
}

bool SyncActions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::LanguageChange) {
            retranslateUi();
        } else if (event->type() == QEvent::Show && !m_openedOnce) {
            // The book opens as the window is first shown: the sync at start comes after.
            m_openedOnce = true;
            // Deferred by one pass of the event loop, so that the window finishes showing before
            // the first sync.
            QTimer::singleShot(0, this, [this] {
                if (m_account.periodic) {
                    start(false);
                }
            });
        } else if (event->type() == QEvent::Close) {
            // The book closes with the window: a sync under way stops first.
            cancel();
            m_session.reset();
            delete m_progress;
            m_progress = nullptr;
        }
    }
    // The event always passes on, so the window still handles it and a close goes ahead.
    return QObject::eventFilter(watched, event);
}

void SyncActions::syncNow()
{
    start(true);
}

void SyncActions::cancel()
{
    if (m_session) {
        m_session->cancel();
    }
}

void SyncActions::start(bool shown)
{
    // One sync at a time: nothing starts while a session runs or a password is being fetched, nor
    // when no book file is open.
    if (running() || m_starting || !m_window.book().fileOpen()) {
        return;
    }
    if (!m_account.hasAccount()) {
        // Only a sync asked for tells of the missing account; a timer's stays silent.
        if (shown) {
            m_messages.information(
                &m_window,
                tr("No synchronisation account is set up: set one up in Options, \"Synchronisation\"."));
        }
        return;
    }
    m_starting = true;
    // Stored because the keyring's answer may come later, when the callback reads it back.
    m_shown = shown;
    m_keyring.readPassword(
        carddav::credentialKey(accountOf(m_account)),
        [alive = std::weak_ptr<SyncActions*>(m_alive)](const carddav::CredentialResult& kept) {
            const std::shared_ptr<SyncActions*> self = alive.lock();
            if (!self) {
                return;
            }
            SyncActions& actions = **self;
            actions.m_starting = false;
            if (kept.outcome == carddav::CredentialResult::Outcome::Done) {
                actions.run(kept.password, false);
                return;
            }
            // A sync of the timer never prompts; it only leaves a status line sending the user to
            // the command.
            if (!actions.m_shown) {
                actions.setStatus(tr("No password is kept in the keyring for this account: synchronise once "
                                     "from the menu to give it."));
                return;
            }
            const QString question =
                tr("Password of %1 at %2:")
                    .arg(actions.m_account.user, QUrl(actions.m_account.addressBook).host());
            // An empty optional (the user cancelled) starts no sync; a typed password is marked so
            // that ended keeps it once the server took it.
            if (const std::optional<QString> typed = actions.m_prompt(&actions.m_window, question)) {
                actions.run(*typed, true);
            }
        });
}

void SyncActions::run(const QString& password, bool typed)
{
    // Checked again: the book may have closed while the password was fetched or typed.
    if (!m_window.book().fileOpen()) {
        return;
    }
    carddav::SyncOptions options; // the conflicts' mark in the installed language
    options.dateOrder = locale::dateOrderOf(QLocale());
    m_session =
        std::make_unique<carddav::SyncSession>(m_window.book(), accountOf(m_account), password, options);
    // While Receiving or Sending, the bar counts done of total; in the other phases maximum 0
    // gives a busy bar. For example, 12 of 40 received sets maximum 40 and value 12.
    connect(m_session.get(), &carddav::SyncSession::progressed, this, [this](const carddav::SyncProgress& p) {
        const QString line = carddav::progressText(p);
        if (m_progress) {
            m_progress->setLabelText(line);
            const bool counting = p.phase == carddav::SyncProgress::Phase::Receiving ||
                                  p.phase == carddav::SyncProgress::Phase::Sending;
            m_progress->setMaximum(counting ? static_cast<int>(p.total) : 0);
            m_progress->setValue(counting ? static_cast<int>(p.done) : 0);
        }
        setStatus(line);
    });
    connect(m_session.get(), &carddav::SyncSession::finished, this,
            [this, password, typed](const carddav::SyncResult& result) { ended(result, password, typed); });
    if (m_shown) {
        m_progress = new QProgressDialog(&m_window);
        m_progress->setObjectName(QStringLiteral("syncProgress"));
        m_progress->setWindowTitle(tr("Synchronisation"));
        m_progress->setCancelButtonText(tr("Cancel"));
        m_progress->setWindowModality(Qt::NonModal); // the window stays in use
        // Neither closes nor resets on reaching the maximum, so only ended or the window's close
        // removes it.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(0);
        // Minimum duration 0 shows it at once; range 0..0 is a busy bar until the first count
        // arrives.
        m_progress->setRange(0, 0);
        connect(m_progress, &QProgressDialog::canceled, this, &SyncActions::cancel);
        m_progress->show();
    }
    // Started after every connection is made, so that no progress or finished signal is missed.
    m_session->start();
}

void SyncActions::ended(const carddav::SyncResult& result, const QString& password, bool typed)
{
    // The session is the signal's sender: it goes once the signal is handled.
    m_session.release()->deleteLater();
    if (m_progress) {
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    const QString summary = carddav::summaryText(result.summary);
    // Cancelled is an error kind but not a failure: it reports what was kept and opens no error
    // box.
    const bool failed = result.error && result.error->kind != carddav::SyncError::Kind::Cancelled;
    QString told;
    QString boxed; // the box says more of a refused certificate than the status line
    if (!result.error) {
        told = summary;
    } else if (!failed) {
        told = tr("Synchronisation cancelled; what was done is kept: %1").arg(summary);
    } else {
        told = result.error->describe();
        boxed = result.error->describeInFull();
        if (result.error->kind == carddav::SyncError::Kind::UntrustedCertificate) {
            boxed += QStringLiteral("\n\n") +
                     tr("If it is your server's certificate, accept it in Options, \"Synchronisation\", "
                        "with \"Find address books\".");
        }
        // The partial work is added only when the summary differs from an empty one, e.g. three
        // contacts received before the error.
        if (result.summary != carddav::SyncSummary{}) {
            const QString done = QLatin1Char('\n') + tr("Done before it stopped: %1").arg(summary);
            told += done;
            boxed += done;
        }
    }
    setStatus(told);
    // exchange returns the previous failure and stores this one, or clears it on success or
    // cancel, so the test below compares with the sync before.
    const std::optional<carddav::SyncError::Kind> lastFailure =
        std::exchange(m_lastFailure, failed ? std::optional(result.error->kind) : std::nullopt);
    // The typed password is written only after a sync with no error, so a password the server
    // refused is never kept.
    if (typed && !result.error) {
        m_keyring.writePassword(
            carddav::credentialKey(accountOf(m_account)), password,
            [alive = std::weak_ptr<SyncActions*>(m_alive)](const carddav::CredentialResult& kept) {
                const std::shared_ptr<SyncActions*> self = alive.lock();
                if (self && kept.outcome != carddav::CredentialResult::Outcome::Done) {
                    SyncActions& actions = **self;
                    actions.m_messages.error(&actions.m_window,
                                             tr("The password could not be kept in the keyring (%1): it will "
                                                "be asked for at each synchronisation.")
                                                 .arg(kept.error));
                }
            });
    }
    // A sync of the timer that fails as the last one did is not told again.
    if (failed && (m_shown || result.error->kind != lastFailure)) {
        // Two syncs of the timer failing with the same kind show one box; a sync asked for shows
        // each failure.
        m_messages.error(&m_window, boxed);
    } else if (m_shown && !failed) {
        // A sync asked for that succeeded or was cancelled shows its status text in a box; a
        // timer's success only updates the status.
        m_messages.information(&m_window, told);
    }
    emit finished(result);
}

void SyncActions::setStatus(const QString& status)
{
    // Kept for status(), shown as the command's status tip, and signalled.
    m_status = status;
    m_command->setStatusTip(status);
    emit statusChanged(status);
}

} // namespace app
