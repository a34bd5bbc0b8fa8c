/*
 * A page of the Options dialog that sets up an account for address book sync: server, user, chosen
 * address book, trusted certificate fingerprint and an optional period in minutes. load reads the
 * saved sync settings and resets the page. shown combines those settings with the controls, and
 * values marks each entry so that it replaces the file's value only where it changed. Find gets a
 * password from memory, the keyring or a prompt, runs a discovery, offers to trust an unknown
 * certificate and fills the book list. saved stores a password found or typed here in the keyring
 * once Save has written the settings.
 */
#include "options/SyncSettingsBox.h"

#include "carddav/CredentialStore.h"
#include "options/NamedControl.h"
#include "settings/ProgramKey.h"
#include "settings/RegistryComponent.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace options {
namespace {

carddav::SyncAccount accountOf(const settings::SyncSettings& sync)
{
    // The keyring key for the password is built from these three: address book URL, user and
    // certificate fingerprint.
    return {QUrl(sync.addressBook), sync.user, sync.certificate.toLatin1()};
}

} // namespace

SyncSettingsBox::SyncSettingsBox(widgets::MessageBoxes& messages, carddav::CredentialStore& keyring,
                                 QWidget* parent)
    : OptionsPage(parent), m_messages(messages), m_keyring(keyring), m_prompt(askPasswordInDialog),
      m_alive(std::make_shared<SyncSettingsBox*>(this))
{
    setObjectName(QStringLiteral("SyncSettingsBox"));
    txtSyncServer = named<QLineEdit>(this, "txtSyncServer");
    txtSyncServer->setPlaceholderText(QStringLiteral("https://"));
    lblSyncServer = named<QLabel>(this, "lblSyncServer");
    lblSyncServer->setBuddy(txtSyncServer);
    txtSyncUser = named<QLineEdit>(this, "txtSyncUser");
    lblSyncUser = named<QLabel>(this, "lblSyncUser");
    lblSyncUser->setBuddy(txtSyncUser);
    btnSyncFind = named<QPushButton>(this, "btnSyncFind");
    btnSyncFind->setAutoDefault(false);
    connect(btnSyncFind, &QPushButton::clicked, this, &SyncSettingsBox::findAddressBooks);
    cboSyncBook = named<QComboBox>(this, "cboSyncBook");
    lblSyncBook = named<QLabel>(this, "lblSyncBook");
    lblSyncBook->setBuddy(cboSyncBook);
    lblSyncNote = named<QLabel>(this, "lblSyncNote");
    lblSyncNote->setWordWrap(true);
    lblSyncNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    chkSyncPeriodic = named<QCheckBox>(this, "chkSyncPeriodic");
    spnSyncMinutes = named<QSpinBox>(this, "spnSyncMinutes");
    spnSyncMinutes->setRange(settings::kMinSyncMinutes, settings::kMaxSyncMinutes);
    lblSyncMinutes = named<QLabel>(this, "lblSyncMinutes");
    lblSyncMinutes->setBuddy(spnSyncMinutes);
    connect(chkSyncPeriodic, &QCheckBox::toggled, spnSyncMinutes, &QWidget::setEnabled);

    auto* page = new QVBoxLayout(this);
    page->addWidget(lblSyncServer);
    page->addWidget(txtSyncServer);
    page->addWidget(lblSyncUser);
    page->addWidget(txtSyncUser);
    page->addWidget(btnSyncFind, 0, Qt::AlignLeft);
    page->addWidget(lblSyncBook);
    page->addWidget(cboSyncBook);
    page->addWidget(lblSyncNote);
    auto* every = new QHBoxLayout;
    every->addWidget(chkSyncPeriodic);
    every->addWidget(spnSyncMinutes);
    every->addWidget(lblSyncMinutes);
    every->addStretch();
    page->addLayout(every);
    page->addStretch();
    QWidget* order[] = {txtSyncServer, txtSyncUser,     btnSyncFind,
                        cboSyncBook,   chkSyncPeriodic, spnSyncMinutes};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    retranslateUi();
}

SyncSettingsBox::~SyncSettingsBox() = default;

QString SyncSettingsBox::title() const
{
    return tr("Synchronisation");
}

