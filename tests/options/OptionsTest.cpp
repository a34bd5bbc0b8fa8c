// The settings at start and the Options dialog, offscreen.
#include "FileSizeLimit.h"
#include "LockHolder.h"
#include "NonRegularFiles.h"
#include "SettingsText.h"
#include "TestProgram.h"
#include "UserInput.h"
#include "settings/RegistryComponent.h"
#include "widgets/Desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <sys/stat.h>

namespace {

// Fixture for the Options tests: it reaches the dialog's controls by object name, reads back the
// recorded error boxes and builds settings files, working on frmOptions, frmMain, the scripted
// boxes and the program state through TestProgram.
class OptionsTest : public TestProgram {
protected:
    // Every helper below goes through this reference and looks its control up again on each call,
    // so no test keeps a pointer to a control between showings.
    QWidget& options() { return *frmOptions; }
    // Each lookup is typed to the control's class, so a test asking for a line edit gets a
    // QLineEdit it can type into or query for its length and echo mode.
    QLineEdit* edit(const char* name) { return child<QLineEdit>(options(), name); }
    QCheckBox* check(const char* name) { return child<QCheckBox>(options(), name); }
    QComboBox* language() { return child<QComboBox>(options(), "cboLang"); }
    // A QLabel gives its label text; for the other names these tests pass (check boxes, push
    // buttons, tool buttons) the widget is read as a QAbstractButton.
    QString text(QWidget& window, const char* name)
    {
        QWidget* w = child(window, name);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        return qobject_cast<QAbstractButton*>(w)->text();
    }
    // The texts of the error boxes shown so far, in UTF-8.
    std::vector<std::string> errorBoxes() const
    {
        // Only boxes of kind Error are kept, in the order shown; toStdString gives UTF-8, which is
        // why the expected texts below can carry accented letters straight from the source.
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown()) {
            if (box.kind == widgets::ScriptedMessageBoxes::Kind::Error) {
                texts.push_back(box.text.toStdString());
            }
        }
        return texts;
    }
    using Texts = std::vector<std::string>;

    // Clicks with the mouse, so that an error escaping the click reaches the
    // general error handler as in the program.
    void click(QWidget& window, const char* name) { QTest::mouseClick(child(window, name), Qt::LeftButton); }

    // Opens the Options dialog from the main window; `inside` runs while it is up.
    void withOptions(std::function<void()> inside)
    {
        // The callback is armed before the button is pressed because the dialog comes up during
        // the click; once the click returns the dialog must be gone, so every `inside` has to
        // close it, by Save, Cancel, Escape, Enter or the close box.
        whenShown(*frmOptions, std::move(inside));
        child<QToolButton>(*frmMain, "ConfigBut")->click();
        EXPECT_FALSE(frmOptions->isVisible());
    }

    // The settings file's lock is waited for this long by `window`'s settings.
    static void shortenLockWait(QWidget& window)
    {
        // The RegistryComponent is found under the window by its object name; with the wait cut to
        // 50 ms, a lock held elsewhere is reported quickly instead of stalling the test.
        child<settings::RegistryComponent>(window, "RegAppDefaultUserConfig1")
            ->registry()
            .setLockWait(std::chrono::milliseconds(50));
    }

    // A settings file holding the program's key with `values`.
    static std::string settingsWith(std::initializer_list<std::string_view> values)
    {
        // The file opens with the REGEDIT4 header, a blank line and the section of the program's
        // key under HKEY_LOCAL_MACHINE; each value line is appended after it, so
        // {"\"Language\"=dword:00000001"} gives that key one value.
        std::string file = regFile({"REGEDIT4", "", std::string("[HKEY_LOCAL_MACHINE\\") + kKey + "]"});
        for (std::string_view value : values) {
            file += regFile({value});
        }
        return file;
    }

    // The window is placed while it is made, before it has a frame.
    QPoint screenCentred() const
    {
        // The whole screen geometry is taken from the origin, and the main window's own size, not
        // its frame size, is centred in it.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        return widgets::centredOn(QRect(QPoint(0, 0), screen), frmMain->size());
    }
};

} // namespace

