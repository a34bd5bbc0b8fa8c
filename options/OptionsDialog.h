#pragma once

#include "settings/ProgramSettings.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace book {
struct ContactRecord;
}
namespace locale {
class Translations;
} // namespace locale
namespace settings {
class DefaultUserRegistryComponent;
} // namespace settings
namespace widgets {
class MessageBoxes;
} // namespace widgets

namespace options {

class OptionsPage;
class PasswordDialog;

// The Options dialog: the language, whether the main window reopens where it
// was left, whether it names the contacts whose yearly date is near, the
// city, state and country a new contact starts with, and the access
// password. Save writes the settings to the registry (WriteZvmReg) and the
// protection and password into the book's header record in memory; the main
// window writes that record to the file once the dialog closes. A Save the
// settings file refuses writes nothing, says so and stays open.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `translations` are the program's, which a saved language sets for
    // every window; `mainWindow` is the window the dialog centres on and
    // whose position it saves; `frmAbout` is shown by the About button;
    // `header` is the book's header record held in memory.
    OptionsDialog(settings::ProgramSettings& settings, widgets::MessageBoxes& messages,
                  locale::Translations& translations, QWidget& mainWindow, QDialog& frmAbout,
                  book::ContactRecord& header);
    ~OptionsDialog() override;

    // The dialog that confirms a new password; it is created after this one.
    void setPasswordDialog(PasswordDialog& dialog) { m_frmPasswordDlg = &dialog; }
    // A part on a page of its own, after the dialog's (the sync's); the dialog owns it.
    void addPage(OptionsPage* page);

    void FormShow();
    void btnOkClick();
    void btnCancelClick();
    void cmdAboutClick();
    void chkPwdClick();
    // Installs the language for the program and sets this dialog's texts.
    void ChooseLanguage(int language);
    // Writes the settings in one replacement of the file, those shown here
    // only where changed here, and takes the dialog's values into memory.
    // Raises settings::RegistryError, with nothing written.
    void WriteZvmReg();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override; // a new language: the texts again

private:
    void build();
    // The texts in the installed language.
    void retranslateUi();

    settings::ProgramSettings& m_settings;
    widgets::MessageBoxes& m_messages;
    locale::Translations& m_translations;
    QWidget& m_mainWindow;
    QDialog& m_frmAbout;
    book::ContactRecord& m_header;
    PasswordDialog* m_frmPasswordDlg = nullptr;
    std::vector<OptionsPage*> m_pages;

    settings::DefaultUserRegistryComponent* RegAppDefaultUserConfig1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QCheckBox* chkPos = nullptr;
    QCheckBox* chkBirthdays = nullptr;
    QCheckBox* chkPwd = nullptr;
    QLabel* lblPwd = nullptr;
    QLineEdit* txtPwd = nullptr;
    QLabel* lblLanguage = nullptr;
    QComboBox* cboLang = nullptr;
    QLabel* lblDefaultCity = nullptr;
    QLineEdit* txtCity = nullptr;
    QLabel* lblDefaultState = nullptr;
    QLineEdit* txtState = nullptr;
    QLabel* lblDefaultCountry = nullptr;
    QLineEdit* txtCountry = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* cmdAbout = nullptr;
};

} // namespace options