void SyncSettingsBox::load()
{
    // A search still running from an earlier showing is deleted with its signals, and a password
    // typed then is forgotten.
    delete m_discovery;
    m_discovery = nullptr;
    m_password.clear();
    try {
        // Read through a component of its own, so a failed read only empties the page.
        settings::DefaultUserRegistryComponent registry;
        settings::useProgramKey(registry);
        m_loaded = settings::readSyncSettings(registry);
    } catch (const settings::RegistryError&) {
        m_loaded = {}; // the dialog's own reading tells what is wrong with the file
    }
    m_certificate = m_loaded.certificate;
    txtSyncServer->setText(m_loaded.server);
    txtSyncUser->setText(m_loaded.user);
    cboSyncBook->clear();
    if (m_loaded.hasAccount()) {
        // Until a search runs, the list holds just the saved book, shown by the last part of its
        // path. Example: ".../dav/books/family/" shows "family"; a URL with no path part shows in
        // full.
        const QStringList parts =
            QUrl(m_loaded.addressBook).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        cboSyncBook->addItem(parts.isEmpty() ? m_loaded.addressBook : parts.last(), m_loaded.addressBook);
    }
    chkSyncPeriodic->setChecked(m_loaded.periodic);
    spnSyncMinutes->setValue(m_loaded.minutes);
    spnSyncMinutes->setEnabled(m_loaded.periodic);
    setNote({});
    btnSyncFind->setEnabled(true);
}

settings::SyncSettings SyncSettingsBox::shown() const
{
    // Starts from the loaded settings, so fields with no control here keep their saved values.
    settings::SyncSettings sync = m_loaded;
    sync.server = txtSyncServer->text().trimmed();
    sync.user = txtSyncUser->text().trimmed();
    sync.addressBook = cboSyncBook->currentData().toString();
    sync.certificate = m_certificate;
    if (sync.server != m_loaded.server || sync.user != m_loaded.user) {
        // Another account: its address book is one found for it, or none yet.
        if (sync.addressBook == m_loaded.addressBook && m_password.isEmpty()) {
            sync.addressBook.clear();
        }
    }
    sync.periodic = chkSyncPeriodic->isChecked();
    sync.minutes = spnSyncMinutes->value();
    return sync;
}

std::vector<settings::RegistryValue> SyncSettingsBox::values() const
{
    // Only what changed here replaces the file's: the command line may have
    // set the account up since the dialog showed.
    std::vector<settings::RegistryValue> values = settings::syncSettingsValues(shown());
    // Pairs entry i of both lists, which relies on syncSettingsValues giving the same entries in
    // the same order for any settings.
    const std::vector<settings::RegistryValue> before = settings::syncSettingsValues(m_loaded);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i].onlyWhenMissing = values[i].data == before[i].data;
    }
    return values;
}

void SyncSettingsBox::saved()
{
    const settings::SyncSettings sync = shown();
    // Stored only for a complete account, and only if a password was typed or found in this
    // showing. The result arrives later; a failure is shown unless the page is gone by then.
    if (!m_password.isEmpty() && sync.hasAccount()) {
        m_keyring.writePassword(
            carddav::credentialKey(accountOf(sync)), m_password,
            [this, alive = std::weak_ptr<SyncSettingsBox*>(m_alive)](const carddav::CredentialResult& kept) {
                if (alive.lock() && kept.outcome != carddav::CredentialResult::Outcome::Done) {
                    m_messages.error(
                        window(), tr("The password could not be kept in the keyring (%1).").arg(kept.error));
                }
            });
    }
    // What was saved becomes the baseline, so a second Save with no edits marks every value as
    // unchanged.
    m_loaded = sync;
    m_password.clear();
}

void SyncSettingsBox::retranslateUi()
{
    lblSyncServer->setText(tr("Se&rver address"));
    lblSyncUser->setText(tr("&User name"));
    btnSyncFind->setText(tr("&Find address books"));
    lblSyncBook->setText(tr("Address &book"));
    chkSyncPeriodic->setText(tr("Sync at start and &every"));
    lblSyncMinutes->setText(tr("minutes", "after the number of minutes between syncs"));
    spnSyncMinutes->setAccessibleName(tr("Minutes between syncs"));
}

void SyncSettingsBox::setNote(const QString& text)
{
    lblSyncNote->setText(text);
    // An empty note is hidden, so it leaves no blank line on the page.
    lblSyncNote->setVisible(!text.isEmpty());
}

