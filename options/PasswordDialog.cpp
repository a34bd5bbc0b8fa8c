/*
 * A modal dialog that asks for a password and compares it with the one held in the shared
 * settings. ShowModal sets PasswordCancelled before running the dialog, and only cmdOkClick clears
 * it, after a match. PasswordChanged chooses the mode: when it is set, the text must equal
 * NewPassword and the label asks for confirmation; otherwise the text must equal AccessPassword.
 * Each show clears the field and sets the texts again, because the mode can differ from one show
 * to the next.
 */
#include "options/PasswordDialog.h"

#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace options {

QString invalidPasswordText()
{
    return PasswordDialog::tr("Invalid Password !");
}

PasswordDialog::PasswordDialog(settings::ProgramSettings& settings, widgets::MessageBoxes& messages,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_messages(messages)
{
    setObjectName(QStringLiteral("frmPasswordDlg"));
    setWindowTitle(QStringLiteral("Zembrin Velmarindo 97"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    lblPwd = new QLabel(this);
    lblPwd->setObjectName(QStringLiteral("lblPwd"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    txtPwd->setMinimumWidth(180);
    lblPwd->setBuddy(txtPwd);

    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk, &QPushButton::clicked, this, &PasswordDialog::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &PasswordDialog::cmdCancelClick);

    auto* fields = new QVBoxLayout;
    fields->addWidget(lblPwd);
    fields->addWidget(txtPwd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    fields->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(fields);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget::setTabOrder(txtPwd, cmdOk);
    QWidget::setTabOrder(cmdOk, cmdCancel);
    // Set here once and again at each show, since PasswordChanged may have changed by then.
    ChooseLanguage();
}

void PasswordDialog::ShowModal()
{
    m_settings.Password.PasswordCancelled = true;
    exec();
}

void PasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    widgets::centreWindow(*this, nullptr);
}

void PasswordDialog::FormShow()
{
    txtPwd->clear();
    ChooseLanguage();
    txtPwd->setFocus();
}

void PasswordDialog::ChooseLanguage()
{
    lblPwd->setText(m_settings.Password.PasswordChanged ? tr("Password Confirmation")
                                                        : tr("Enter Access Password"));
    cmdOk->setText(QStringLiteral("&Ok")); // the same in every language
    cmdCancel->setText(tr("&Cancel"));
}

void PasswordDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ChooseLanguage();
    }
    QDialog::changeEvent(event);
}

void PasswordDialog::cmdOkClick()
{
    const settings::PasswordState& password = m_settings.Password;
    // Example: after a Save that changed the password to "abcd", the confirmation must be "abcd"
    // retyped; otherwise the password in force is compared.
    const QString& expected = password.PasswordChanged ? password.NewPassword : password.AccessPassword;
    if (txtPwd->text() == expected) {
        m_settings.Password.PasswordCancelled = false;
        accept();
    } else {
        // A wrong entry leaves the dialog open with PasswordCancelled still set; the field keeps
        // its text and gets the focus back.
        m_messages.error(this, invalidPasswordText());
    }
    txtPwd->setFocus();
}

void PasswordDialog::cmdCancelClick()
{
    m_settings.Password.PasswordCancelled = true;
    QDialog::reject();
}

void PasswordDialog::reject()
{
    // Escape and the close box come through reject, so they set PasswordCancelled just as the
    // Cancel button does. cmdCancelClick calls the base reject, so this does not call itself
    // again.
    cmdCancelClick();
}

} // namespace options
