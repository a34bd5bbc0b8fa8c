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

// "Invalid Password !" in the language `language` (1 French, else English).
QString invalidPasswordText(int language);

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
    // Sets the texts from the current language and mode.
    void ChooseLanguage();

    void reject() override; // Escape and the close box: as Cancel

protected:
    void showEvent(QShowEvent* event) override;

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
