#pragma once

#include "MemoryCredentialStore.h"
#include "RecordingDesktop.h"
#include "RecordingPrinter.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "app/ProgramSettings.h"
#include "locale/Translations.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace about {
class AboutDialog;
}
namespace app {
class MainWindow;
}
namespace convert {
class ConverterWindow;
}
namespace dialer {
class Dialer;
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

// Every window of the address book, made and wired as the program makes them,
// in the language given, over a small book in a folder of the test's own: the
// main window names contacts whose birthdays are near. Each is shown.
class EveryWindow {
public:
    explicit EveryWindow(int language);
    ~EveryWindow();
    EveryWindow(const EveryWindow&) = delete;
    EveryWindow& operator=(const EveryWindow&) = delete;

    struct Shown {
        std::string name;
        QWidget* window;
    };
    const std::vector<Shown>& windows() const { return m_windows; }
    app::MainWindow& mainWindow() const { return *m_main; }

private:
    TempDir m_dir;
    std::string m_registryFile = m_dir.file("registry.reg");
    ScopedEnvironment m_registry{"ZVM97_REGISTRY", m_registryFile.c_str()};
    app::ProgramSettings m_settings;
    locale::Translations m_translations;
    widgets::ScriptedMessageBoxes m_boxes;
    widgets::RecordingDesktop m_desktop;
    printer::RecordingPrinter m_printer;
    MemoryCredentialStore m_keyring;
    std::unique_ptr<telephony::Telephony> m_telephony;
    std::unique_ptr<app::MainWindow> m_main;
    std::unique_ptr<about::AboutDialog> m_about;
    std::unique_ptr<options::OptionsDialog> m_options;
    std::unique_ptr<options::PasswordDialog> m_password;
    std::unique_ptr<print::PrintDialog> m_print;
    std::unique_ptr<dialer::Dialer> m_dialer;
    std::unique_ptr<convert::ConverterWindow> m_converter;
    std::vector<Shown> m_windows;
};
