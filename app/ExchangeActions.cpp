/*
 * Puts import and export into the main window. The contact list's context menu and an event filter
 * for dropped files start the work, importFiles and exportContacts run it under a modal Progress
 * dialog, and MessageBoxes report the outcome. m_busy marks a running import or export: each run
 * sets it on entry and clears it through endBusy on every return, and files offered meanwhile wait
 * in m_waiting to be asked about afterwards. File dialogs go through the ExchangeFileDialogs
 * interface, so they can be replaced.
 */
#include "app/ExchangeActions.h"

#include "app/ExchangeTexts.h"
#include "app/MainWindow.h"
#include "exchange/BookExchange.h"
#include "locale/CodePage.h"
#include "locale/FileErrorText.h"
#include "locale/ImportWords.h"
#include "locale/LocaleConventions.h"
#include "widgets/ContactListBox.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// The skipped cards a summary lists; the others are counted.
constexpr std::size_t kListedSkips = 10;

// Converts the path to the file system's local 8-bit encoding, the form the book's file functions
// take.
std::string fileName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The progress of one import or export, shown once it has run a while, with
// a button that cancels it.
class Progress {
public:
    Progress(QWidget* parent, const QString& label, const QString& cancelText, int delay)
        : m_dialog(label, cancelText, 0, kSteps, parent)
    {
        m_dialog.setObjectName(QStringLiteral("dlgExchangeProgress"));
        m_dialog.setWindowTitle(QGuiApplication::applicationDisplayName());
        // Application modal, so the rest of the window takes no input while the work runs inside
        // the calling method.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Reaching the last step neither hides nor resets the dialog, so it stays as it is until
        // Progress is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // Shown only once the work has run `delay` milliseconds; quicker runs show nothing.
        m_dialog.setMinimumDuration(delay);
        m_dialog.setValue(0);
    }

    // `done` from 0 to 1; false once the user cancelled.
    bool keepGoing(double done)
    {
        // Maps the fraction onto 0..1000 and clamps it, e.g. 0.3745 gives step 374 and any
        // fraction above 1 gives 1000.
        const int step = std::clamp(static_cast<int>(done * kSteps), 0, kSteps);
        if (step != m_dialog.value()) {
            m_dialog.setValue(step); // lets the dialog answer the user, once it shows
        }
        return !m_dialog.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
};

} // namespace

// ---- the toolkit's file dialogs ----

QString QtExchangeFileDialogs::importFileName(QWidget* parent, const QString& caption,
                                              const QStringList& filters)
{
    // Starts in the current folder; the filters become one string separated by ";;", the form the
    // toolkit's dialog takes.
    return QFileDialog::getOpenFileName(parent, caption, QDir::currentPath(),
                                        filters.join(QStringLiteral(";;")));
}

QString QtExchangeFileDialogs::exportFileName(QWidget* parent, const QString& caption,
                                              const QString& suggested, const QStringList& filters,
                                              QString& chosenFilter)
{
    // Overwriting is not confirmed here because exportContacts may still add an extension, and it
    // then asks about the final name itself.
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")),
                                        &chosenFilter, QFileDialog::DontConfirmOverwrite);
}

// ---- ExchangeActions ----

ExchangeActions::ExchangeActions(MainWindow& window, widgets::MessageBoxes& messages)
    : QObject(&window), m_window(window), m_messages(messages), m_dateOrder(locale::dateOrderOf(QLocale()))
{
    setObjectName(QStringLiteral("ExchangeActions"));
    // m_list stays null when the window has no list of that name, and the context menu is then
    // never offered.
    m_list = window.findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
    if (m_list) {
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_list, &QWidget::customContextMenuRequested, this, &ExchangeActions::showContextMenu);
    }
    // Files dropped anywhere on the window; the edit fields would otherwise
    // take a dropped file's name as text.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Only widgets that exist now get the filter; children created later do not.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

ExchangeActions::~ExchangeActions() = default;

QMenu* ExchangeActions::makeContextMenu(QWidget* parent)
{
    const ExchangeTexts texts = exchangeTexts();
    const book::ContactBook& book = m_window.book();
    // The exports of all contacts need an open file and at least one listed contact.
    const bool hasContacts = book.fileOpen() && m_window.listCount() > 0;

    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuExchange"));
    struct Item {
        const char* name;
        // Refers into `texts`, which outlives the loop; addAction keeps its own copy of the text.
        const QString& text;
        bool enabled;
        void (ExchangeActions::*command)();
    };
    const Item items[] = {
        {"mnuImportVCard", texts.importVCard, book.writable(), &ExchangeActions::importVCard},
        {"mnuExportAllVCard", texts.exportAllVCard, hasContacts, &ExchangeActions::exportAllAsVCard},
        {"mnuExportAllCsv", texts.exportAllCsv, hasContacts, &ExchangeActions::exportAllAsCsv},
        {"mnuExportContactVCard", texts.exportContactVCard,
         book.fileOpen() && m_window.selectedListEntry() != nullptr, &ExchangeActions::exportContactAsVCard},
    };
    for (const Item& item : items) {
        QAction* action = menu->addAction(item.text);
        action->setObjectName(QLatin1String(item.name));
        action->setEnabled(item.enabled);
        // Run once the menu has closed.
        connect(action, &QAction::triggered, this, item.command, Qt::QueuedConnection);
    }
    // The window's own commands (the sync) follow, with their accelerators.
    if (!m_window.actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_window.actions());
    }
    return menu;
}

