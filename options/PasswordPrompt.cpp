/*
 * Wraps the toolkit's text input dialog as a password prompt: OK returns the typed text, even an
 * empty one, and cancelling returns no value.
 */
#include "options/PasswordPrompt.h"

#include <QInputDialog>
#include <QLineEdit>

namespace options {

std::optional<QString> askPasswordInDialog(QWidget* parent, const QString& question)
{
    bool ok = false;
    const QString password = QInputDialog::getText(parent, QStringLiteral("Zembrin Velmarindo 97"), question,
                                                   QLineEdit::Password, QString(), &ok);
    return ok ? std::optional(password) : std::nullopt;
}

} // namespace options