// Checks the fixed layout: title, fixed size, help button, a single tab, field limits, the two
// languages, Cancel as the default button, the first focus and the tab order.
TEST_F(OptionsTest, TheDialogHasItsControlsTextsAndTabOrder)
{
    start();
    withOptions([&] {
        EXPECT_EQ(options().windowTitle(), "Zembrin Velmarindo 97");
        EXPECT_EQ(options().minimumSize(), options().maximumSize()) << "fixed size";
        EXPECT_TRUE(options().windowFlags() & Qt::WindowContextHelpButtonHint);
        auto* pages = child<QTabWidget>(options(), "PageControl1");
        ASSERT_EQ(pages->count(), 1);
        EXPECT_EQ(pages->tabText(0), "Options");
        EXPECT_EQ(pages->widget(0)->objectName(), "TabSheet1");
        EXPECT_EQ(edit("txtPwd")->maxLength(), 10);
        EXPECT_EQ(edit("txtPwd")->echoMode(), QLineEdit::Password);
        for (const char* name : {"txtCity", "txtState", "txtCountry"}) {
            EXPECT_EQ(edit(name)->maxLength(), 30) << name;
        }
        EXPECT_EQ(language()->count(), 2);
        EXPECT_EQ(language()->itemText(0), "English");
        EXPECT_EQ(language()->itemText(1), QString::fromUtf8("Français"));
        EXPECT_FALSE(language()->isEditable());
        // Cancel being the default button is what makes Enter cancel the dialog, as
        // EnterCancelsAndWritesNothing relies on.
        EXPECT_TRUE(child<QPushButton>(options(), "btnCancel")->isDefault());
        EXPECT_FALSE(child<QPushButton>(options(), "btnOk")->isDefault());
        EXPECT_EQ(options().focusWidget(), check("chkPos"));

        const QStringList order = {"chkPos",   "chkPwd",     "txtPwd", "cboLang",   "txtCity",
                                   "txtState", "txtCountry", "btnOk",  "btnCancel", "cmdAbout"};
        // The walk starts at chkPos and follows the focus chain; each stop must carry the next
        // name in `order`.
        QWidget* w = child(options(), "chkPos");
        edit("txtPwd")->setEnabled(true); // a disabled field takes no focus
        for (const QString& name : order) {
            EXPECT_EQ(w->objectName(), name);
            w = w->nextInFocusChain();
            // Labels, the tab widget and disabled widgets take no focus and are stepped over, as
            // the Tab key would do.
            while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) {
                w = w->nextInFocusChain();
            }
        }
        click(options(), "btnCancel");
    });
}

// Every captioned control is checked in each language code; code 2 is no known language and must
// show the English texts, the same as code 0.
TEST_F(OptionsTest, ALanguagesTextsAreThoseOfTheTable)
{
    struct Row {
        const char* control;
        const char* english;
        const char* french;
    };
    const Row rows[] = {
        {"chkPos", "Save Screen Position", "Sauvegarde de la position de l'écran"},
        {"lblLanguage", "Select Language", "Choisir le langage"},
        {"btnCancel", "&Cancel", "&Annuler"},
        {"lblDefaultCity", "Default City", "Ville par défaut"},
        {"lblDefaultState", "Default State/Province", "Province par défaut"},
        {"lblDefaultCountry", "Default Country", "Pays par défaut"},
        {"cmdAbout", "&About...", "À &propos de ..."},
        {"btnOk", "&Save", "&Sauvegarder"},
        {"lblPwd", "Your Access Password", "Votre mot de passe d'accès"},
        {"chkPwd", "Protect Access with a password", "Protéger l'accès avec un mot de passe"},
        {"chkBirthdays", "Show upcoming birthdays", "Afficher les fêtes à venir"},
    };
    start();
    for (int code : {0, 1, 2}) {
        frmOptions->ChooseLanguage(code);
        for (const Row& row : rows) {
            // The table holds UTF-8 literals, so they are converted with fromUtf8 before being
            // compared with the widget texts.
            EXPECT_EQ(text(options(), row.control), QString::fromUtf8(code == 1 ? row.french : row.english))
                << row.control << " " << code;
        }
    }
}

