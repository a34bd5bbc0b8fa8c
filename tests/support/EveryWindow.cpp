#include "EveryWindow.h"

#include "Fixtures.h"
#include "SimulatedLine.h"
#include "about/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/SyncActions.h"
#include "convert/ConverterWindow.h"
#include "dialer/DialerWindow.h"
#include "options/OptionsDialog.h"
#include "options/PasswordDialog.h"
#include "options/SyncSettingsBox.h"
#include "print/PrintDialog.h"
#include "telephony/Telephony.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <stdexcept>

namespace {

QWidget& shown(QWidget& window)
{
    if (!window.isVisible()) {
        window.show();
        QCoreApplication::processEvents();
    }
    return window;
}

} // namespace

EveryWindow::EveryWindow(int language, Birthdays birthdays)
{
    dir.enter();
    const QDate today = QDate::currentDate();
    auto dateIn = [&today, birthdays](int days) {
        const QDate date = today.addDays(birthdays == Birthdays::Near ? days : 30 + days);
        return date.toString(QStringLiteral("dd-MM-61")).toStdString();
    };
    writeFile("ZVM97.NAM", fixtures::join({
                               fixtures::header(),
                               fixtures::contact("Martin", "Anne").put(646, dateIn(0)),
                               fixtures::contact("Dupont", "Marc").put(646, dateIn(1)),
                               fixtures::contact("Vidal", "Luc").put(646, dateIn(3)),
                               fixtures::contact("Roy", "Paul"),
                           }));
    settings.Language = language;
    auto directory = std::make_unique<SimulatedLines>();
    lines = directory.get();
    telephony = std::make_unique<telephony::Telephony>(std::move(directory));

    frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
    frmMain->setTelephony(*telephony);
    frmAbout = std::make_unique<about::AboutDialog>(desktop, *frmMain);
    frmOptions = std::make_unique<options::OptionsDialog>(settings, boxes, translations, *frmMain, *frmAbout,
                                                          frmMain->book().header());
    frmPrint = std::make_unique<print::PrintDialog>(frmMain->book(), printer, boxes, frmMain.get());
    frmPasswordDlg = std::make_unique<options::PasswordDialog>(settings, boxes);
    frmOptions->setPasswordDialog(*frmPasswordDlg);
    frmMain->setOptionsDialog(*frmOptions);
    frmMain->setPrintDialog(frmPrint.get());
    frmMain->setPasswordDialog(*frmPasswordDlg);
    frmOptions->addPage(new options::SyncSettingsBox(boxes, keyring));
    auto* sync = new app::SyncActions(*frmMain, boxes, keyring);
    QObject::connect(frmOptions.get(), &QDialog::finished, sync, &app::SyncActions::readSettings);
    shown(*frmMain);
    converter = std::make_unique<convert::ConverterWindow>(boxes);
}

EveryWindow::~EveryWindow() = default;

QWidget& EveryWindow::mainWindow()
{
    return shown(*frmMain);
}

QWidget& EveryWindow::options()
{
    return shown(*frmOptions);
}

QWidget& EveryWindow::password()
{
    return shown(*frmPasswordDlg);
}

QWidget& EveryWindow::about()
{
    return shown(*frmAbout);
}

QWidget& EveryWindow::print()
{
    return shown(*frmPrint);
}

QWidget& EveryWindow::dialerWindow()
{
    if (auto* window = frmMain->findChild<dialer::DialerWindow*>()) {
        return shown(*window);
    }
    child<QLineEdit>(*frmMain, "txtPhone1")->setText(QStringLiteral("04 72 00 11 22"));
    child<QToolButton>(*frmMain, "cmdDial1")->click();
    QCoreApplication::processEvents();
    auto* window = frmMain->findChild<dialer::DialerWindow*>();
    if (!window) {
        throw std::logic_error("the home phone's dial button opened no dialer");
    }
    return *window;
}

QWidget& EveryWindow::converterWindow()
{
    return shown(*converter);
}

std::vector<EveryWindow::Window> EveryWindow::windows()
{
    return {
        {"main window", &EveryWindow::mainWindow},
        {"Options", &EveryWindow::options},
        {"password", &EveryWindow::password},
        {"About", &EveryWindow::about},
        {"print", &EveryWindow::print},
        {"dialer", &EveryWindow::dialerWindow},
        {"converter", &EveryWindow::converterWindow},
    };
}

void EveryWindow::speak(int language)
{
    translations.setLanguage(language);
    QCoreApplication::processEvents();
}