void SyncSettingsBox::findAddressBooks()
{
    const settings::SyncSettings sync = shown();
    if (sync.server.isEmpty() || sync.user.isEmpty()) {
        setNote(tr("Give the server's address and your user name first."));
        // searched tells listeners that this search ended without a discovery.
        emit searched();
        return;
    }
    // A password typed or found earlier in this showing is reused without asking again.
    if (!m_password.isEmpty()) {
        discover(m_password);
        return;
    }
    auto askAndDiscover = [this] {
        const QString question =
            tr("Password of %1 at %2:").arg(txtSyncUser->text().trimmed(), txtSyncServer->text().trimmed());
        if (const std::optional<QString> typed = m_prompt(window(), question)) {
            m_password = *typed;
            discover(*typed);
        } else {
            emit searched();
        }
    };
    // The keyring keeps the password of the account already set up.
    if (!m_loaded.hasAccount() || sync.server != m_loaded.server || sync.user != m_loaded.user) {
        askAndDiscover();
        return;
    }
    // Disabled while the keyring answers, so a second click cannot start another read.
    btnSyncFind->setEnabled(false);
    m_keyring.readPassword(carddav::credentialKey(accountOf(m_loaded)),
                           [this, askAndDiscover, alive = std::weak_ptr<SyncSettingsBox*>(m_alive)](
                               const carddav::CredentialResult& kept) {
                               // The page may have been deleted before the keyring answered; the
                               // weak pointer has then expired and nothing is touched.
                               if (!alive.lock()) {
                                   return;
                               }
                               btnSyncFind->setEnabled(true);
                               if (kept.outcome == carddav::CredentialResult::Outcome::Done) {
                                   discover(kept.password);
                               } else {
                                   // A keyring miss or failure falls back to asking the user.
                                   askAndDiscover();
                               }
                           });
}

void SyncSettingsBox::discover(const QString& password)
{
    // Any earlier discovery is deleted first, and its pending finished signal goes with it.
    delete m_discovery;
    const QByteArray certificate = m_certificate.toLatin1();
    m_discovery = new carddav::Discovery(
        QUrl::fromUserInput(txtSyncServer->text().trimmed()),
        carddav::Credentials{txtSyncUser->text().trimmed(), password, certificate}, this);
    connect(m_discovery, &carddav::Discovery::finished, this,
            [this, password](const carddav::DiscoveryResult& result) { found(result, password); });
    btnSyncFind->setEnabled(false);
    setNote(tr("Looking for address books..."));
    m_discovery->start();
}

bool SyncSettingsBox::acceptCertificate(const carddav::SyncError& refused)
{
    const QString fingerprint = QString::fromLatin1(refused.certificate.fingerprint);
    // There is nothing to offer when no fingerprint came with the error, or when the one already
    // trusted was refused anyway.
    if (fingerprint.isEmpty() || fingerprint == m_certificate) {
        return false;
    }
    const QString question =
        refused.describeInFull() + QStringLiteral("\n\n") +
        tr("Anyone between you and the server could present a certificate of their own. Trust this one "
           "only if you know it is your server's: it alone is then accepted for this account, and a "
           "different one is refused again.");
    if (!m_messages.allowRisk(window(), question, tr("&Trust this certificate"), tr("&Refuse"))) {
        return false;
    }
    // Only the fingerprint in memory changes; Save writes it with the page's values.
    m_certificate = fingerprint;
    return true;
}

void SyncSettingsBox::found(const carddav::DiscoveryResult& result, const QString& password)
{
    // deleteLater, since this runs inside the discovery's own finished signal.
    m_discovery->deleteLater();
    m_discovery = nullptr;
    btnSyncFind->setEnabled(true);
    if (result.error) {
        if (result.error->kind == carddav::SyncError::Kind::WrongPassword) {
            // A rejected password is forgotten, so the next search asks again.
            m_password.clear();
        }
        setNote(result.error->describeInFull());
        // A trusted certificate retries with the same password. The retry cannot loop, because
        // acceptCertificate returns false for the fingerprint already trusted.
        if (result.error->kind == carddav::SyncError::Kind::UntrustedCertificate &&
            acceptCertificate(*result.error)) {
            discover(password);
            return;
        }
        emit searched();
        return;
    }
    m_password = password;
    const QString current = cboSyncBook->currentData().toString();
    cboSyncBook->clear();
    for (const carddav::AddressBookInfo& book : result.addressBooks) {
        cboSyncBook->addItem(book.shownName(), book.url.toString());
    }
    // The book chosen before the search stays selected if it was found again; otherwise the first
    // found is selected.
    const int kept = cboSyncBook->findData(current);
    cboSyncBook->setCurrentIndex(kept >= 0 ? kept : 0);
    // The note appears only when there is a choice to make; with a single book found it is
    // cleared.
    setNote(result.addressBooks.size() > 1 ? tr("%n address books found: choose one.", nullptr,
                                                static_cast<int>(result.addressBooks.size()))
                                           : QString());
    cboSyncBook->setFocus();
    emit searched();
}

} // namespace options
