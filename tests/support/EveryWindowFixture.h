#pragma once

#include "Fixtures.h"
#include "MemoryCredentialStore.h"
#include "RecordingDesktop.h"
#include "RecordingPrinter.h"
#include "ScriptedMessageBoxes.h"
#include "SimulatedLine.h"
#include "TempDir.h"
#include "UserInput.h"
#include "about/AboutDialog.h"
#include "app/MainWindow.h"
#include "convert/ConverterWindow.h"
#include "dialer/DialerWindow.h"
#include "locale/Translations.h"
#include "options/OptionsDialog.h"
#include "options/PasswordDialog.h"
#include "options/SyncSettingsBox.h"
#include "print/PrintDialog.h"
#include "telephony/Telephony.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Every window of the address book and of the converter, made and wired as
// the programs make them, over a book of a few contacts in a folder of the
// test's own. Each window is made when first asked for and shown as the user
// sees it; `main()` is shown with its book open.
class EveryWindowFixture : public ::testing::Test {
protected:
    TempDir dir;
    widgets::ScriptedMessageBoxes boxes;
    widgets::RecordingDesktop desktop;
    printer::RecordingPrinter printer;
    app::ProgramSettings settings;
    locale::Translations translations;
    MemoryCredentialStore keyring;
    SimulatedLines* lines = nullptr;
    std::unique_ptr<telephony::Telephony> telephony;

    std::unique_ptr<app::MainWindow> frmMain;
    std::unique_ptr<about::AboutDialog> frmAbout;
    std::unique_ptr<options::OptionsDialog> frmOptions;
    std::unique_ptr<options::PasswordDialog> frmPasswordDlg;
    std::unique_ptr<print::PrintDialog> frmPrint;
    std::unique_ptr<convert::ConverterWindow> converter;

    EveryWindowFixture()
    {
        dir.enter();
        writeFile("ZVM97.NAM",
                  fixtures::join({fixtures::header(), fixtures::contact("Martin", "Anne"),
                                  fixtures::contact("Bernard", "Paul"), fixtures::contact("Zola", "Emile")}));
        auto directory = std::make_unique<SimulatedLines>();
        lines = directory.get();
        telephony = std::make_unique<telephony::Telephony>(std::move(directory));
    }

    ~EveryWindowFixture() override
    {
        converter.reset();
        frmPrint.reset();
        frmPasswordDlg.reset();
        frmOptions.reset();
        frmAbout.reset();
        frmMain.reset(); // the dialer window with it
    }

public:
    // The windows in the program's order, the main window shown with its book.
    app::MainWindow& main()
    {
        if (!frmMain) {
            frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
            frmMain->setTelephony(*telephony);
            frmAbout = std::make_unique<about::AboutDialog>(desktop, *frmMain);
            frmOptions = std::make_unique<options::OptionsDialog>(settings, boxes, translations, *frmMain,
                                                                  *frmAbout, frmMain->book().header());
            frmPrint = std::make_unique<print::PrintDialog>(frmMain->book(), printer, boxes, frmMain.get());
            frmPasswordDlg = std::make_unique<options::PasswordDialog>(settings, boxes);
            frmOptions->setPasswordDialog(*frmPasswordDlg);
            frmOptions->addPage(new options::SyncSettingsBox(boxes, keyring));
            frmMain->setOptionsDialog(*frmOptions);
            frmMain->setPasswordDialog(*frmPasswordDlg);
            frmMain->setPrintDialog(frmPrint.get());
            frmMain->show();
        }
        return *frmMain;
    }
    QWidget& about() { return shown(*(main(), frmAbout)); }
    QWidget& options() { return shown(*(main(), frmOptions)); }
    QWidget& password() { return shown(*(main(), frmPasswordDlg)); }
    QWidget& print() { return shown(*(main(), frmPrint)); }
    // The dialer window, as the home phone's dial button opens it.
    QWidget& dialerWindow()
    {
        main();
        if (auto* window = frmMain->findChild<dialer::DialerWindow*>()) {
            return shown(*window);
        }
        frmMain->findChild<QLineEdit*>(QStringLiteral("txtPhone1"))->setText(QStringLiteral("555-0100"));
        frmMain->findChild<QToolButton*>(QStringLiteral("cmdDial1"))->click();
        auto* window = frmMain->findChild<dialer::DialerWindow*>();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    QWidget& converterWindow()
    {
        if (!converter) {
            converter = std::make_unique<convert::ConverterWindow>(boxes);
        }
        return shown(*converter);
    }

    // A window of the table below, by the fixture's function.
    using WindowOf = QWidget& (EveryWindowFixture::*)();
    struct Window {
        const char* name;
        WindowOf open;
    };
    static std::vector<Window> windows()
    {
        return {
            {"main window", &EveryWindowFixture::mainWindow},
            {"Options", &EveryWindowFixture::options},
            {"password", &EveryWindowFixture::password},
            {"About", &EveryWindowFixture::about},
            {"print", &EveryWindowFixture::print},
            {"dialer", &EveryWindowFixture::dialerWindow},
            {"converter", &EveryWindowFixture::converterWindow},
        };
    }
    QWidget& mainWindow() { return main(); }

    // Switches the program's language as the Options dialog does, the open
    // windows told at once.
    void speak(int language)
    {
        translations.setLanguage(language);
        QCoreApplication::processEvents();
    }

protected:
    template <typename T = QWidget> static T* child(QWidget& window, const char* name)
    {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

private:
    static QWidget& shown(QWidget& window)
    {
        if (!window.isVisible()) {
            window.show();
        }
        return window;
    }
};
