#include "options/PasswordDialog.h"

#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace options {

namespace {

constexpr int kFrench = 1;

} // namespace

QString invalidPasswordText(int language)
{
    return language == kFrench ? QStringLiteral("Mot de passe invalide !")
                               : QStringLiteral("Invalid Password !");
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
    const bool french = m_settings.Language == kFrench;
    if (m_settings.Password.PasswordChanged) {
        lblPwd->setText(french ? QStringLiteral("Confirmation du mot de passe")
                               : QStringLiteral("Password Confirmation"));
    } else {
        lblPwd->setText(french ? QStringLiteral("Mot de passe d'accès")
                               : QStringLiteral("Enter Access Password"));
    }
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdCancel->setText(french ? QStringLiteral("&Annuler") : QStringLiteral("&Cancel"));
}

void PasswordDialog::cmdOkClick()
{
    const settings::PasswordState& password = m_settings.Password;
    const QString& expected = password.PasswordChanged ? password.NewPassword : password.AccessPassword;
    if (txtPwd->text() == expected) {
        m_settings.Password.PasswordCancelled = false;
        accept();
    } else {
        m_messages.error(this, invalidPasswordText(m_settings.Language));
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
    cmdCancelClick();
}

} // namespace options
