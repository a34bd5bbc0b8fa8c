#include "app/Program.h"

#include "app/BookFolder.h"
#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "app/ProgramWindows.h"
#include "app/SingleInstance.h"
#include "app/StartTexts.h"
#include "carddav/CredentialStore.h"
#include "locale/ListOrder.h"
#include "locale/Translations.h"
#include "printer/QtPrinter.h"
#include "telephony/LineConfiguration.h"
#include "telephony/Telephony.h"
#include "widgets/Application.h"
#include "widgets/DarkPalette.h"
#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace app {

int runAddressBook(int argc, char** argv, const std::function<void(MainWindow&)>& beforeShow,
                   widgets::MessageBoxes* shownMessages)
{
    // The command line chooses the book's folder before anything reads the
    // book; the book is then read while the toolkit starts.
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    PreparedStart start;
    if (!commandLine.help) {
        start = prepareStart(commandLine, userBookFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
    }
    std::optional<BookPreload> preload;
    if (!commandLine.help && !start.error) {
        preload.emplace(kContactFileName, locale::ListOrder::processLocale());
    }
    widgets::Application application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Zembrin Velmarindo 97"));
    // The desktop entry installed from desktop/, whose icon the desktop shows for the window.
    application.setDesktopFileName(QStringLiteral("com.zembrin.Velmarindo97"));
    // The toolkit here does not follow a desktop's dark mode: ZVM97_PALETTE=dark
    // asks for the dark palette the Fusion style takes in it.
    if (const char* palette = std::getenv("ZVM97_PALETTE"); palette && std::string_view(palette) == "dark") {
        application.setPalette(widgets::darkFusionPalette());
    }

    widgets::QtMessageBoxes qtMessages;
    widgets::MessageBoxes& messages = shownMessages ? *shownMessages : qtMessages;
    application.setErrorReporter([&messages](const QString& text) { messages.error(nullptr, text); });

    ProgramSettings settings;
    // The program's languages, which the main window sets from the settings
    // and the Options dialog when the user saves another.
    locale::Translations translations;
    // The phone lines of this computer, for the dialer; it outlives the windows.
    telephony::Telephony telephony(std::make_unique<telephony::ConfiguredLines>());
    widgets::QtDesktop desktop;
    printer::QtPrinter printer;
    carddav::KeychainCredentialStore keyring; // where the sync's password lives

    // The windows, in this order; all but the main window stay hidden until wanted.
    MainWindow frmMain(settings, messages, translations);
    // The help and the errors of the start are told in the language the settings name.
    if (commandLine.help) {
        std::cout << usageText().toLocal8Bit().constData() << std::flush;
        return 0;
    }
    if (start.error) {
        messages.error(nullptr, startErrorText(*start.error));
        return start.error->exitStatus();
    }
    QStringList files;
    for (const std::string& file : start.vcardFiles) {
        files << QFile::decodeName(file.c_str());
    }
    // One copy runs per book: a later start hands its files to it and ends.
    const QString bookFolder = QDir::currentPath();
    SingleInstance instance(
        SingleInstance::serverNameFor(bookFolder, qEnvironmentVariable("XDG_RUNTIME_DIR")));
    switch (instance.claim(files)) {
    case SingleInstance::Outcome::Forwarded:
        return 0;
    case SingleInstance::Outcome::NoAnswer: {
        const StartError error{StartError::Kind::NoAnswer, QFile::encodeName(bookFolder).toStdString()};
        messages.error(nullptr, startErrorText(error));
        return error.exitStatus();
    }
    case SingleInstance::Outcome::Failed:
        // This copy runs all the same; the book's lock keeps a second one from writing.
        std::cerr << "addressbook: " << instance.errorString().toLocal8Bit().constData() << std::endl;
        break;
    case SingleInstance::Outcome::Listening:
        break;
    }
    QObject::connect(&instance, &SingleInstance::filesReceived, &frmMain, &MainWindow::openFiles,
                     Qt::QueuedConnection);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::close);
    frmMain.setPreload(&*preload);
    frmMain.setTelephony(telephony);
    application.setWindowIcon(frmMain.windowIcon());
    const ProgramWindows windows(frmMain, settings, messages, translations, desktop, printer, keyring);
    QObject::connect(&frmMain, &MainWindow::exitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (beforeShow) {
        beforeShow(frmMain);
    }
    frmMain.show();
    if (!files.isEmpty()) {
        frmMain.openFiles(files);
    }
    return application.exec();
}

} // namespace app