// With no settings yet, start writes the program's key section but no value, and the program runs
// in English, centred, with empty defaults and no error.
TEST_F(OptionsTest, AFirstStartMakesTheKeyAndRunsInEnglishCentredWithEmptyDefaults)
{
    start();
    EXPECT_NE(readFile(registryFile).find(std::string("[HKEY_LOCAL_MACHINE\\") + kKey + "]"),
              std::string::npos);
    EXPECT_FALSE(programKey()->ValueExists("Language")) << "reading writes no value";
    EXPECT_EQ(state.Language, 0);
    EXPECT_EQ(text(*frmMain, "lblName"), "Last Name");
    EXPECT_EQ(frmMain->pos(), screenCentred());
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_EQ(errorBoxes(), Texts{});

    withOptions([&] {
        EXPECT_EQ(language()->currentIndex(), 0);
        EXPECT_FALSE(check("chkPos")->isChecked());
        EXPECT_FALSE(check("chkPwd")->isChecked());
        EXPECT_FALSE(edit("txtPwd")->isEnabled());
        for (const char* name : {"txtPwd", "txtCity", "txtState", "txtCountry"}) {
            EXPECT_EQ(edit(name)->text(), "") << name;
        }
        // Centred on the main window.
        EXPECT_EQ(options().pos(),
                  widgets::centredOn(frmMain->frameGeometry(), options().frameGeometry().size()));
        click(options(), "btnCancel");
    });
}

