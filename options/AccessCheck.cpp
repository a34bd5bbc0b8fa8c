/*
 * Makes a book::AccessCheck. It copies the header's unscrambled password and protection flag into
 * settings.Password. It shows the password dialog only for a protected header. It grants access
 * unless PasswordCancelled is set.
 */
#include "options/AccessCheck.h"

#include "locale/CodePage.h"
#include "options/PasswordDialog.h"
#include "settings/Scrambler.h"

namespace options {

book::AccessCheck accessCheck(settings::ProgramSettings& settings, PasswordDialog& dialog)
{
    // The lambda holds references, so settings and dialog must outlive the returned check.
    return [&settings, &dialog](const book::ContactRecord& header) {
        settings::PasswordState& state = settings.Password;
        state.AccessPassword = locale::fromCp1252(settings::Unscramble(header[settings::kPasswordField]));
        state.PasswordChanged = false; // the dialog asks for the password in force
        state.PasswordProtected = settings::Unscramble(header[settings::kProtectionField]) == "1";
        if (state.PasswordProtected) {
            dialog.ShowModal();
        } else {
            state.PasswordCancelled = false;
        }
        return !state.PasswordCancelled;
    };
}

} // namespace options
