#include "app/Program.h"

#include "about/about.h"
#include "app/ProgramSettings.h"
#include "app/zvm.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/LineConfiguration.h"
#include "platform/ListOrder.h"
#include "platform/MessageBoxes.h"
#include "platform/QtPrinter.h"
#include "platform/Telephony.h"
#include "print/fPrint.h"
#include "settings/Pwd.h"
#include "settings/options.h"

#include <memory>

namespace app {

int runAddressBook(int argc, char** argv, const std::function<void(TfrmMain&)>& beforeShow)
{
    // The book is read while the toolkit starts.
    BookPreload preload(kContactFileName, platform::ListOrder::processLocale());
    platform::Application application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Zembrin Velmarindo 97"));

    platform::QtMessageBoxes messages;
    application.setErrorReporter([&messages](const QString& text) { messages.error(nullptr, text); });

    ProgramSettings settings;
    // The phone lines of this computer, for the dialer; it outlives the windows.
    platform::Telephony telephony(std::make_unique<platform::ConfiguredLines>());
    platform::QtDesktop desktop;
    platform::QtPrinter printer;

    // The windows, in this order; all but the main window stay hidden until wanted.
    TfrmMain frmMain(settings, messages);
    frmMain.setPreload(&preload);
    frmMain.setTelephony(telephony);
    application.setWindowIcon(frmMain.windowIcon());
    about::TfrmAbout frmAbout(settings, desktop, frmMain);
    ::settings::TfrmOptions frmOptions(settings, messages, frmMain, frmAbout, frmMain.book().header());
    print::TfrmPrint frmPrint(frmMain.book(), printer, messages, settings.Language, &frmMain);
    ::settings::TfrmPasswordDlg frmPasswordDlg(settings, messages);
    frmOptions.setPasswordDialog(frmPasswordDlg);
    frmMain.setOptionsDialog(frmOptions);
    frmMain.setPrintDialog(&frmPrint);
    frmMain.setPasswordDialog(frmPasswordDlg);
    QObject::connect(&frmMain, &TfrmMain::exitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (beforeShow) {
        beforeShow(frmMain);
    }
    frmMain.show();
    return application.exec();
}

} // namespace app
