/*
 * Builds the whole address-book program in the test's own folder: it writes a four-contact book
 * whose dates sit a chosen number of days from today, puts a simulated line directory behind the
 * telephony, then makes the main window, the windows it opens and the converter. Each accessor
 * returns its window through `shown`, which shows it once and pumps events so it is laid out
 * before a check reads it. The dialer is instead opened by typing a number into the home phone
 * field and clicking its dial button. `windows()` lists the accessors as member pointers, so
 * `forEveryPageInEitherLanguage` can walk languages, then windows, then pages.
 */
#include "EveryWindow.h"
#include "EveryPage.h"

#include "Fixtures.h"
#include "SimulatedLine.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "convert/ConverterWindow.h"
#include "dialer/DialerWindow.h"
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
    // An already visible window is returned untouched, so calling an accessor again neither
    // re-shows it nor pumps events.
    if (!window.isVisible()) {
        window.show();
        // Lets the show and layout events run before the caller inspects the window.
        QCoreApplication::processEvents();
    }
    return window;
}

} // namespace

EveryWindow::EveryWindow(int language, Birthdays birthdays)
{
    // The folder is entered before the book file is written.
    dir.enter();
    const QDate today = QDate::currentDate();
    // With Near, `dateIn(3)` is three days after today; with NoneNear it is 33 days after, since
    // 30 days are added first.
    auto dateIn = [&today, birthdays](int days) {
        const QDate date = today.addDays(birthdays == Birthdays::Near ? days : 30 + days);
        return date.toString(QStringLiteral("dd-MM-61")).toStdString();
    };
    // The first three contacts get a date 0, 1 and 3 days out under key 646; the fourth gets none.
    writeFile("ZVM97.NAM", fixtures::join({
                               fixtures::header(),
                               fixtures::contact("Martin", "Anne").put(646, dateIn(0)),
                               fixtures::contact("Dupont", "Marc").put(646, dateIn(1)),
                               fixtures::contact("Vidal", "Luc").put(646, dateIn(3)),
                               fixtures::contact("Roy", "Paul"),
                           }));
    // The language is set before any window is made.
    settings.Language = language;
    auto directory = std::make_unique<SimulatedLines>();
    // The raw pointer is taken before ownership moves into the telephony; it stays valid only
    // while `telephony` lives.
    lines = directory.get();
    telephony = std::make_unique<telephony::Telephony>(std::move(directory));

    frmMain = std::make_unique<app::MainWindow>(settings, boxes, translations);
    // The telephony is given to the main window before ProgramWindows is built around that window.
    frmMain->setTelephony(*telephony);
    windowsOfMain = std::make_unique<app::ProgramWindows>(*frmMain, settings, boxes, translations, desktop,
                                                          printer, keyring);
    // These point into `windowsOfMain` and are valid only while it lives.
    frmAbout = &windowsOfMain->frmAbout;
    frmOptions = &windowsOfMain->frmOptions;
    frmPrint = &windowsOfMain->frmPrint;
    frmPasswordDlg = &windowsOfMain->frmPasswordDlg;
    // Only the main window is shown here; every other window waits for its accessor.
    shown(*frmMain);
    converter = std::make_unique<convert::ConverterWindow>(boxes);
}

// Members are destroyed in reverse order of declaration: the converter and `windowsOfMain` go
// before `frmMain`, which goes before the telephony it was given.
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
    // A dialer opened earlier is reused, so a second call does not dial again.
    if (auto* window = frmMain->findChild<dialer::DialerWindow*>()) {
        return shown(*window);
    }
    child<QLineEdit>(*frmMain, "txtPhone1")->setText(QStringLiteral("04 72 00 11 22"));
    child<QToolButton>(*frmMain, "cmdDial1")->click();
    // Pumps events so the window opened by the click exists before it is searched for.
    QCoreApplication::processEvents();
    auto* window = frmMain->findChild<dialer::DialerWindow*>();
    if (!window) {
        // Throws rather than return a reference through a null pointer.
        throw std::logic_error("the home phone's dial button opened no dialer");
    }
    return *window;
}

QWidget& EveryWindow::converterWindow()
{
    return shown(*converter);
}

// The order here is the order in which checks visit the windows.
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
    // Pumps events so open windows take the new language before the next check.
    QCoreApplication::processEvents();
}

void EveryWindow::forEveryPageInEitherLanguage(
    const std::function<void(QWidget& shown, const std::string& where)>& check)
{
    for (const int language : {locale::kEnglish, locale::kFrench}) {
        speak(language);
        for (const Window& window : windows()) {
            QWidget& shown = (this->*window.open)();
            // `where` reads like "<window name> <page>, language <number>", with the window's name
            // from `windows()` and the language's integer value.
            forEveryPage(shown, [&](const QString& page) {
                check(shown, std::string(window.name) + " " + page.toStdString() + ", language " +
                                 std::to_string(language));
            });
        }
    }
}