void ExchangeActions::showContextMenu(const QPoint& position)
{
    QMenu* menu = makeContextMenu(m_list);
    // Deleted once closed, so each request builds a fresh menu in the current language and state.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The requested position is in the viewport's coordinates, so it is mapped from the viewport.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void ExchangeActions::importVCard()
{
    const ExchangeTexts texts = exchangeTexts();
    const QString path =
        m_dialogs->importFileName(&m_window, texts.importCaption, {texts.vcardFiles, texts.allFiles});
    // An empty path is a cancelled dialog.
    if (!path.isEmpty()) {
        importFiles({path});
    }
}

void ExchangeActions::importFiles(const QStringList& paths)
{
    // A run asked for while another is going is dropped.
    if (m_busy) {
        return;
    }
    m_busy = true;
    // Clears m_busy on every way out, the early return of a refused import included, and then
    // offers the files dropped meanwhile.
    const auto done = qScopeGuard([this] { endBusy(); });
    const ExchangeTexts texts = exchangeTexts();
    QStringList reports;
    for (const QString& path : paths) {
        exchange::FileInput input;
        if (auto error = input.open(fileName(path))) {
            // The reports of the files imported before this one are still shown below.
            m_messages.error(&m_window, locale::ioErrorText(*error));
            break;
        }
        std::vector<exchange::SkippedCard> skipped;
        std::size_t skippedCount = 0;
        exchange::BookImportResult result;
        {
            // The block destroys the progress dialog before any message box appears.
            Progress progress(&m_window, texts.importing, texts.cancel, m_progressDelay);
            exchange::ImportHooks hooks;
            // Only the first kListedSkips cards are kept for the report, but every one is counted:
            // 14 skips list 10 and add "... and 4 more".
            hooks.skipped = [&skipped, &skippedCount](const exchange::SkippedCard& card) {
                if (skipped.size() < kListedSkips) {
                    skipped.push_back(card);
                }
                ++skippedCount;
            };
            // At least 1, so an empty file causes no division by zero and reads as done.
            const auto size = static_cast<double>(std::max<std::int64_t>(input.size(), 1));
            hooks.keepGoing = [&progress, size](std::uint64_t bytesRead) {
                return progress.keepGoing(static_cast<double>(bytesRead) / size);
            };
            exchange::VCardImporter importer(input, {m_dateOrder});
            result = exchange::importIntoBook(m_window.book(), importer, hooks);
        }
        if (result.refused) {
            return; // the book said why
        }
        QString report = locale::importSummaryText(result.summary);
        if (!skipped.empty()) {
            report += QStringLiteral("\n");
            for (const exchange::SkippedCard& card : skipped) {
                report += QStringLiteral("\n") + locale::skippedCardText(card);
            }
            if (skippedCount > skipped.size()) {
                report += QStringLiteral("\n") + moreSkippedText(skippedCount - skipped.size());
            }
        }
        // With several files, each report is put after its file's name.
        if (paths.size() > 1) {
            report = fileReportText(QFileInfo(path).fileName(), report);
        }
        if (result.readError) {
            // What was stored before the file failed stays in the book.
            m_messages.error(&m_window,
                             locale::ioErrorText(*result.readError) + QStringLiteral("\n\n") + report);
            // The error box already holds this file's report; the reports of earlier files are
            // dropped.
            reports.clear();
            break;
        }
        reports << report;
        if (result.storeError || result.summary.cancelled) {
            break; // the book told what failed; the summary says what was kept
        }
    }
    if (!reports.isEmpty()) {
        m_messages.information(&m_window, reports.join(QStringLiteral("\n\n")));
    }
}

void ExchangeActions::exportAllAsVCard()
{
    std::vector<const book::IndexNode*> contacts;
    // The contacts are taken in the list's row order.
    for (int row = 0; row < m_window.listCount(); ++row) {
        contacts.push_back(m_window.listEntry(row));
    }
    exportContacts(contacts, exchange::ExportFormat::VCard, QStringLiteral("contacts"));
}

void ExchangeActions::exportAllAsCsv()
{
    std::vector<const book::IndexNode*> contacts;
    for (int row = 0; row < m_window.listCount(); ++row) {
        contacts.push_back(m_window.listEntry(row));
    }
    exportContacts(contacts, exchange::ExportFormat::Csv, QStringLiteral("contacts"));
}

void ExchangeActions::exportContactAsVCard()
{
    const book::IndexNode* contact = m_window.selectedListEntry();
    if (!contact) {
        return;
    }
    // The entry's text names the file, without what a file name cannot hold.
    QString name = locale::fromCp1252(contact->Key()).simplified();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An empty name becomes "contact" and ".hidden" becomes "contact.hidden", so the file is
    // neither nameless nor hidden.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        name.prepend(QStringLiteral("contact"));
    }
    exportContacts({contact}, exchange::ExportFormat::VCard, name);
}

