#pragma once

#include "settings/ProgramSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class MessageBoxes;
} // namespace widgets

namespace options {

// "Invalid Password !" in the installed language.
QString invalidPasswordText();

// The access password dialog. In entry mode it asks for the password in
// force (AccessPassword); while a new password awaits confirmation
// (PasswordChanged) it asks for that one again. It ends with
// PasswordCancelled false only through OK with the matching password;
// Cancel, Escape and the close box leave it true.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(settings::ProgramSettings& settings, widgets::MessageBoxes& messages,
                   QWidget* parent = nullptr);

    // Shows the dialog modally; PasswordCancelled holds the outcome.
    void ShowModal();

    void FormShow();
    void cmdOkClick();
    void cmdCancelClick();
    // Sets the texts from the installed language and the mode.
    void ChooseLanguage();

    void reject() override; // Escape and the close box: as Cancel

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override; // a new language: the texts again

private:
    settings::ProgramSettings& m_settings;
    widgets::MessageBoxes& m_messages;

    QLabel* Image1 = nullptr;
    QLabel* lblPwd = nullptr;
    QLineEdit* txtPwd = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace options
