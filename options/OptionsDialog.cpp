/*
 * Builds the Options dialog, which edits the program settings held in memory, writes them to the
 * registry file through a registry component, and stores the protection flag and the password,
 * scrambled, in the book's header record. On each show, FormShow copies the settings into the
 * controls and has every added page load its own. On Save, btnOkClick checks the password and
 * WriteZvmReg writes all values in one batch; only after that write succeeds are the controls
 * copied into memory. A changed password must then be confirmed in the password dialog before it
 * replaces AccessPassword. Pages added with addPage are loaded, translated and saved along with
 * the first tab.
 */
#include "options/OptionsDialog.h"

#include "book/ContactRecord.h"
#include "locale/CodePage.h"
#include "locale/Translations.h"
#include "options/AccessCheck.h"
#include "options/NamedControl.h"
#include "options/OptionsPage.h"
#include "options/PasswordDialog.h"
#include "settings/ProgramKey.h"
#include "settings/Registry.h"
#include "settings/RegistryComponent.h"
#include "settings/Scrambler.h"
#include "settings/SettingsFileTexts.h"
#include "widgets/Application.h"
#include "widgets/Cp1252Validator.h"
#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace options {

namespace {

constexpr int kFieldWidth = 230;

// The folder of the running program file, up to and including its last "/".
QString programFolder()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Example: "/a/b/prog" gives "/a/b/"; a path with no "/" gives -1 + 1 = 0 characters, an empty
    // folder.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A password that begins or ends with a character of code 32 or less would be
// asked for at the next start without it, since the header field is read
// back trimmed.
bool hasOuterBlanks(const QString& text)
{
    // Example: " abc" and "abc\t" are refused; an empty text is not, so an empty password passes
    // this check.
    return !text.isEmpty() && (text.front().unicode() <= 32 || text.back().unicode() <= 32);
}

} // namespace

OptionsDialog::OptionsDialog(settings::ProgramSettings& settings, widgets::MessageBoxes& messages,
                             locale::Translations& translations, QWidget& mainWindow, QDialog& frmAbout,
                             book::ContactRecord& header)
    : QDialog(&mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_messages(messages), m_translations(translations), m_mainWindow(mainWindow),
      m_frmAbout(frmAbout), m_header(header)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Zembrin Velmarindo 97"));
    setModal(true);

    // Its parent is the dialog, so it is deleted with it; WriteZvmReg writes through it.
    RegAppDefaultUserConfig1 = new settings::DefaultUserRegistryComponent(this);
    RegAppDefaultUserConfig1->setObjectName(QStringLiteral("RegAppDefaultUserConfig1"));
    settings::useProgramKey(*RegAppDefaultUserConfig1);

    // build must run first, since ChooseLanguage sets the texts of the controls it creates.
    build();
    ChooseLanguage(m_settings.Language);
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::addPage(OptionsPage* page)
{
    // Pages keep the order they were added in, which is the order they load, translate and add
    // values to a Save.
    m_pages.push_back(page);
    PageControl1->addTab(page, page->title());
}

void OptionsDialog::build()
{
    PageControl1 = named<QTabWidget>(this, "PageControl1");
    // Neither the tab widget nor its tabs take keyboard focus, so Tab moves only through the chain
    // set at the end of build.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; addTab reparents it into the tab widget, which then owns it.
    TabSheet1 = named<QWidget>(nullptr, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("Options"));

    chkPos = named<QCheckBox>(TabSheet1, "chkPos");
    chkPwd = named<QCheckBox>(TabSheet1, "chkPwd");
    chkBirthdays = named<QCheckBox>(TabSheet1, "chkBirthdays");
    // toggled also fires when FormShow calls setChecked and the state changes, so the field's
    // enabled state follows the loaded flag too.
    connect(chkPwd, &QCheckBox::toggled, this, &OptionsDialog::chkPwdClick);

    auto edit = [this](const char* name, int maxLength) {
        auto* field = named<QLineEdit>(TabSheet1, name);
        // The password takes at most 10 characters, and city, state and country take at most 30
        // each.
        field->setMaxLength(maxLength);
        field->setMinimumWidth(kFieldWidth);
        // What is typed must fit the code page of the registry file and the book.
        field->setValidator(new widgets::Cp1252Validator(false, field));
        return field;
    };
    auto label = [this](const char* name, QWidget* buddy) {
        auto* text = named<QLabel>(TabSheet1, name);
        text->setBuddy(buddy);
        return text;
    };
    txtPwd = edit("txtPwd", 10);
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    lblPwd = label("lblPwd", txtPwd);
    cboLang = named<QComboBox>(TabSheet1, "cboLang");
    // Item 0 is English and item 1 French; that index is the Language value that is saved and
    // passed to ChooseLanguage.
    cboLang->setEditable(false);
    cboLang->addItem(QStringLiteral("English"));
    cboLang->addItem(QStringLiteral("Français"));
    lblLanguage = label("lblLanguage", cboLang);
    txtCity = edit("txtCity", 30);
    lblDefaultCity = label("lblDefaultCity", txtCity);
    txtState = edit("txtState", 30);
    lblDefaultState = label("lblDefaultState", txtState);
    txtCountry = edit("txtCountry", 30);
    lblDefaultCountry = label("lblDefaultCountry", txtCountry);

    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(chkPos);
    page->addWidget(chkPwd);
    page->addSpacing(6);
    page->addWidget(lblPwd);
    page->addWidget(txtPwd);
    page->addSpacing(6);
    const std::array<std::pair<QLabel*, QWidget*>, 4> rows = {{
        {lblLanguage, cboLang},
        {lblDefaultCity, txtCity},
        {lblDefaultState, txtState},
        {lblDefaultCountry, txtCountry},
    }};
    for (const auto& [text, field] : rows) {
        page->addWidget(text);
        page->addWidget(field);
    }
    page->addSpacing(6);
    page->addWidget(chkBirthdays);
    page->addStretch();

    btnOk = named<QPushButton>(this, "btnOk");
    btnCancel = named<QPushButton>(this, "btnCancel");
    cmdAbout = named<QPushButton>(this, "cmdAbout");
    // Enter, pressed anywhere but on another button, cancels.
    btnCancel->setDefault(true);
    // Save writes the settings store; its errors are shown here rather than
    // unwound through the toolkit's event delivery, those of the settings
    // file by Save itself.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        try {
            btnOkClick();
        } catch (...) {
            widgets::Application::handleException();
        }
    });
    connect(btnCancel, &QPushButton::clicked, this, &OptionsDialog::btnCancelClick);
    connect(cmdAbout, &QPushButton::clicked, this, &OptionsDialog::cmdAboutClick);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 22, 0, 0); // level with the page, below its tab
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(cmdAbout);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // chkBirthdays comes last in the Tab chain, after the buttons, even though it is laid out
    // above them.
    QWidget* order[] = {chkPos,     chkPwd, txtPwd,    cboLang,  txtCity,     txtState,
                        txtCountry, btnOk,  btnCancel, cmdAbout, chkBirthdays};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every show, not only the first, so a dialog reopened after Cancel shows the settings
    // in memory and not the edits that were left in it.
    FormShow();
}

