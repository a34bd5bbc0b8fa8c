#include "EveryWindow.h"

#include "Fixtures.h"
#include "SimulatedLine.h"
#include "about/AboutDialog.h"
#include "app/MainWindow.h"
#include "convert/ConverterWindow.h"
#include "dialer/Dialer.h"
#include "dialer/DialerWindow.h"
#include "options/OptionsDialog.h"
#include "options/PasswordDialog.h"
#include "options/SyncSettingsBox.h"
#include "print/PrintDialog.h"
#include "telephony/Telephony.h"

#include <QCoreApplication>
#include <QDate>
#include <QWidget>

EveryWindow::EveryWindow(int language)
{
    m_dir.enter();
    const QDate today = QDate::currentDate();
    auto dateIn = [&today](int days) {
        return today.addDays(days).toString(QStringLiteral("dd-MM-61")).toStdString();
    };
    writeFile("ZVM97.NAM", fixtures::join({
                               fixtures::header(),
                               fixtures::contact("Martin", "Anne").put(646, dateIn(0)),
                               fixtures::contact("Dupont", "Marc").put(646, dateIn(1)),
                               fixtures::contact("Vidal", "Luc").put(646, dateIn(3)),
                               fixtures::contact("Roy", "Paul"),
                           }));
    m_settings.Language = language;
    m_telephony = std::make_unique<telephony::Telephony>(std::make_unique<SimulatedLines>());

    m_main = std::make_unique<app::MainWindow>(m_settings, m_boxes, m_translations);
    m_about = std::make_unique<about::AboutDialog>(m_desktop, *m_main);
    m_options = std::make_unique<options::OptionsDialog>(m_settings, m_boxes, m_translations, *m_main,
                                                         *m_about, m_main->book().header());
    m_print = std::make_unique<print::PrintDialog>(m_main->book(), m_printer, m_boxes, m_main.get());
    m_password = std::make_unique<options::PasswordDialog>(m_settings, m_boxes);
    m_options->setPasswordDialog(*m_password);
    m_options->addPage(new options::SyncSettingsBox(m_boxes, m_keyring));
    m_main->setOptionsDialog(*m_options);
    m_main->setPrintDialog(m_print.get());
    m_main->setPasswordDialog(*m_password);
    m_main->show();
    m_dialer = std::make_unique<dialer::Dialer>(m_main.get(), *m_telephony);
    m_dialer->open(QStringLiteral("04 72 00 11 22"));
    m_converter = std::make_unique<convert::ConverterWindow>(m_boxes);

    m_windows = {{"main window", m_main.get()},   {"Options", m_options.get()},
                 {"password", m_password.get()},  {"About", m_about.get()},
                 {"print", m_print.get()},        {"dialer", m_dialer->window()},
                 {"converter", m_converter.get()}};
    for (const Shown& shown : m_windows) {
        shown.window->show();
    }
    QCoreApplication::processEvents();
}

EveryWindow::~EveryWindow()
{
    for (const Shown& shown : m_windows) {
        shown.window->hide();
    }
    m_dialer.reset();
}
