#pragma once

#include "book/ContactIndex.h"
#include "exchange/BirthDate.h"
#include "exchange/ContactWriter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QMenu;
class QMimeData;
class QPoint;
class QWidget;

namespace widgets {
class ContactListBox;
class MessageBoxes;
} // namespace widgets

namespace app {

class MainWindow;

// Where the user picks the files of an import or an export: the toolkit's
// file dialogs in the program, a script in the tests.
class ExchangeFileDialogs {
public:
    virtual ~ExchangeFileDialogs() = default;
    // The file to import; empty when the user cancelled.
    virtual QString importFileName(QWidget* parent, const QString& caption, const QStringList& filters) = 0;
    // The file to export to, starting from `suggested`; `chosenFilter`
    // comes in as the filter first offered and goes out as the one the user
    // chose. Empty when the user cancelled. Replacing an existing file is
    // asked about afterwards, not here.
    virtual QString exportFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                   const QStringList& filters, QString& chosenFilter) = 0;
};

class QtExchangeFileDialogs : public ExchangeFileDialogs {
public:
    QString importFileName(QWidget* parent, const QString& caption, const QStringList& filters) override;
    QString exportFileName(QWidget* parent, const QString& caption, const QString& suggested,
                           const QStringList& filters, QString& chosenFilter) override;
};

// The exchange with other address books in the main window: the contact
// list's context menu (import a vCard file, export every contact as vCard
// or CSV, export the contact shown as vCard), and vCard files dropped on the
// window, imported once the user agreed. Imports and exports that take a
// while show a progress dialog that can cancel them; each ends with a box
// that says what was done. Texts follow the current language.
class ExchangeActions : public QObject {
    Q_OBJECT
public:
    // Attaches itself to `window`, which owns it.
    ExchangeActions(MainWindow& window, widgets::MessageBoxes& messages);
    ~ExchangeActions() override;

    void setFileDialogs(ExchangeFileDialogs& dialogs) { m_dialogs = &dialogs; }
    // How long an import or export runs before its progress shows, in ms.
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // How the user writes dates; the locale's order unless told.
    void setDateOrder(exchange::DateOrder order) { m_dateOrder = order; }

    // The context menu's commands.
    void importVCard();
    void exportAllAsVCard();
    void exportAllAsCsv();
    void exportContactAsVCard();
    // Imports the files one after the other; the first that fails or is
    // cancelled ends the import. One box tells what each file gave.
    void importFiles(const QStringList& paths);
    // Asks the user whether to import the files, and imports them if so: for
    // files dropped on the window, named on the command line or handed over
    // by a later start. Asked once the import that runs meanwhile ends.
    void offerImport(const QStringList& paths);

    // The context menu, in the current language, its commands enabled as the
    // book allows, then the actions added to the window; owned by `parent`.
    QMenu* makeContextMenu(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showContextMenu(const QPoint& position);
    void exportContacts(const std::vector<const book::IndexNode*>& contacts, exchange::ExportFormat format,
                        const QString& suggestedName);
    // The import or export that ran has ended: the files offered meanwhile are asked about.
    void endBusy();
    // The local vCard files a drag carries; empty unless every file is one.
    static QStringList vcardFiles(const QMimeData* data);

    MainWindow& m_window;
    widgets::MessageBoxes& m_messages;
    widgets::ContactListBox* m_list = nullptr;
    QtExchangeFileDialogs m_qtDialogs;
    ExchangeFileDialogs* m_dialogs = &m_qtDialogs;
    int m_progressDelay = 500;
    exchange::DateOrder m_dateOrder;
    bool m_busy = false;   // an import or export runs: a drop meanwhile is not taken
    QStringList m_waiting; // files offered meanwhile, asked about once it ends
};

} // namespace app