void OptionsDialog::FormShow()
{
    settings::PasswordState& password = m_settings.Password;
    // Starts each showing with no pending change, and with NewPassword equal to the password in
    // force, for the confirmation dialog to compare against.
    password.PasswordChanged = false;
    password.NewPassword = password.AccessPassword;

    widgets::centreWindow(*this, &m_mainWindow);

    chkPos->setChecked(m_settings.ScreenPos);
    chkBirthdays->setChecked(m_settings.BirthdayNotice);
    const int language = m_settings.Language;
    // A stored Language other than 0 or 1 leaves no item selected (index -1).
    cboLang->setCurrentIndex(language == 0 || language == 1 ? language : -1);
    txtCity->setText(m_settings.DefCity);
    txtState->setText(m_settings.DefState);
    txtCountry->setText(m_settings.DefCountry);
    txtPwd->setText(password.AccessPassword);
    chkPwd->setChecked(password.PasswordProtected);
    // Needed when the box was already unchecked: setChecked then emits no toggled, and chkPwdClick
    // would not run.
    if (!password.PasswordProtected) {
        txtPwd->setEnabled(false);
    }
    for (OptionsPage* page : m_pages) {
        page->load();
    }
    // Reinstalls the saved language, which also retranslates each page and its tab.
    ChooseLanguage(m_settings.Language);
    chkPos->setFocus();
}

void OptionsDialog::ChooseLanguage(int language)
{
    m_translations.setLanguage(language);
    retranslateUi();
}

void OptionsDialog::retranslateUi()
{
    chkPos->setText(tr("Save Screen Position"));
    lblLanguage->setText(tr("Select Language"));
    btnCancel->setText(tr("&Cancel"));
    lblDefaultCity->setText(tr("Default City"));
    lblDefaultState->setText(tr("Default State/Province"));
    lblDefaultCountry->setText(tr("Default Country"));
    cmdAbout->setText(tr("&About..."));
    btnOk->setText(tr("&Save"));
    lblPwd->setText(tr("Your Access Password"));
    chkPwd->setText(tr("Protect Access with a password"));
    chkBirthdays->setText(tr("Show upcoming birthdays"));
    for (OptionsPage* page : m_pages) {
        page->retranslateUi();
        // indexOf finds the page's tab wherever it sits, so each tab title follows the new
        // language.
        PageControl1->setTabText(PageControl1->indexOf(page), page->title());
    }
}

void OptionsDialog::changeEvent(QEvent* event)
{
    // An installed translation sends this event to every widget, so a language set from another
    // window also retitles this dialog.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(event);
}

void OptionsDialog::chkPwdClick()
{
    txtPwd->setEnabled(chkPwd->isChecked());
}