// The eight values are ScreenPos, Language, ScreenPosX, ScreenPosY, DefCity, DefState, DefCountry
// and LastPath; a first Save with nothing changed still writes them all.
TEST_F(OptionsTest, SaveWritesAllEightValuesAndTakesThemIntoMemory)
{
    start();
    // The window is moved first so that the position Save stores is known: 40 and 30, even though
    // ScreenPos is 0.
    frmMain->move(40, 30);
    withOptions([&] { click(options(), "btnOk"); });
    auto key = programKey();
    EXPECT_EQ(key->ReadInteger("ScreenPos"), 0);
    EXPECT_EQ(key->ReadInteger("Language"), 0);
    EXPECT_EQ(key->ReadInteger("ScreenPosX"), 40);
    EXPECT_EQ(key->ReadInteger("ScreenPosY"), 30);
    for (const char* name : {"DefCity", "DefState", "DefCountry"}) {
        EXPECT_TRUE(key->ValueExists(name)) << name;
        EXPECT_EQ(key->ReadString(name), "") << name;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // LastPath is the program's folder up to and including its last slash: for /opt/zv/prog it is
    // /opt/zv/.
    EXPECT_EQ(key->ReadString("LastPath"), program.left(program.lastIndexOf('/') + 1));
    EXPECT_TRUE(key->ReadString("LastPath").endsWith('/'));

    withOptions([&] {
        check("chkPos")->click();
        typeText(edit("txtCity"), QString::fromUtf8("Montréal"));
        typeText(edit("txtState"), QString::fromUtf8("Québec"));
        typeText(edit("txtCountry"), "Canada");
        click(options(), "btnOk");
    });
    EXPECT_EQ(key->ReadInteger("ScreenPos"), 1);
    EXPECT_EQ(key->ReadString("DefCity"), QString::fromUtf8("Montréal"));
    // The literal is split after \xe9 because "b" is a hex digit and would otherwise be read into
    // the escape; the file holds é as the single Windows-1252 byte while ReadString gives the text
    // back as Unicode.
    EXPECT_NE(readFile(registryFile)
                  .find("\"DefState\"=\"Qu\xe9"
                        "bec\""),
              std::string::npos)
        << "Windows-1252 in the file";
    // Save takes the values into memory at once, with no restart needed.
    EXPECT_TRUE(state.ScreenPos);

    // New starts a contact with the defaults at once.
    child<QToolButton>(*frmMain, "NewBut")->click();
    // New fills city, state and country of the fresh contact from the saved defaults.
    EXPECT_EQ(child<QLineEdit>(*frmMain, "txtCity")->text(), QString::fromUtf8("Montréal"));
    EXPECT_EQ(child<QLineEdit>(*frmMain, "txtState")->text(), QString::fromUtf8("Québec"));
    EXPECT_EQ(child<QLineEdit>(*frmMain, "txtCountry")->text(), "Canada");

    // The next showing starts from what was saved.
    withOptions([&] {
        EXPECT_TRUE(check("chkPos")->isChecked());
        EXPECT_EQ(edit("txtCountry")->text(), "Canada");
        click(options(), "btnCancel");
    });
    // restart reads the settings file again, so the values must also have reached the file, not
    // only memory.
    restart();
    EXPECT_EQ(state.DefCity, QString::fromUtf8("Montréal"));
    EXPECT_TRUE(state.ScreenPos);
}

// The birthday notice is on by default; a Save that leaves it unchanged writes no BirthdayNotice
// value, while turning it off writes 0 and turning it on again writes 1.
TEST_F(OptionsTest, TheBirthdayNoticeIsOnUntilTurnedOffAndKeptOnceChanged)
{
    start();
    auto* notice = child(*frmMain, "birthdayNotice");
    withOptions([&] {
        EXPECT_TRUE(check("chkBirthdays")->isChecked());
        click(options(), "btnOk");
    });
    EXPECT_FALSE(programKey()->ValueExists("BirthdayNotice")) << "unchanged, so not written";

    // A contact whose date is today shows once the notice is on again.
    writeBook({fixtures::header(),
               fixtures::contact("Martin", "Anne")
                   .put(646, QDate::currentDate().toString(QStringLiteral("dd-MM-61")).toStdString())});
    restart();
    notice = child(*frmMain, "birthdayNotice");
    EXPECT_TRUE(notice->isVisible());
    withOptions([&] {
        check("chkBirthdays")->click();
        click(options(), "btnOk");
    });
    EXPECT_EQ(programKey()->ReadInteger("BirthdayNotice"), 0);
    EXPECT_FALSE(state.BirthdayNotice);
    EXPECT_FALSE(notice->isVisible());

    restart();
    EXPECT_FALSE(state.BirthdayNotice);
    notice = child(*frmMain, "birthdayNotice");
    EXPECT_FALSE(notice->isVisible());
    withOptions([&] {
        EXPECT_FALSE(check("chkBirthdays")->isChecked());
        check("chkBirthdays")->click();
        click(options(), "btnOk");
    });
    EXPECT_EQ(programKey()->ReadInteger("BirthdayNotice"), 1);
    EXPECT_TRUE(notice->isVisible());
}

// On Save the dialog takes the new language before it closes, while the main window is
// retranslated only once the dialog's showing has ended.
TEST_F(OptionsTest, TheLanguageChangesTheDialogAtOnceAndTheMainWindowWhenItCloses)
{
    start();
    withOptions([&] {
        QComboBox* combo = language();
        combo->setFocus();
        // With the combo focused, the Down key moves the selection from English (0) to Français
        // (1) as a user would.
        QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), 1);
        click(options(), "btnOk");
        EXPECT_EQ(text(options(), "chkPos"), QString::fromUtf8("Sauvegarde de la position de l'écran"));
        EXPECT_EQ(text(*frmMain, "lblName"), "Last Name") << "not before the dialog has closed";
    });
    EXPECT_EQ(state.Language, 1);
    EXPECT_EQ(text(*frmMain, "lblName"), "Nom");
    // The Options caption reads the same in both languages, while New becomes &Nouveau.
    EXPECT_EQ(text(*frmMain, "ConfigBut"), "&Options");
    EXPECT_EQ(text(*frmMain, "NewBut"), "&Nouveau");
    EXPECT_EQ(programKey()->ReadInteger("Language"), 1);

    restart();
    EXPECT_EQ(text(*frmMain, "lblName"), "Nom") << "read back at the next start";
}

