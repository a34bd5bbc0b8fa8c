#include "app/SyncActions.h"

#include "app/MainWindow.h"
#include "app/SyncTexts.h"
#include "carddav/CredentialStore.h"
#include "carddav/SyncSession.h"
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

carddav::SyncAccount accountOf(const settings::SyncSettings& sync)
{
    return {QUrl(sync.addressBook), sync.user, sync.certificate.toLatin1()};
}

} // namespace

SyncActions::SyncActions(MainWindow& window, ProgramSettings& settings, widgets::MessageBoxes& messages,
                         carddav::CredentialStore& keyring)
    : QObject(&window), m_window(window), m_settings(settings), m_messages(messages), m_keyring(keyring),
      m_prompt(options::askPasswordInDialog), m_command(new QAction(&window)), m_timer(new QTimer(this)),
      m_alive(std::make_shared<SyncActions*>(this))
{
    setObjectName(QStringLiteral("SyncActions"));
    m_command->setObjectName(QStringLiteral("actSync"));
    m_command->setShortcut(QKeySequence(Qt::Key_F5));
    m_command->setShortcutContext(Qt::WindowShortcut);
    window.addAction(m_command);
    connect(m_command, &QAction::triggered, this, &SyncActions::syncNow);
    connect(m_timer, &QTimer::timeout, this, [this] { start(false); });
    window.installEventFilter(this);
    readSettings();
}

SyncActions::~SyncActions() = default;

void SyncActions::readSettings()
{
    try {
        settings::DefaultUserRegistryComponent registry;
        settings::useProgramKey(registry);
        m_account = settings::readSyncSettings(registry);
    } catch (const settings::RegistryError& error) {
        setStatus(settings::registryErrorText(error));
    }
    if (m_account.periodic && m_account.hasAccount()) {
        m_timer->start(m_account.minutes * 60 * 1000);
    } else {
        m_timer->stop();
    }
    ChooseLanguage(language());
}

void SyncActions::ChooseLanguage(int language)
{
    m_command->setText(syncTexts(language).command);
    m_command->setEnabled(m_account.hasAccount());
}

bool SyncActions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::Show && !m_openedOnce) {
            // The book opens as the window is first shown: the sync at start comes after.
            m_openedOnce = true;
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
    if (running() || m_starting || !m_window.book().fileOpen()) {
        return;
    }
    const SyncTexts texts = syncTexts(language());
    if (!m_account.hasAccount()) {
        if (shown) {
            m_messages.information(&m_window, texts.noAccount);
        }
        return;
    }
    m_starting = true;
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
            const SyncTexts texts = syncTexts(actions.language());
            if (!actions.m_shown) {
                actions.setStatus(texts.noPassword);
                return;
            }
            const QString question =
                texts.askPassword.arg(actions.m_account.user, QUrl(actions.m_account.addressBook).host());
            if (const std::optional<QString> typed = actions.m_prompt(&actions.m_window, question)) {
                actions.run(*typed, true);
            }
        });
}

void SyncActions::run(const QString& password, bool typed)
{
    if (!m_window.book().fileOpen()) {
        return;
    }
    const SyncTexts texts = syncTexts(language());
    carddav::SyncOptions options;
    options.dateOrder = locale::dateOrderOf(QLocale());
    options.conflictMark = texts.conflictMark;
    m_session =
        std::make_unique<carddav::SyncSession>(m_window.book(), accountOf(m_account), password, options);
    connect(m_session.get(), &carddav::SyncSession::progressed, this, [this](const carddav::SyncProgress& p) {
        const QString line = syncProgressText(p, language());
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
        m_progress->setWindowTitle(texts.title);
        m_progress->setCancelButtonText(texts.cancel);
        m_progress->setWindowModality(Qt::NonModal); // the window stays in use
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(0);
        m_progress->setRange(0, 0);
        connect(m_progress, &QProgressDialog::canceled, this, &SyncActions::cancel);
        m_progress->show();
    }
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
    const SyncTexts texts = syncTexts(language());
    const QString summary = syncSummaryText(result.summary, language());
    const bool failed = result.error && result.error->kind != carddav::SyncError::Kind::Cancelled;
    QString told;
    if (!result.error) {
        told = summary;
    } else if (!failed) {
        told = texts.cancelled + summary;
    } else {
        told = syncErrorText(*result.error, language());
        if (result.summary != carddav::SyncSummary{}) {
            told += QLatin1Char('\n') + texts.stopped + summary;
        }
    }
    setStatus(told);
    const std::optional<carddav::SyncError::Kind> lastFailure =
        std::exchange(m_lastFailure, failed ? std::optional(result.error->kind) : std::nullopt);
    if (typed && !result.error) {
        m_keyring.writePassword(
            carddav::credentialKey(accountOf(m_account)), password,
            [alive = std::weak_ptr<SyncActions*>(m_alive)](const carddav::CredentialResult& kept) {
                const std::shared_ptr<SyncActions*> self = alive.lock();
                if (self && kept.outcome != carddav::CredentialResult::Outcome::Done) {
                    SyncActions& actions = **self;
                    actions.m_messages.error(&actions.m_window,
                                             syncTexts(actions.language()).keyringFailed.arg(kept.error));
                }
            });
    }
    // A sync of the timer that fails as the last one did is not told again.
    if (failed && (m_shown || result.error->kind != lastFailure)) {
        m_messages.error(&m_window, told);
    } else if (m_shown && !failed) {
        m_messages.information(&m_window, told);
    }
    emit finished(result);
}

void SyncActions::setStatus(const QString& status)
{
    m_status = status;
    m_command->setStatusTip(status);
    emit statusChanged(status);
}

} // namespace app