void OptionsDialog::WriteZvmReg()
{
    // One replacement of the file holds every value, or none on failure.
    // Of the values this dialog shows, only those changed in it replace
    // what the file holds: another window may have saved the others since
    // this one was shown. One the file lacks is written all the same.
    auto shown = [](const char* name, auto value, bool changed) {
        // The third field is true for an unchanged value, so the write puts it only where the file
        // has no such value yet. Example: with "Lyon" in memory and "Lyon" in the field, the
        // file's own DefCity stays.
        return settings::RegistryValue{QLatin1String(name), value, !changed};
    };
    const bool screenPos = chkPos->isChecked();
    const int language = cboLang->currentIndex();
    const bool birthdayNotice = chkBirthdays->isChecked();
    std::vector<settings::RegistryValue> values = {
        shown("ScreenPos", std::int32_t{screenPos ? 1 : 0}, screenPos != m_settings.ScreenPos),
        shown("Language", std::int32_t{language}, language != m_settings.Language),
        settings::RegistryValue{QStringLiteral("ScreenPosX"), m_mainWindow.pos().x()},
        settings::RegistryValue{QStringLiteral("ScreenPosY"), m_mainWindow.pos().y()},
        shown("DefCity", txtCity->text(), txtCity->text() != m_settings.DefCity),
        shown("DefState", txtState->text(), txtState->text() != m_settings.DefState),
        shown("DefCountry", txtCountry->text(), txtCountry->text() != m_settings.DefCountry),
        settings::RegistryValue{QStringLiteral("LastPath"), programFolder()},
    };
    // Written once changed: a file that never had it stays as it was.
    if (birthdayNotice != m_settings.BirthdayNotice) {
        values.push_back({QStringLiteral("BirthdayNotice"), std::int32_t{birthdayNotice ? 1 : 0}});
    }
    // Each page's values join the same batch as the dialog's own values.
    for (const OptionsPage* page : m_pages) {
        const std::vector<settings::RegistryValue> more = page->values();
        values.insert(values.end(), more.begin(), more.end());
    }
    settings::DefaultUserRegistryComponent& registry = *RegAppDefaultUserConfig1;
    registry.setActive(true);
    // If this throws, the method ends here, so the pages are not told of a save and no value below
    // reaches memory.
    registry.WriteValues(values);
    registry.setActive(false);
    for (OptionsPage* page : m_pages) {
        page->saved();
    }

    settings::PasswordState& password = m_settings.Password;
    password.PasswordProtected = chkPwd->isChecked();
    // Example: with AccessPassword "abc" and "abcd" typed, NewPassword becomes "abcd" and
    // PasswordChanged is set; clearing the box changes only the protection flag.
    if (chkPwd->isChecked() && txtPwd->text() != password.AccessPassword) {
        password.NewPassword = txtPwd->text();
        password.PasswordChanged = true;
    }
    // The protection flag goes into the header at every Save; the password goes in only after
    // btnOkClick has it confirmed.
    m_header[settings::kProtectionField] = settings::Scramble(password.PasswordProtected ? "1" : "0");

    m_settings.DefCity = txtCity->text();
    m_settings.DefState = txtState->text();
    m_settings.DefCountry = txtCountry->text();
    m_settings.ScreenPos = chkPos->isChecked();
    m_settings.BirthdayNotice = birthdayNotice;
    m_settings.Language = cboLang->currentIndex();
    ChooseLanguage(m_settings.Language);
}

void OptionsDialog::btnOkClick()
{
    // With protection off, the typed password is dropped: it is neither checked nor stored.
    if (!chkPwd->isChecked()) {
        txtPwd->clear();
    } else if (hasOuterBlanks(txtPwd->text())) {
        // Refused before anything is written: the password confirmed here
        // must be the one asked for at the next start.
        m_messages.error(this, invalidPasswordText());
        txtPwd->setFocus();
        txtPwd->selectAll();
        return;
    }
    try {
        WriteZvmReg();
    } catch (const settings::RegistryError& error) {
        // Nothing of this Save was written or taken into memory.
        m_messages.error(this, settings::settingsNotSavedText() + QLatin1Char('\n') +
                                   settings::registryErrorText(error));
        return;
    }

    settings::PasswordState& password = m_settings.Password;
    // A new password is kept only if the password dialog confirms it. With no dialog set, or after
    // a cancel, Save stops here with the dialog still open, although the settings file and the
    // header flag were already written.
    if (password.PasswordChanged) {
        if (m_frmPasswordDlg) {
            m_frmPasswordDlg->ShowModal();
        }
        if (!m_frmPasswordDlg || password.PasswordCancelled) {
            txtPwd->setFocus();
            return;
        }
        password.AccessPassword = txtPwd->text();
        // Stored in the header scrambled and in the book's code page, which the field's validator
        // has already held it to.
        m_header[settings::kPasswordField] = settings::Scramble(locale::toCp1252(password.AccessPassword));
    }
    // Closes the dialog only after the write succeeded and any new password was confirmed.
    accept();
}

void OptionsDialog::btnCancelClick()
{
    reject();
}

void OptionsDialog::cmdAboutClick()
{
    // Runs the About dialog modally on top of this one.
    m_frmAbout.exec();
}

} // namespace options