// A stored Language of 5 is kept in memory as read, shows English, leaves the combo with no
// selection (-1), and Save then writes -1, which as a 32-bit dword is ffffffff.
TEST_F(OptionsTest, AnUnknownLanguageShowsNoSelectionAndSavesMinusOne)
{
    programKey()->WriteInteger("Language", 5);
    start();
    EXPECT_EQ(state.Language, 5);
    EXPECT_EQ(text(*frmMain, "lblName"), "Last Name");
    withOptions([&] {
        EXPECT_EQ(language()->currentIndex(), -1);
        EXPECT_EQ(text(options(), "btnOk"), "&Save");
        click(options(), "btnOk");
    });
    EXPECT_EQ(programKey()->ReadInteger("Language"), -1);
    EXPECT_NE(readFile(registryFile).find("\"Language\"=dword:ffffffff"), std::string::npos);
    EXPECT_EQ(state.Language, -1);
}

// Enter triggers the default Cancel button whichever of these four controls has focus, so neither
// the typed country nor the checked password box reaches the file or memory.
TEST_F(OptionsTest, EnterCancelsAndWritesNothing)
{
    start();
    const std::string before = readFile(registryFile);
    for (const char* focus : {"txtCity", "chkPos", "cboLang", "txtPwd"}) {
        SCOPED_TRACE(focus);
        withOptions([&] {
            typeText(edit("txtCountry"), "France");
            check("chkPwd")->setChecked(true);
            QWidget* w = child(options(), focus);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
        });
        // The file is compared byte for byte, so any write at all, even of unchanged values, would
        // fail the test.
        EXPECT_EQ(readFile(registryFile), before);
        EXPECT_EQ(state.DefCountry, "");
        EXPECT_FALSE(state.Password.PasswordProtected);
    }

    // Escape and the close box cancel as well, and what was typed is gone next time.
    withOptions([&] {
        typeText(edit("txtCity"), "Lyon");
        QTest::keyClick(&options(), Qt::Key_Escape);
    });
    withOptions([&] {
        // Each showing refills the fields from the settings in memory, so text typed in a
        // cancelled showing does not come back.
        EXPECT_EQ(edit("txtCity")->text(), "");
        typeText(edit("txtCity"), "Lyon");
        options().close();
    });
    EXPECT_EQ(readFile(registryFile), before);
    EXPECT_EQ(state.DefCity, "");
}

// With chkPos saved on, both Quit and closing from the title bar store the position and the next
// start reopens there; with it off the window is centred even though a position stays stored.
TEST_F(OptionsTest, TheWindowReopensWhereItWasLeftOnlyWhenAskedTo)
{
    start();
    withOptions([&] {
        check("chkPos")->setChecked(true);
        click(options(), "btnOk");
    });
    frmMain->move(123, 77);
    child<QToolButton>(*frmMain, "ExitBut")->click();
    // exitRequested counts the program's requests to end, so the test can restart instead of
    // quitting for real.
    EXPECT_EQ(exitRequested->count(), 1);
    restart();
    EXPECT_EQ(frmMain->pos(), QPoint(123, 77));

    // Closing from the title bar saves the position the same way.
    frmMain->move(150, 90);
    EXPECT_TRUE(frmMain->close());
    restart();
    EXPECT_EQ(frmMain->pos(), QPoint(150, 90));

    withOptions([&] {
        check("chkPos")->setChecked(false);
        click(options(), "btnOk");
    });
    restart();
    EXPECT_EQ(frmMain->pos(), screenCentred()) << "centred, whatever position is stored";
    // Turning chkPos off does not clear the stored position: it still holds 150, which is simply
    // not used.
    EXPECT_EQ(programKey()->ReadInteger("ScreenPosX"), 150);
}

TEST_F(OptionsTest, ARegistryErrorAtStartIsShownAndTheProgramRunsOn)
{
    writeFile(registryFile, "REGEDIT4\r\nthis is no value\r\n");
    start();
    ASSERT_EQ(errorBoxes().size(), 1u);
    EXPECT_EQ(errorBoxes()[0].rfind(
                  std::string("Failed to create key ") + kKey + "\n" + registryFile + ", line 2: ", 0),
              0u)
        << errorBoxes()[0];
    EXPECT_EQ(text(*frmMain, "lblName"), "Last Name") << "the window still gets its texts";
    EXPECT_EQ(state.Language, 0);

    // Quitting reports that the position cannot be written, and ends all the same.
    boxes.clear();
    child<QToolButton>(*frmMain, "ExitBut")->click();
    EXPECT_EQ(exitRequested->count(), 1);
    EXPECT_EQ(errorBoxes().size(), 1u);
    // Quit closes the book even though the position could not be written.
    EXPECT_FALSE(frmMain->book().fileOpen());
    EXPECT_EQ(readFile(registryFile), "REGEDIT4\r\nthis is no value\r\n") << "never overwritten";
}

