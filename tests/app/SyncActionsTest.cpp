// The sync in the main window, offscreen, against a Radicale the test
// starts: the command from the context menu and its accelerator, the
// progress line and the summary, the list showing what came in, the sync at
// start and on the timer, Cancel, and the errors in the user's words. The
// keyring is the in-memory double, the password dialog a script.
#include "DavServer.h"
#include "MemoryCredentialStore.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "SyncHarness.h"
#include "TempDir.h"
#include "UserInput.h"

#include "app/ExchangeActions.h"
#include "app/MainWindow.h"
#include "app/SyncActions.h"
#include "locale/Translations.h"
#include "settings/ProgramKey.h"
#include "settings/RegistryComponent.h"
#include "settings/SyncSettings.h"
#include "widgets/ContactListBox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using app::MainWindow;
using widgets::ScriptedMessageBoxes;

namespace {

// Each test gets a fresh folder, a settings file inside it and a running Radicale server from
// SetUp. The window is built only when the test calls start(), so a test can write the account
// settings and fill the keyring before the window reads them.
class SyncActionsTest : public ::testing::Test {
protected:
    TempDir dir; // the book's folder, and the settings file's
    // Points the registry at a file in the temporary folder for the fixture's lifetime, so
    // setAccount never writes the user's own settings. dir is declared first, so it is built
    // before this variable and destroyed after it.
    ScopedEnvironment registryFile{"ZVM97_REGISTRY", dir.file("registry.reg").c_str()};
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    MemoryCredentialStore keyring;
    // Started in SetUp; some tests stop it to make the server unreachable, or to preload cards
    // before starting it again.
    std::unique_ptr<DavServer> server;
    std::unique_ptr<MainWindow> window;
    // Set by start(); null until a test calls it.
    app::SyncActions* sync = nullptr;
    QStringList statuses;       // every status shown, in order
    bool progressShown = false; // the progress dialog was up while a progress line showed
    // One entry per finished signal, in arrival order; waitForSync counts these, so a test that
    // clears it starts the count again from zero.
    std::vector<carddav::SyncResult> results;
    // Counts calls of the scripted password prompt; a test compares it before and after a sync to
    // tell whether the keyring supplied the password.
    int passwordsAsked = 0;
    // Left empty, the prompt answers as if cancelled, which the first part of the password test
    // relies on.
    std::optional<QString> typedPassword; // what the password dialog answers

    void SetUp() override
    {
        // Skips the test, with the reason given, when a Radicale server cannot be run on this
        // machine, instead of failing it.
        if (const std::optional<QString> missing = DavServer::missing(DavServer::Kind::Radicale)) {
            GTEST_SKIP() << missing->toStdString();
        }
        // Enters the temporary folder before the server starts and the window is built, so work
        // done by relative path during the test lands inside it.
        dir.enter();
        server = std::make_unique<DavServer>(DavServer::Kind::Radicale);
        QString why;
        // start fills why when it fails; the assertion ends the test, and TearDown still runs.
        ASSERT_TRUE(server->start({}, &why)) << why.toStdString();
    }
    // statuses, results and passwordsAsked are declared after window, so by default they would be
    // destroyed before it. Resetting it here ends the window first, while the lambdas connected in
    // start can still write to them.
    void TearDown() override { window.reset(); }

