/*
 * Builds the About, Options, Print and password dialogs after the main window, links them to it
 * and to each other, and adds the sync page to Options along with the sync actions.
 */
#include "app/ProgramWindows.h"

#include "app/MainWindow.h"
#include "app/SyncActions.h"
#include "options/SyncSettingsBox.h"

#include <QObject>

namespace app {

// frmOptions takes frmAbout, so frmAbout must be declared before it, since members are built in
// declaration order.
ProgramWindows::ProgramWindows(MainWindow& frmMain, settings::ProgramSettings& settings,
                               widgets::MessageBoxes& messages, locale::Translations& translations,
                               widgets::Desktop& desktop, printer::Printer& printer,
                               carddav::CredentialStore& keyring)
    : frmAbout(desktop, frmMain),
      frmOptions(settings, messages, translations, frmMain, frmAbout, frmMain.book().header()),
      frmPrint(frmMain.book(), printer, messages, &frmMain), frmPasswordDlg(settings, messages)
{
    frmOptions.setPasswordDialog(frmPasswordDlg);
    frmMain.setOptionsDialog(frmOptions);
    frmMain.setPrintDialog(&frmPrint);
    frmMain.setPasswordDialog(frmPasswordDlg);
    frmOptions.addPage(new ::options::SyncSettingsBox(messages, keyring));
    auto* sync = new SyncActions(frmMain, messages, keyring);
    // finished fires on every close of Options, accepted or not, so the sync actions read the
    // settings again after each visit.
    QObject::connect(&frmOptions, &QDialog::finished, sync, &SyncActions::readSettings);
}

} // namespace app
