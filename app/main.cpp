// The address book: one window over the contact file of the current folder.
#include "platform/Application.h"
#include "platform/ListOrder.h"
#include "platform/LineConfiguration.h"
#include "platform/MessageBoxes.h"
#include "platform/Telephony.h"
#include "app/ProgramSettings.h"
#include "app/zvm.h"
#include "about/about.h"
#include "platform/Desktop.h"
#include "settings/options.h"
#include "settings/Pwd.h"
#include "platform/QtPrinter.h"
#include "print/fPrint.h"

int main(int argc, char** argv)
{
    if (!platform::Application::displayAvailable()) {
        return 1;
    }
    // The book is read while the toolkit starts.
    app::BookPreload preload(app::kContactFileName, platform::ListOrder::processLocale());
    platform::Application application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Zembrin Velmarindo 97"));

    platform::QtMessageBoxes messages;
    application.setErrorReporter([&messages](const QString& text) { messages.error(nullptr, text); });

    app::ProgramSettings settings;
    // The phone lines of this computer, for the dialer; it outlives the windows.
    platform::Telephony telephony(std::make_unique<platform::ConfiguredLines>());
    platform::QtDesktop desktop;
    app::TfrmMain frmMain(settings, messages);
    frmMain.setPreload(&preload);
    frmMain.setTelephony(telephony);
    application.setWindowIcon(frmMain.windowIcon());
    about::TfrmAbout frmAbout(settings, desktop, frmMain);
    ::settings::TfrmOptions frmOptions(settings, messages, frmMain, frmAbout, frmMain.book().header());
    platform::QtPrinter printer;
    print::TfrmPrint frmPrint(frmMain.book(), printer, messages, settings.Language, &frmMain);
    ::settings::TfrmPasswordDlg frmPasswordDlg(settings, messages);
    frmOptions.setPasswordDialog(frmPasswordDlg);
    frmMain.setOptionsDialog(frmOptions);
    frmMain.setPrintDialog(&frmPrint);
    frmMain.setPasswordDialog(frmPasswordDlg);
    QObject::connect(&frmMain, &app::TfrmMain::exitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    frmMain.show();
    return application.exec();
}
