#include "options/AccessCheck.h"

#include "locale/CodePage.h"
#include "options/PasswordDialog.h"
#include "settings/Scrambler.h"

namespace settings {

book::AccessCheck accessCheck(ProgramSettings& settings, TfrmPasswordDlg& dialog)
{
    return [&settings, &dialog](const book::ContactRecord& header) {
        PasswordState& state = settings.Password;
        state.AccessPassword = platform::fromCp1252(Unscramble(header[kPasswordField]));
        state.PasswordChanged = false; // the dialog asks for the password in force
        state.PasswordProtected = Unscramble(header[kProtectionField]) == "1";
        if (state.PasswordProtected) {
            dialog.ShowModal();
        } else {
            state.PasswordCancelled = false;
        }
        return !state.PasswordCancelled;
    };
}

} // namespace settings
