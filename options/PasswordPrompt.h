#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace options {

// Asks the user for a password; none when they cancelled. A dialog in the
// program, a script in the tests.
using PasswordPrompt = std::function<std::optional<QString>(QWidget* parent, const QString& question)>;

// The toolkit's input dialog, its field hiding what is typed.
std::optional<QString> askPasswordInDialog(QWidget* parent, const QString& question);

} // namespace options
