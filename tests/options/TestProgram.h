#pragma once

#include "Fixtures.h"
#include "RecordingDesktop.h"
#include "ScopedEnvironment.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "about/AboutDialog.h"
#include "app/MainWindow.h"
#include "locale/Translations.h"
#include "options/OptionsDialog.h"
#include "options/PasswordDialog.h"
#include "settings/Registry.h"
#include "widgets/Application.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// The address book's windows, made and wired as the program makes them, in a
// folder and with a settings file of the test's own. Errors that reach the
// general error handler are collected in `reported`.
class TestProgram : public ::testing::Test {
protected:
    TempDir dir;
    std::string registryFile = dir.file("registry.reg");
    ScopedEnvironment registryVariable{"ZVM97_REGISTRY", registryFile.c_str()};
    widgets::ScriptedMessageBoxes boxes;
    widgets::RecordingDesktop desktop;
    QStringList reported;
    app::ProgramSettings state;
    locale::Translations translations; // the program's, as the main window sets them

    std::unique_ptr<app::MainWindow> frmMain;
    std::unique_ptr<about::AboutDialog> frmAbout;
    std::unique_ptr<options::OptionsDialog> frmOptions;
    std::unique_ptr<options::PasswordDialog> frmPasswordDlg;
    std::unique_ptr<QSignalSpy> exitRequested;

    static constexpr const char* kKey = "SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0";

    TestProgram()
    {
        dir.enter();
        application()->setErrorReporter([this](const QString& text) { reported << text; });
    }

    ~TestProgram() override
    {
        stop();
        application()->setErrorReporter(nullptr);
    }

    static widgets::Application* application()
    {
        return dynamic_cast<widgets::Application*>(QCoreApplication::instance());
    }

    // Starts the program: the five windows in the program's order (less the
    // print dialog), then the main window's first showing. `atPassword` runs
    // once the password dialog is up; without it, the book must not ask.
    void start(std::function<void()> atPassword = nullptr)
    {
        frmMain = std::make_unique<app::MainWindow>(state, boxes, translations);
        frmAbout = std::make_unique<about::AboutDialog>(desktop, *frmMain);
        frmOptions = std::make_unique<options::OptionsDialog>(state, boxes, translations, *frmMain, *frmAbout,
                                                              frmMain->book().header());
        frmPasswordDlg = std::make_unique<options::PasswordDialog>(state, boxes);
        frmOptions->setPasswordDialog(*frmPasswordDlg);
        frmMain->setOptionsDialog(*frmOptions);
        frmMain->setPasswordDialog(*frmPasswordDlg);
        exitRequested = std::make_unique<QSignalSpy>(frmMain.get(), &app::MainWindow::exitRequested);
        if (atPassword) {
            whenShown(*frmPasswordDlg, std::move(atPassword));
        } else {
            QTimer::singleShot(0, frmPasswordDlg.get(), [this] {
                if (frmPasswordDlg->isVisible()) {
                    ADD_FAILURE() << "the book asked for its password";
                    frmPasswordDlg->reject();
                }
            });
        }
        frmMain->show();
    }

    // Ends the program as the Quit button does, and forgets its windows.
    void stop()
    {
        if (frmMain && frmMain->isVisible()) {
            frmMain->ExitZvm97();
        }
        exitRequested.reset();
        frmPasswordDlg.reset();
        frmOptions.reset();
        frmAbout.reset();
        frmMain.reset();
    }

    // Quits and starts again with the program-wide values of a fresh start.
    void restart(std::function<void()> atPassword = nullptr)
    {
        stop();
        state = app::ProgramSettings{};
        start(std::move(atPassword));
    }

    // Runs `action` once the modal dialog that the next step opens is up.
    // A dialog still open five seconds later is a failure, and is closed.
    static void whenShown(QDialog& dialog, std::function<void()> action)
    {
        QTimer::singleShot(0, &dialog, [&dialog, action] {
            if (!dialog.isVisible()) {
                ADD_FAILURE() << dialog.objectName().toStdString() << " is not shown";
                return;
            }
            action();
        });
        QTimer::singleShot(5000, &dialog, [&dialog] {
            if (dialog.isVisible()) {
                ADD_FAILURE() << dialog.objectName().toStdString() << " was left open";
                dialog.reject();
            }
        });
    }

    template <typename T = QWidget> static T* child(QWidget& window, const char* name)
    {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The program's registry key, open on the test's settings file.
    std::unique_ptr<settings::Registry> programKey() const
    {
        auto registry = std::make_unique<settings::Registry>(registryFile);
        registry->setRootKey(settings::RegistryRoot::HKEY_LOCAL_MACHINE);
        registry->OpenKey(kKey, true);
        return registry;
    }

    // Book files of a header and contacts.
    void writeBook(std::initializer_list<fixtures::RawRecord> records)
    {
        writeFile("ZVM97.NAM", fixtures::join(records));
    }
    std::string headerOnDisk() const { return readFile("ZVM97.NAM").substr(0, book::kRecordSize); }
};