    // The keyring key for this server's address book and user, with its third part empty; tests
    // store and look up the password under it.
    QString key() const { return carddav::credentialKey({server->addressBook(), server->user(), {}}); }
    // Writes an account for the running server through the program's registry key. The window
    // picks it up when start builds it, and SyncActions reads it again on readSettings. The 5
    // minutes are what the timer test expects.
    void setAccount(bool periodic = false)
    {
        settings::DefaultUserRegistryComponent registry;
        settings::useProgramKey(registry);
        settings::SyncSettings account;
        account.server = server->root().toString();
        account.user = server->user();
        account.addressBook = server->addressBook().toString();
        account.periodic = periodic;
        account.minutes = 5;
        settings::writeSyncSettings(registry, account);
    }
    // Builds the window and its SyncActions, swaps the password dialog for a scripted one, and
    // records every status and result. Call it after setAccount and after filling the keyring,
    // because the sync at start runs with what they hold.
    MainWindow& start()
    {
        window = std::make_unique<MainWindow>(settings, boxes, translations);
        sync = new app::SyncActions(*window, boxes, keyring);
        // Each call is counted and answered with whatever typedPassword holds at that moment.
        sync->setPasswordPrompt([this](QWidget*, const QString&) {
            ++passwordsAsked;
            return typedPassword;
        });
        QObject::connect(sync, &app::SyncActions::statusChanged, [this](const QString& status) {
            statuses << status;
            auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("syncProgress"));
            // A status counts as shown only if the dialog named syncProgress is visible and
            // already carries that same text when the signal arrives. Once it is true it stays
            // true.
            progressShown =
                progressShown || (progress && progress->isVisible() && progress->labelText() == status);
        });
        QObject::connect(sync, &app::SyncActions::finished,
                         [this](const carddav::SyncResult& result) { results.push_back(result); });
        window->show();
        return *window;
    }
    // Waits for the next sync to end.
    bool waitForSync(std::size_t count = 1)
    {
        // Waits up to 60 seconds until count results have arrived in total since results was last
        // cleared, not count more from now.
        return waitUntil([&] { return results.size() >= count; }, 60000);
    }
    QStringList listEntries() const
    {
        // Reads the texts of the list box named lstList in display order.
        auto* list = window->findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out << list->itemText(i);
        }
        return out;
    }
};

} // namespace

// Two cards on the server and one contact only in the local book: a single sync should pull two
// and push one, leaving three contacts on both sides.
TEST_F(SyncActionsTest, TheCommandSyncsShowingItsProgressThenWhatItDidAndTheListShowsWhatCameIn)
{
    // Another client writes two cards straight to the server before the window exists.
    OtherClient phone(server->addressBook(), server->user(), server->password());
    phone.create(QStringLiteral("martin"), phoneCard(QStringLiteral("Martin"), QStringLiteral("Paul"), "01"));
    phone.create(QStringLiteral("durand"), phoneCard(QStringLiteral("Durand"), QStringLiteral("Lise"), "02"));
    {
        // The block closes the book before the window opens it; the contact added here is the one
        // the sync must send.
        SyncedBook book(dir.file("ZVM97.NAM"));
        book.add("Local", "Anne", "03");
    }
    setAccount();
    // With the password already in the keyring the prompt is never used, as the passwordsAsked
    // check at the end confirms.
    keyring.passwords[key()] = server->password();
    start();

    // In the list's context menu, with its accelerator, in the window's language.
    std::unique_ptr<QMenu> menu(window->findChild<app::ExchangeActions*>()->makeContextMenu(nullptr));
    QAction* command = sync->command();
    EXPECT_TRUE(menu->actions().contains(command));
    EXPECT_EQ(command->text(), QStringLiteral("S&ynchronise"));
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(command->isEnabled());

    window->activateWindow();
    // F5 reaches the action only through the active window, so the test waits for activation
    // before the key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(waitForSync());
    EXPECT_FALSE(results[0].error) << results[0].error->describe().toStdString();
    EXPECT_TRUE(statuses.contains(QStringLiteral("Connecting to the server...")))
        << statuses.join('|').toStdString();
    EXPECT_TRUE(progressShown) << "the progress line was not shown in its dialog";
    // The summary is the only message box: 2 received are the server's two cards, and 1 sent is
    // the local one.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("2 received, 1 sent")});
    EXPECT_EQ(sync->status(), QStringLiteral("2 received, 1 sent"));
    EXPECT_TRUE(
        waitUntil([&] { return !window->findChild<QProgressDialog*>(QStringLiteral("syncProgress")); }));
    // The list is sorted by key, so the local contact falls between the two that came in.
    EXPECT_EQ(listEntries(), (QStringList{QStringLiteral("Durand Lise"), QStringLiteral("Local Anne"),
                                          QStringLiteral("Martin Paul")}));
    EXPECT_EQ(phone.names(), (std::vector<std::string>{"Durand Lise", "Local Anne", "Martin Paul"}));
    EXPECT_EQ(passwordsAsked, 0);
}

