#pragma once

#include "MemoryCredentialStore.h"
#include "RecordingDesktop.h"
#include "RecordingPrinter.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "app/ProgramSettings.h"
#include "locale/Translations.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SimulatedLines;

namespace about {
class AboutDialog;
}
namespace app {
class MainWindow;
class ProgramWindows;
} // namespace app
namespace convert {
class ConverterWindow;
}
namespace options {
class OptionsDialog;
class PasswordDialog;
} // namespace options
namespace print {
class PrintDialog;
}
namespace telephony {
class Telephony;
}

// Every window of the address book and of the converter, made and wired as
// the programs make them, in the language given, over a small book in a
// folder of the test's own with a settings file of its own: unless told
// otherwise, the main window names contacts whose birthdays are near. The
// main window is shown with its book open; every other window is shown when
// first asked for, the dialer as the home phone's dial button opens it.
class EveryWindow {
public:
    enum class Birthdays { Near, NoneNear };
    explicit EveryWindow(int language = locale::kEnglish, Birthdays birthdays = Birthdays::Near);
    ~EveryWindow();
    EveryWindow(const EveryWindow&) = delete;
    EveryWindow& operator=(const EveryWindow&) = delete;

    app::MainWindow& main() { return *frmMain; }
    QWidget& mainWindow();
    QWidget& options();
    QWidget& password();
    QWidget& about();
    QWidget& print();
    QWidget& dialerWindow();
    QWidget& converterWindow();

    // The windows above in the program's order, each by its function.
    using WindowOf = QWidget& (EveryWindow::*)();
    struct Window {
        const char* name;
        WindowOf open;
    };
    static std::vector<Window> windows();

    // Switches the program's language as the Options dialog does, the open
    // windows told at once.
    void speak(int language);

    // Runs `check` on each page of each window above, in English and then in
    // French; `where` names the window, the page and the language.
    void
    forEveryPageInEitherLanguage(const std::function<void(QWidget& shown, const std::string& where)>& check);

    template <typename T = QWidget> static T* child(QWidget& window, const char* name)
    {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

protected:
    TempDir dir;
    std::string registryFile = dir.file("registry.reg");
    ScopedEnvironment registry{"ZVM97_REGISTRY", registryFile.c_str()};
    app::ProgramSettings settings;
    locale::Translations translations;
    widgets::ScriptedMessageBoxes boxes;
    widgets::RecordingDesktop desktop;
    printer::RecordingPrinter printer;
    MemoryCredentialStore keyring;
    SimulatedLines* lines = nullptr; // the dialer's, which the telephony owns
    std::unique_ptr<telephony::Telephony> telephony;

    std::unique_ptr<app::MainWindow> frmMain;
    // The windows it opens, made and wired as the program makes them.
    std::unique_ptr<app::ProgramWindows> windowsOfMain;
    about::AboutDialog* frmAbout = nullptr;
    options::OptionsDialog* frmOptions = nullptr;
    print::PrintDialog* frmPrint = nullptr;
    options::PasswordDialog* frmPasswordDlg = nullptr;
    std::unique_ptr<convert::ConverterWindow> converter;
};