// ScreenPosX holds a string where a number is read, so reading stops there: ScreenPos and
// Language, read before it, take effect and DefCity, after it, does not.
TEST_F(OptionsTest, AValueOfTheWrongTypeStopsTheReadingThere)
{
    writeFile(registryFile, std::string("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\") + kKey +
                                "]\r\n\"ScreenPos\"=dword:00000001\r\n\"Language\"=dword:00000001\r\n"
                                "\"ScreenPosX\"=\"left\"\r\n\"DefCity\"=\"Lyon\"\r\n");
    start();
    EXPECT_EQ(errorBoxes(), Texts{"Failed to get data for 'ScreenPosX'"});
    EXPECT_TRUE(state.ScreenPos);
    EXPECT_EQ(state.Language, 1) << "read before the error";
    EXPECT_EQ(state.DefCity, "") << "not read after it";
    EXPECT_EQ(text(*frmMain, "lblName"), "Nom");
}

// The settings file is damaged while the dialog is open, so Save fails at creating the key, shows
// an error and keeps the dialog up.
TEST_F(OptionsTest, ARegistryErrorDuringSaveIsShownAndTheDialogStaysOpen)
{
    start();
    withOptions([&] {
        writeFile(registryFile, "damaged\r\n");
        language()->setCurrentIndex(1);
        typeText(edit("txtCity"), "Lyon");
        click(options(), "btnOk");
        ASSERT_EQ(errorBoxes().size(), 1u);
        EXPECT_EQ(errorBoxes()[0].rfind(
                      std::string("Your settings were not saved.\nFailed to create key ") + kKey + "\n", 0),
                  0u)
            << errorBoxes()[0];
        EXPECT_TRUE(options().isVisible());
        EXPECT_EQ(state.Language, 0) << "nothing is taken into memory";
        EXPECT_EQ(state.DefCity, "");
        // The Save button is still English, showing that the language picked in the combo was not
        // applied when the save failed.
        EXPECT_EQ(text(options(), "btnOk"), "&Save");
        click(options(), "btnCancel");
    });
    EXPECT_EQ(readFile(registryFile), "damaged\r\n");
}

TEST_F(OptionsTest, AboutOpensOverTheMainWindowAndTakesTheLanguageWhenNextShown)
{
    start();
    // Arms the check for the About window before pressing About, since it opens during the click,
    // and closes it again with its own button.
    auto about = [&](const char* caption) {
        whenShown(*frmAbout, [&, caption] {
            EXPECT_TRUE(options().isVisible()) << "the Options dialog stays open beneath";
            EXPECT_EQ(frmAbout->pos(),
                      widgets::centredOn(frmMain->frameGeometry(), frmAbout->frameGeometry().size()));
            EXPECT_EQ(frmAbout->windowTitle(), caption);
            child<QPushButton>(*frmAbout, "Button1")->click();
        });
        click(options(), "cmdAbout");
    };
    withOptions([&] {
        about("About Zembrin Velmarindo 97");
        language()->setCurrentIndex(1);
        click(options(), "btnOk");
    });
    withOptions([&] {
        // The caption follows the language saved in the previous showing; the French caption
        // carries no accent.
        about("A propos de Zembrin Velmarindo 97");
        click(options(), "btnCancel");
    });
}

// Another process holds a flock on the settings file's lock file: start still reads the settings,
// since reading takes no lock, while Save and Quit are refused after the shortened wait with the
// in-use message, here in French because Language is 1.
TEST_F(OptionsTest, ASettingsLockHeldByAnotherProgramFreezesNeitherStartNorSaveNorQuit)
{
    writeFile(registryFile, settingsWith({"\"Language\"=dword:00000001", "\"DefCity\"=\"Lyon\""}));
    const std::string before = readFile(registryFile);
    LockHolder otherProgram(registryFile + ".lock", LockHolder::Kind::Flock);
    ASSERT_TRUE(otherProgram.holding());
    const std::string inUse = "Le fichier de réglages " + registryFile +
                              " est utilisé par un autre programme ; réessayez quand il aura terminé.";

    start();
    EXPECT_EQ(errorBoxes(), Texts{}) << "reading takes no lock";
    EXPECT_EQ(state.Language, 1);
    EXPECT_EQ(state.DefCity, "Lyon");
    EXPECT_EQ(text(*frmMain, "lblName"), "Nom");
    shortenLockWait(*frmMain);
    shortenLockWait(*frmOptions);

    withOptions([&] {
        typeText(edit("txtCountry"), "France");
        click(options(), "btnOk");
        EXPECT_EQ(
            errorBoxes(),
            Texts{"Vos réglages n'ont pas été enregistrés.\nFailed to set data for 'ScreenPos'\n" + inUse});
        EXPECT_TRUE(options().isVisible());
        EXPECT_EQ(state.DefCountry, "") << "nothing is taken into memory";
        click(options(), "btnCancel");
    });
    EXPECT_EQ(readFile(registryFile), before);

    boxes.clear();
    child<QToolButton>(*frmMain, "ExitBut")->click();
    EXPECT_EQ(exitRequested->count(), 1) << "Quit ends the program all the same";
    EXPECT_EQ(errorBoxes(), Texts{"Failed to set data for 'ScreenPosX'\n" + inUse});
    EXPECT_EQ(readFile(registryFile), before);
}

TEST_F(OptionsTest, ASettingsFileThatIsNotARegularFileIsReportedAndTheProgramStartsFromTheDefaults)
{
    for (const nonregular::Kind kind : {nonregular::Kind::Fifo, nonregular::Kind::ZeroDevice}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Each round stops the program, puts a FIFO or the zero device at the settings path and
        // resets the boxes and the state, so the second kind is checked from defaults too.
        stop();
        std::filesystem::remove(registryFile);
        ASSERT_TRUE(nonregular::make(kind, registryFile));
        boxes.clear();
        state = app::ProgramSettings{};
        start();
        EXPECT_EQ(errorBoxes(), Texts{std::string("Failed to create key ") + kKey + "\nCannot read " +
                                      registryFile + ": it is not a regular file"});
        EXPECT_TRUE(frmMain->isVisible());
        EXPECT_EQ(state.Language, 0);
        EXPECT_EQ(text(*frmMain, "lblName"), "Last Name");
    }
}

// A folder at the lock file's path: reading needs no lock and succeeds, and only Save fails, with
// the system's "Is a directory" text after the French message.
TEST_F(OptionsTest, WhereNoLockFileCanBeMadeTheSettingsAreReadAndOnlyASaveIsRefused)
{
    writeFile(registryFile, settingsWith({"\"Language\"=dword:00000001", "\"DefState\"=\"Vaud\""}));
    const std::string before = readFile(registryFile);
    // A folder in its place: no lock file can be made there, also by root.
    ASSERT_EQ(::mkdir((registryFile + ".lock").c_str(), 0700), 0);

    start();
    EXPECT_EQ(errorBoxes(), Texts{});
    EXPECT_EQ(state.Language, 1);
    EXPECT_EQ(state.DefState, "Vaud");
    withOptions([&] {
        EXPECT_EQ(edit("txtState")->text(), "Vaud");
        click(options(), "btnOk");
        EXPECT_EQ(errorBoxes(),
                  Texts{"Vos réglages n'ont pas été enregistrés.\nFailed to set data for 'ScreenPos'\n"
                        "Impossible de créer le fichier de verrou " +
                        registryFile + ".lock : Is a directory"});
        click(options(), "btnCancel");
    });
    EXPECT_EQ(readFile(registryFile), before);
}

// A file size limit leaving room for a few of the eight values makes Save fail part-way; the file
// must then be unchanged and nothing taken into memory, so a Save is all or nothing.
TEST_F(OptionsTest, SaveWritesEitherEveryValueOrNone)
{
    start();
    const std::string before = readFile(registryFile);
    withOptions([&] {
        check("chkPos")->click();
        typeText(edit("txtCity"), "Lyon");
        typeText(edit("txtCountry"), "France");
        {
            // Room for two or three of the eight values only.
            FileSizeLimit nearlyFullDisk(before.size() + 60);
            click(options(), "btnOk");
        }
        EXPECT_EQ(errorBoxes(), Texts{"Your settings were not saved.\nFailed to set data for 'ScreenPos'\n"
                                      "Cannot write " +
                                      registryFile + ": File too large"});
        EXPECT_TRUE(options().isVisible());
        click(options(), "btnCancel");
    });
    EXPECT_EQ(readFile(registryFile), before) << "no value of the Save was written";
    EXPECT_FALSE(state.ScreenPos);
    EXPECT_EQ(state.DefCity, "");
}

// A second Options window, opened with the old values before the first one saves, must write only
// what it changed: in the first case it sets the state to Ile and the city stays Alpha, not its
// stale Paris.
TEST_F(OptionsTest, TwoOptionsWindowsNeverUndoEachOthersSaves)
{
    using Change = std::function<void(QWidget&)>;
    auto type = [](const char* field, const char* text) -> Change {
        return [field, text](QWidget& dialog) {
            QLineEdit* line = child<QLineEdit>(dialog, field);
            // Selecting all first makes the typed text replace the field's text instead of being
            // added to it.
            line->selectAll();
            typeText(line, QString::fromUtf8(text));
        };
    };
    struct Case {
        const char* what;
        Change first;       // in the window that saves first
        Change second;      // in the window shown before that Save, saved after it
        const char* values; // what the file holds then, as "Name=value" lines
    };
    const Case cases[] = {
        {"city, then state", type("txtCity", "Alpha"), type("txtState", "Ile"),
         "DefCity=Alpha DefState=Ile DefCountry=Suisse Language=0 ScreenPos=0"},
        {"language, then country",
         [](QWidget& dialog) { child<QComboBox>(dialog, "cboLang")->setCurrentIndex(1); },
         type("txtCountry", "France"),
         "DefCity=Paris DefState=Vaud DefCountry=France Language=1 ScreenPos=0"},
        {"position kept, then city", [](QWidget& dialog) { child<QCheckBox>(dialog, "chkPos")->click(); },
         type("txtCity", "Berne"), "DefCity=Berne DefState=Vaud DefCountry=Suisse Language=0 ScreenPos=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(registryFile, settingsWith({"\"ScreenPos\"=dword:00000000", "\"Language\"=dword:00000000",
                                              "\"DefCity\"=\"Paris\"", "\"DefState\"=\"Vaud\"",
                                              "\"DefCountry\"=\"Suisse\""}));
        restart();
        // Another copy of the program, started at the same time, with its
        // own settings and its Options window already open.
        app::ProgramSettings otherState = state;
        locale::Translations otherTranslations;
        options::OptionsDialog other(otherState, boxes, otherTranslations, *frmMain, *frmAbout,
                                     frmMain->book().header());
        other.show();
        ASSERT_EQ(child<QLineEdit>(other, "txtCity")->text(), "Paris");

        withOptions([&] {
            c.first(options());
            click(options(), "btnOk");
        });
        c.second(other);
        click(other, "btnOk");
        EXPECT_FALSE(other.isVisible());
        EXPECT_EQ(errorBoxes(), Texts{});

        auto key = programKey();
        QStringList held;
        for (const char* name : {"DefCity", "DefState", "DefCountry"}) {
            held << QString(name) + "=" + key->ReadString(name);
        }
        for (const char* name : {"Language", "ScreenPos"}) {
            held << QString(name) + "=" + QString::number(key->ReadInteger(name));
        }
        // The expected text lists the three strings and then Language and ScreenPos, in the order
        // they are read above.
        EXPECT_EQ(held.join(' ').toStdString(), c.values);
    }
}