TEST_F(SyncActionsTest, AtStartAndOnTheTimerTheSyncRunsUnseenAndShowsOnlyWhatWentWrong)
{
    setAccount(true);
    keyring.passwords[key()] = server->password();
    OtherClient phone(server->addressBook(), server->user(), server->password());
    phone.create(QStringLiteral("martin"), phoneCard(QStringLiteral("Martin"), QStringLiteral("Paul"), "01"));
    start();
    // The 5 minutes written by setAccount, as milliseconds: 5 * 60 * 1000 = 300000.
    EXPECT_TRUE(sync->timer()->isActive());
    EXPECT_EQ(sync->timer()->interval(), 5 * 60 * 1000);
    // This sync runs without any key press; it is results[0].
    ASSERT_TRUE(waitForSync(1)) << "no sync at start";
    EXPECT_EQ(listEntries(), QStringList{QStringLiteral("Martin Paul")});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    // Unseen: at no point did a progress line show in its dialog.
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(sync->status(), QStringLiteral("1 received, 0 sent"));

    // The timer's next turn brings what changed meanwhile.
    phone.create(QStringLiteral("durand"), phoneCard(QStringLiteral("Durand"), QStringLiteral("Lise"), "02"));
    // Restarting the timer at 10 ms brings its next turn at once instead of after five minutes;
    // stopping it right after the sync keeps further turns from running.
    sync->timer()->start(10);
    ASSERT_TRUE(waitForSync(2)) << "no sync on the timer";
    sync->timer()->stop();
    EXPECT_EQ(listEntries(), (QStringList{QStringLiteral("Durand Lise"), QStringLiteral("Martin Paul")}));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A server gone is told once, not at every turn.
    server->stop();
    sync->timer()->start(10);
    // With the server stopped, waiting for results 3 and 4 covers two failing turns, yet only one
    // message box may appear.
    ASSERT_TRUE(waitForSync(4));
    sync->timer()->stop();
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("The server could not be reached")))
        << boxes.texts().value(0).toStdString();

    // Turned off in the settings: no timer.
    setAccount(false);
    // Re-reads the account now marked not periodic; the timer must stop.
    sync->readSettings();
    EXPECT_FALSE(sync->timer()->isActive());
}

TEST_F(SyncActionsTest, CancelStopsTheSyncAndTheNextOneCompletesIt)
{
    std::vector<QByteArray> cards;
    // 600 cards make the receiving phase long enough for Cancel to land part way through it.
    for (int n = 0; n < 600; ++n) {
        cards.push_back(phoneCard(QStringLiteral("Name%1").arg(n), QStringLiteral("Anne"), "01"));
    }
    // The server is stopped to take the preloaded cards, then started with them in place.
    server->stop();
    ASSERT_TRUE(server->preload(cards));
    ASSERT_TRUE(server->start());
    setAccount();
    keyring.passwords[key()] = server->password();
    start();
    // Added after start's recorder, this handler clicks the dialog's only push button, taken as
    // Cancel, whenever a "Receiving contacts" status shows while the dialog exists.
    QObject::connect(sync, &app::SyncActions::statusChanged, [this](const QString& status) {
        if (status.startsWith(QStringLiteral("Receiving contacts"))) {
            if (auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("syncProgress"))) {
                progress->findChild<QPushButton*>()->click(); // Cancel
            }
        }
    });
    sync->syncNow();
    ASSERT_TRUE(waitForSync(1));
    ASSERT_TRUE(results[0].error);
    EXPECT_EQ(results[0].error->kind, carddav::SyncError::Kind::Cancelled);
    // Cancelling is reported as information, not as an error, and names what was kept.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Information);
    EXPECT_TRUE(
        boxes.texts()[0].startsWith(QStringLiteral("Synchronisation cancelled; what was done is kept: ")))
        << boxes.texts()[0].toStdString();
    // Fewer than 600 entries show that Cancel cut the receiving short.
    EXPECT_LT(listEntries().size(), 600);

    // Removes every slot on statusChanged, start's recorder included, so the second sync is not
    // cancelled. statuses and progressShown stop updating from here on.
    QObject::disconnect(sync, &app::SyncActions::statusChanged, nullptr, nullptr);
    sync->syncNow();
    ASSERT_TRUE(waitForSync(2));
    EXPECT_FALSE(results[1].error);
    // The second sync fetches the rest, so all 600 are listed.
    EXPECT_EQ(listEntries().size(), 600);
}

