// The address book: one window over the contact file of the current folder.
#include "platform/Application.h"
#include "platform/LineConfiguration.h"
#include "platform/MessageBoxes.h"
#include "platform/Telephony.h"
#include "app/ProgramSettings.h"
#include "app/zvm.h"

int main(int argc, char** argv)
{
    if (!platform::Application::displayAvailable()) {
        return 1;
    }
    platform::Application application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Zembrin Velmarindo 97"));

    platform::QtMessageBoxes messages;
    application.setErrorReporter([&messages](const QString& text) { messages.error(nullptr, text); });

    app::ProgramSettings settings;
    // The phone lines of this computer, for the dialer; it outlives the windows.
    platform::Telephony telephony(std::make_unique<platform::ConfiguredLines>());
    app::TfrmMain frmMain(settings, messages);
    frmMain.setTelephony(telephony);
    QObject::connect(&frmMain, &app::TfrmMain::exitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    frmMain.show();
    return application.exec();
}
