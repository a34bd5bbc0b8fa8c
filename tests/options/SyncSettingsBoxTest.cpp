// Options' "Synchronisation" part, offscreen, against a Radicale the test
// starts: the address books found and one chosen, the timer's values, Save
// putting the account in the settings file and the password in the keyring
// only, a wrong password said there, an untrusted certificate refused unless
// the user trusts that one, and the texts in both languages. The keyring is
// the in-memory double, the password dialog and the message boxes scripts.
#include "DavServer.h"
#include "MemoryCredentialStore.h"
#include "TestProgram.h"
#include "UserInput.h"

#include "app/SyncActions.h"
#include "options/SyncSettingsBox.h"
#include "settings/ProgramKey.h"
#include "settings/RegistryComponent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSslCertificate>
#include <QTabWidget>
#include <QToolButton>

namespace {

using widgets::ScriptedMessageBoxes;

// The fingerprint of the server's certificate as a certificate viewer shows it, "3A:F0:...".
QString fingerprintShown(const DavServer& server)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.certificate());
    EXPECT_EQ(certificates.size(), 1);
    return certificates.isEmpty()
               ? QString()
               : QString::fromLatin1(certificates[0].digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

class SyncSettingsBoxTest : public TestProgram {
protected:
    MemoryCredentialStore keyring;
    std::unique_ptr<DavServer> server;
    options::SyncSettingsBox* box = nullptr;
    int asked = 0;
    std::optional<QString> typed; // what the password dialog answers

    void SetUp() override
    {
        if (const std::optional<QString> missing = DavServer::missing(DavServer::Kind::Radicale)) {
            GTEST_SKIP() << missing->toStdString();
        }
        server = std::make_unique<DavServer>(DavServer::Kind::Radicale);
    }
    void startAll()
    {
        QString why;
        ASSERT_TRUE(server->start({}, &why)) << why.toStdString();
        start();
        box = new options::SyncSettingsBox(boxes, keyring);
        box->setPasswordPrompt([this](QWidget*, const QString&) {
            ++asked;
            return typed;
        });
        frmOptions->addPage(box);
    }
    template <typename T> T* part(const char* name) { return child<T>(*box, name); }
    // Opens Options; `inside` runs while it is up, then Save or Cancel closes it.
    void withOptions(std::function<void()> inside, const char* closeWith = "btnOk")
    {
        whenShown(*frmOptions, [this, inside, closeWith] {
            inside();
            child<QPushButton>(*frmOptions, closeWith)->click();
        });
        child<QToolButton>(*frmMain, "ConfigBut")->click();
        EXPECT_FALSE(frmOptions->isVisible());
    }
    // Clicks Find and waits for the answer.
    void find()
    {
        bool done = false;
        const auto connection =
            QObject::connect(box, &options::SyncSettingsBox::searched, [&] { done = true; });
        part<QPushButton>("btnSyncFind")->click();
        EXPECT_TRUE(waitUntil([&] { return done; }, 30000)) << "no answer from the server";
        QObject::disconnect(connection);
    }
    settings::SyncSettings saved()
    {
        settings::DefaultUserRegistryComponent registry;
        settings::useProgramKey(registry);
        return settings::readSyncSettings(registry);
    }
    QStringList books()
    {
        QStringList names;
        auto* combo = part<QComboBox>("cboSyncBook");
        for (int i = 0; i < combo->count(); ++i) {
            names << combo->itemText(i);
        }
        return names;
    }
};

} // namespace

