// The address book: one window over the contact file of the current folder.
#include "platform/Application.h"
#include "platform/ListOrder.h"
#include "platform/MessageBoxes.h"
#include "app/ProgramSettings.h"
#include "app/zvm.h"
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
    app::TfrmMain frmMain(settings, messages);
    frmMain.setPreload(&preload);
    QObject::connect(&frmMain, &app::TfrmMain::exitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    platform::QtPrinter printer;
    print::TfrmPrint frmPrint(frmMain.book(), printer, messages, settings.Language, &frmMain);
    frmMain.setPrintDialog(&frmPrint);
    frmMain.show();
    return application.exec();
}