void ExchangeActions::exportContacts(const std::vector<const book::IndexNode*>& contacts,
                                     exchange::ExportFormat format, const QString& suggestedName)
{
    if (m_busy) {
        return;
    }
    m_busy = true;
    const auto done = qScopeGuard([this] { endBusy(); });
    const ExchangeTexts texts = exchangeTexts();
    const bool vcard = format == exchange::ExportFormat::VCard;
    const QString extension = vcard ? QStringLiteral(".vcf") : QStringLiteral(".csv");
    const QStringList filters = vcard ? QStringList{texts.vcard4, texts.vcard3} : QStringList{texts.csvFiles};
    // The first filter is the one offered first: vCard 4.0 for a vCard export.
    QString chosenFilter = filters.front();
    QString path =
        m_dialogs->exportFileName(&m_window, texts.exportCaption,
                                  QDir::current().filePath(suggestedName + extension), filters, chosenFilter);
    if (path.isEmpty()) {
        return;
    }
    // "book" becomes "book.vcf" for vCard; a name with any suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += extension;
    }
    book::ExistingFile existing = book::ExistingFile::Keep;
    const QFileInfo target(path);
    // isSymLink catches a link whose target is missing, which exists() reports as absent.
    if (target.exists() || target.isSymLink()) {
        if (!m_messages.confirm(&m_window, confirmReplaceText(path))) {
            return;
        }
        // Replace only after the user agreed; with Keep, a TargetExists outcome is reported as a
        // file that appeared meanwhile.
        existing = book::ExistingFile::Replace;
    }
    // vCard 3.0 only when that filter was chosen; every other case gets version 4.
    const exchange::ExportOptions options{vcard && chosenFilter == texts.vcard3 ? exchange::VCardVersion::V3
                                                                                : exchange::VCardVersion::V4,
                                          m_dateOrder, exchange::thisYear()};

    exchange::BookExportResult result;
    {
        Progress progress(&m_window, texts.exporting, texts.cancel, m_progressDelay);
        // At least 1, so an empty list causes no division by zero.
        const auto total = static_cast<double>(std::max<std::size_t>(contacts.size(), 1));
        result = exchange::exportContacts(contacts, fileName(path), format, existing, options,
                                          [&progress, total](std::size_t written) {
                                              return progress.keepGoing(static_cast<double>(written) / total);
                                          });
    }
    if (result.cancelled) {
        m_messages.information(&m_window, exportCancelledText(path));
        return;
    }
    // The saved error is read only for the Failed outcome.
    switch (result.saved.outcome) {
    case book::SaveOutcome::Done:
        m_messages.information(&m_window, exportedText(result.written, path));
        break;
    case book::SaveOutcome::TargetExists:
        m_messages.error(&m_window, exportRefusedText(path));
        break;
    case book::SaveOutcome::Failed:
        m_messages.error(&m_window, locale::ioErrorText(*result.saved.error));
        break;
    }
}

// ---- files dropped on the window ----

QStringList ExchangeActions::vcardFiles(const QMimeData* data)
{
    QStringList paths;
    // Null data or a drag without URLs offers nothing.
    if (!data || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        // One non-local URL or a file of another kind rejects the whole drag; the suffix is
        // compared in lower case, so "A.VCF" counts.
        if (path.isEmpty() || (suffix != QLatin1String("vcf") && suffix != QLatin1String("vcard"))) {
            return {};
        }
        paths << path;
    }
    return paths;
}

bool ExchangeActions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event is a QDragMoveEvent too, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (m_busy || vcardFiles(drag->mimeData()).isEmpty()) {
            // Left to the usual handling, such as an edit field taking the dropped text.
            return QObject::eventFilter(watched, event);
        }
        drag->acceptProposedAction();
        // Returning true keeps the widget under the cursor from handling the drag.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = vcardFiles(drop->mimeData());
        if (m_busy || paths.isEmpty()) {
            return QObject::eventFilter(watched, event);
        }
        drop->acceptProposedAction();
        // Asked and imported once the drop is over, so the program the files
        // came from is not kept waiting.
        QTimer::singleShot(0, this, [this, paths] { offerImport(paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void ExchangeActions::endBusy()
{
    m_busy = false;
    if (!m_waiting.isEmpty()) {
        // Deferred so the question comes after the run that ended has returned; std::exchange
        // empties m_waiting first, so files gathered from several drops are asked about together,
        // once.
        QTimer::singleShot(0, this, [this] { offerImport(std::exchange(m_waiting, {})); });
    }
}

void ExchangeActions::offerImport(const QStringList& paths)
{
    if (m_busy) {
        // Gathered rather than asked about now; endBusy offers them when the run ends.
        m_waiting += paths;
        return;
    }
    if (m_messages.confirm(&m_window, confirmDropText(paths))) {
        importFiles(paths);
    }
}

} // namespace app
