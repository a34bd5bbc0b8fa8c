#pragma once

#include "about/AboutDialog.h"
#include "options/OptionsDialog.h"
#include "options/PasswordDialog.h"
#include "print/PrintDialog.h"

namespace carddav {
class CredentialStore;
}
namespace locale {
class Translations;
}
namespace printer {
class Printer;
}
namespace widgets {
class Desktop;
class MessageBoxes;
} // namespace widgets

namespace app {

class MainWindow;

// The windows the main window opens, made in their order and wired to it
// and to each other: About, Options with its sync page, the print dialog and
// the password dialog; and the sync's commands in the main window, which
// read the account again whenever Options closes. Made after `frmMain` and
// gone before it.
class ProgramWindows {
public:
    ProgramWindows(MainWindow& frmMain, settings::ProgramSettings& settings, widgets::MessageBoxes& messages,
                   locale::Translations& translations, widgets::Desktop& desktop, printer::Printer& printer,
                   carddav::CredentialStore& keyring);

    about::AboutDialog frmAbout;
    ::options::OptionsDialog frmOptions;
    print::PrintDialog frmPrint;
    ::options::PasswordDialog frmPasswordDlg;
};

} // namespace app