TEST_F(SyncSettingsBoxTest, FindsTheAddressBooksAndSaveKeepsTheChosenOneWithThePasswordInTheKeyringOnly)
{
    const std::optional<QUrl> work = server->addAddressBook(QStringLiteral("work"), QStringLiteral("Work"));
    ASSERT_TRUE(work);
    startAll();
    withOptions([&] {
        auto* pages = child<QTabWidget>(*frmOptions, "PageControl1");
        EXPECT_EQ(pages->tabText(pages->indexOf(box)), QStringLiteral("Synchronisation"));
        part<QLineEdit>("txtSyncServer")->setText(server->root().toString());
        part<QLineEdit>("txtSyncUser")->setText(server->user());

        // A wrong password: said in the part, nothing listed.
        typed = QStringLiteral("wrong");
        find();
        EXPECT_EQ(part<QLabel>("lblSyncNote")->text(),
                  QStringLiteral("The server refused the user name or the password"));
        EXPECT_TRUE(books().isEmpty());

        typed = server->password();
        find();
        EXPECT_EQ(asked, 2);
        QStringList found = books();
        found.sort();
        EXPECT_EQ(found, (QStringList{QStringLiteral("Contacts"), QStringLiteral("Work")}));
        auto* combo = part<QComboBox>("cboSyncBook");
        combo->setCurrentIndex(combo->findText(QStringLiteral("Work")));
        part<QCheckBox>("chkSyncPeriodic")->setChecked(true);
        part<QSpinBox>("spnSyncMinutes")->setValue(10);
    });
    const settings::SyncSettings account = saved();
    EXPECT_EQ(account.server, server->root().toString());
    EXPECT_EQ(account.user, server->user());
    EXPECT_EQ(QUrl(account.addressBook), *work);
    EXPECT_TRUE(account.periodic);
    EXPECT_EQ(account.minutes, 10);
    EXPECT_TRUE(waitUntil([&] { return !keyring.passwords.empty(); }));
    EXPECT_EQ(keyring.passwords[carddav::credentialKey({*work, server->user(), {}})], server->password());
    QFile file(QString::fromStdString(registryFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(server->password().toUtf8()))
        << "the password is in the settings file";

    // Shown again as saved; finding again takes the password from the keyring.
    withOptions(
        [&] {
            EXPECT_EQ(part<QLineEdit>("txtSyncServer")->text(), server->root().toString());
            EXPECT_EQ(part<QComboBox>("cboSyncBook")->currentData().toString(), work->toString());
            EXPECT_TRUE(part<QCheckBox>("chkSyncPeriodic")->isChecked());
            EXPECT_EQ(part<QSpinBox>("spnSyncMinutes")->value(), 10);
            find();
            EXPECT_EQ(asked, 2);
            EXPECT_EQ(part<QComboBox>("cboSyncBook")->currentData().toString(), work->toString());
        },
        "btnCancel");
}

TEST_F(SyncSettingsBoxTest, TheTextsFollowTheLanguageAndEveryFieldHasAName)
{
    startAll();
    struct Case {
        int language;
        const char* title;
        const char* find;
        const char* periodic;
        const char* minutes;
    };
    const Case cases[] = {
        {0, "Synchronisation", "&Find address books", "Sync at start and &every", "Minutes between syncs"},
        {1, "Synchronisation", "&Chercher les carnets", "Synchroniser au démarrage et &toutes les",
         "Minutes entre deux synchronisations"},
    };
    for (const Case& c : cases) {
        frmOptions->ChooseLanguage(c.language);
        auto* pages = child<QTabWidget>(*frmOptions, "PageControl1");
        EXPECT_EQ(pages->tabText(pages->indexOf(box)), QString::fromUtf8(c.title));
        EXPECT_EQ(part<QPushButton>("btnSyncFind")->text(), QString::fromUtf8(c.find));
        EXPECT_EQ(part<QCheckBox>("chkSyncPeriodic")->text(), QString::fromUtf8(c.periodic));
        EXPECT_EQ(part<QSpinBox>("spnSyncMinutes")->accessibleName(), QString::fromUtf8(c.minutes));
    }
    // The fields are named by their labels.
    for (const char* field : {"txtSyncServer", "txtSyncUser", "cboSyncBook", "spnSyncMinutes"}) {
        bool labelled = false;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            labelled = labelled || label->buddy() == child<QWidget>(*box, field);
        }
        EXPECT_TRUE(labelled) << field;
    }
}