TEST_F(SyncActionsTest, APasswordIsAskedWhenTheKeyringHasNoneAndErrorsAreToldInTheUsersLanguage)
{
    setAccount();
    start();

    // None kept, the dialog cancelled: nothing happens.
    sync->syncNow();
    EXPECT_TRUE(waitUntil([&] { return passwordsAsked == 1; }));
    // The prompt gave no password, so no sync may finish; the 50 ms wait gives a stray finished
    // signal time to arrive.
    QTest::qWait(50);
    EXPECT_TRUE(results.empty());

    // Typed wrong: told, not kept; in French when the window speaks French.
    struct Case {
        int language;
        const char* refused;
    };
    const Case cases[] = {
        {0, "The server refused the user name or the password"},
        {1, "Le serveur a refusé le nom d'utilisateur ou le mot de passe"},
    };
    for (const Case& c : cases) {
        // Index 1 switches the window to French, whose message the second case expects.
        window->ChooseLanguage(c.language);
        boxes.clear();
        results.clear();
        typedPassword = QStringLiteral("wrong");
        sync->syncNow();
        ASSERT_TRUE(waitForSync());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Error);
        // rfind with position 0 returns 0 only when the box text begins with the expected
        // sentence.
        EXPECT_EQ(boxes.texts()[0].toStdString().rfind(c.refused, 0), 0u) << boxes.texts()[0].toStdString();
        // A password the server refused is never put in the keyring.
        EXPECT_EQ(keyring.passwords.count(key()), 0u);
    }

    // Typed right: synced, and kept for the next time.
    window->ChooseLanguage(0);
    boxes.clear();
    results.clear();
    typedPassword = server->password();
    sync->syncNow();
    ASSERT_TRUE(waitForSync());
    EXPECT_FALSE(results[0].error);
    // Polled, since the password may be stored after finished fires.
    EXPECT_TRUE(waitUntil([&] { return keyring.passwords[key()] == server->password(); }));
    const int asked = passwordsAsked;
    results.clear();
    sync->syncNow();
    ASSERT_TRUE(waitForSync());
    // The second sync takes the password from the keyring, so the prompt count does not change.
    EXPECT_EQ(passwordsAsked, asked);
}

TEST_F(SyncActionsTest, WithoutAnAccountTheCommandIsOffAndSaysWhereToSetOneUp)
{
    start();
    // With no account written, the command starts disabled.
    EXPECT_FALSE(sync->command()->isEnabled());
    sync->syncNow();
    // Even with the command off, syncNow explains where an account is set up instead of doing
    // nothing.
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("No synchronisation account is set up: set one up in Options, "
                                         "\"Synchronisation\".")});

    // Options closed after setting one up; the command's text follows the
    // language installed.
    setAccount();
    sync->readSettings();
    EXPECT_TRUE(sync->command()->isEnabled());
    translations.setLanguage(1);
    // processEvents lets the language change reach the action before its text is read; the same
    // holds when switching back.
    QCoreApplication::processEvents();
    EXPECT_EQ(sync->command()->text(), QStringLiteral("S&ynchroniser"));
    translations.setLanguage(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(sync->command()->text(), QStringLiteral("S&ynchronise"));
}