// A self-signed certificate: the setup stops with what it is, in the
// window's language, and asks; refusing is the default. Trusted, the setup
// goes on, Save keeps its fingerprint with the account, and the window's
// syncs accept it; another certificate in its place is refused again, by the
// sync and by the setup alike.
TEST_F(SyncSettingsBoxTest, AnUntrustedCertificateIsRefusedUntilTheUserTrustsThatOneAlone)
{
    server = std::make_unique<DavServer>(DavServer::Kind::Radicale, true);
    QString why;
    ASSERT_TRUE(server->useTls(&why)) << why.toStdString();
    startAll();
    ASSERT_TRUE(frmMain->book().fileOpen());
    auto* sync = new app::SyncActions(*frmMain, boxes, keyring);
    std::vector<carddav::SyncResult> results;
    QObject::connect(sync, &app::SyncActions::finished,
                     [&](const carddav::SyncResult& result) { results.push_back(result); });
    const QString first = fingerprintShown(*server);
    typed = server->password();
    auto lastBox = [&] {
        return boxes.shown().isEmpty() ? ScriptedMessageBoxes::Shown{} : boxes.shown().back();
    };
    auto setUp = [&] {
        part<QLineEdit>("txtSyncServer")->setText(server->root().toString());
        part<QLineEdit>("txtSyncUser")->setText(server->user());
        find();
    };

    // Refused unless the user says otherwise, in French here.
    withOptions(
        [&] {
            frmOptions->ChooseLanguage(1);
            setUp();
            ASSERT_EQ(boxes.shown().size(), 1);
            const ScriptedMessageBoxes::Shown question = lastBox();
            EXPECT_EQ(question.kind, ScriptedMessageBoxes::Kind::Risk);
            for (const QString& piece :
                 {QStringLiteral("Délivré à : 127.0.0.1"), QStringLiteral("Empreinte SHA-256 : ") + first}) {
                EXPECT_TRUE(question.text.contains(piece))
                    << piece.toStdString() << " in " << question.text.toStdString();
            }
            // Its dates as French writes them.
            EXPECT_TRUE(question.text.contains(
                QRegularExpression(QStringLiteral("Valide du \\d\\d/\\d\\d/\\d{4} au \\d\\d/\\d\\d/\\d{4}"))))
                << question.text.toStdString();
            EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("&Faire confiance à ce certificat"),
                                                     QStringLiteral("&Refuser")}));
            EXPECT_TRUE(part<QLabel>("lblSyncNote")->text().contains(first)) << "said on the page too";
            EXPECT_TRUE(books().isEmpty());
        },
        "btnCancel");
    EXPECT_TRUE(saved().certificate.isEmpty());

    // Trusted: the address books are found, and Save keeps that certificate.
    boxes.clear();
    boxes.setNextAnswer(true);
    withOptions([&] {
        setUp();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(lastBox().kind, ScriptedMessageBoxes::Kind::Risk);
        EXPECT_TRUE(lastBox().text.contains(QStringLiteral("SHA-256 fingerprint: ") + first));
        EXPECT_EQ(lastBox().buttons,
                  (QStringList{QStringLiteral("&Trust this certificate"), QStringLiteral("&Refuse")}));
        EXPECT_EQ(books(), QStringList{QStringLiteral("Contacts")});
    });
    const settings::SyncSettings account = saved();
    EXPECT_EQ(QUrl(account.addressBook), server->addressBook());
    EXPECT_EQ(account.certificate, first.toLower().remove(QLatin1Char(':')));
    EXPECT_EQ(asked, 2);

    // The window's syncs accept it.
    EXPECT_TRUE(waitUntil([&] { return !keyring.passwords.empty(); }));
    sync->readSettings();
    boxes.clear();
    sync->syncNow();
    ASSERT_TRUE(waitUntil([&] { return results.size() == 1; }, 60000));
    EXPECT_FALSE(results[0].error) << results[0].error->describe().toStdString();
    EXPECT_EQ(lastBox().kind, ScriptedMessageBoxes::Kind::Information);

    // Another certificate in its place: refused with what it is.
    server->stop();
    ASSERT_TRUE(server->useTls(&why)) << why.toStdString();
    ASSERT_TRUE(server->start({}, &why)) << why.toStdString();
    const QString second = fingerprintShown(*server);
    ASSERT_NE(second, first);
    sync->syncNow();
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }, 60000));
    ASSERT_TRUE(results[1].error);
    EXPECT_EQ(results[1].error->kind, carddav::SyncError::Kind::UntrustedCertificate);
    EXPECT_EQ(lastBox().kind, ScriptedMessageBoxes::Kind::Error);
    for (const QString& piece :
         {QStringLiteral("Issued to: 127.0.0.1"), QStringLiteral("SHA-256 fingerprint: ") + second,
          QStringLiteral("Options")}) {
        EXPECT_TRUE(lastBox().text.contains(piece))
            << piece.toStdString() << " in " << lastBox().text.toStdString();
    }

    // And by the setup, which asks about the new one; refused, the first stays.
    boxes.clear();
    withOptions([&] {
        find();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(lastBox().kind, ScriptedMessageBoxes::Kind::Risk);
        EXPECT_TRUE(lastBox().text.contains(second));
    });
    EXPECT_EQ(saved().certificate, account.certificate);
}
