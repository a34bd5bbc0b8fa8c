// The exchange in the main window, offscreen: the contact list's context
// menu in both languages, imports and exports through it, the progress
// dialog's cancel, the question before replacing a file, and vCard files
// dropped on the window.
#include "FaultyFileSystem.h"
#include "Fixtures.h"
#include "LockHolder.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "UserInput.h"

#include "app/ExchangeActions.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "locale/Translations.h"
#include "widgets/ContactListBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

using app::MainWindow;
using widgets::ScriptedMessageBoxes;

namespace {

// Tests the main window's import and export commands, offscreen. The fixture writes a book of raw
// fixed-size records, then builds the MainWindow with scripted message boxes and file dialogs, so
// every question gets a set answer and every message is recorded. choose() builds the
// ExchangeActions context menu and triggers one command; other tests call importFiles or openFiles
// directly, send drag events, or forward files from a later start through SingleInstance. The
// progress dialog is reached with a zero-interval timer, which can only fire while a command
// processes events. R is the book's record size; contactRecords divides the file size by it and
// leaves out the first record, the header.
constexpr int R = book::kRecordSize;

// The file dialogs, answered from the test.
class ScriptedFileDialogs : public app::ExchangeFileDialogs {
public:
    QString importPath;   // what the open dialog answers; empty: cancelled
    QString exportPath;   // what the save dialog answers; empty: cancelled
    QString exportFilter; // the filter the user picks; empty: the one offered first
    QStringList offered;  // the filters the last dialog offered
    QString suggested;    // the name the save dialog started from
    int asked = 0;

    QString importFileName(QWidget*, const QString&, const QStringList& filters) override
    {
        ++asked;
        offered = filters;
        return importPath;
    }
    QString exportFileName(QWidget*, const QString&, const QString& start, const QStringList& filters,
                           QString& chosenFilter) override
    {
        ++asked;
        offered = filters;
        suggested = start;
        // chosenFilter is written only when a filter is set, so otherwise the value the caller
        // passed in stands.
        if (!exportFilter.isEmpty()) {
            chosenFilter = exportFilter;
        }
        return exportPath;
    }
};

std::string card(const std::string& last, const std::string& first, const std::string& extra = {})
{
    // A vCard 3.0 card with only a name; extra must be whole lines, each ending in CRLF.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\n" + extra + "END:VCARD\r\n";
}

std::string cards(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        // Each last name differs (Name1, Name2, ...) so no card counts as a duplicate, and the
        // 40-character note makes a large file take a while.
        text += card("Name" + std::to_string(n), "Anne", "NOTE:" + std::string(40, 'x') + "\r\n");
    }
    return text;
}

class ExchangeActionsTest : public ::testing::Test {
protected:
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    FaultyFileSystem fs; // outlives the window, whose book it may serve
    std::unique_ptr<MainWindow> window;
    // Null until create() finds the child by its object name.
    app::ExchangeActions* actions = nullptr;

    ExchangeActionsTest() { dir.enter(); }

    // Records are written in the order given, and the header must come first.
    void writeBook(std::initializer_list<fixtures::RawRecord> records)
    {
        writeFile("ZVM97.NAM", fixtures::join(records));
    }
    // Creates and shows the window, which opens the book of the current
    // folder through `fs` when given.
    MainWindow& start(book::FileSystem* fs = nullptr)
    {
        create(fs);
        window->show();
        return *window;
    }
    // The window, not shown yet: its book still closed.
    void create(book::FileSystem* fs = nullptr)
    {
        window = std::make_unique<MainWindow>(settings, boxes, translations);
        if (fs) {
            // Set before the window is shown, so the book opens through this file system.
            window->book().setFileSystem(*fs);
        }
        actions = window->findChild<app::ExchangeActions*>(QStringLiteral("ExchangeActions"));
        EXPECT_NE(actions, nullptr);
        // Set before any command runs, so no real dialog opens and dates are read day first.
        actions->setFileDialogs(dialogs);
        actions->setDateOrder(exchange::DateOrder::DayMonth);
    }
    widgets::ContactListBox* list() const
    {
        return window->findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
    }
    QStringList listEntries() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            out << list()->itemText(i);
        }
        return out;
    }
    // The menu's command `name`, run as a click on it runs it.
    void choose(const char* name)
    {
        // A fresh menu each time, freed on return. A failed ASSERT here returns only from
        // choose(), not from the calling test.
        std::unique_ptr<QMenu> menu(actions->makeContextMenu(nullptr));
        QAction* action = menu->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QCoreApplication::processEvents(); // the command runs once the menu has closed
    }
    // A header and four contacts make a file of 5 × R bytes, so this gives 4.
    std::size_t contactRecords() const { return readFile("ZVM97.NAM").size() / R - 1; }
    QString path(const char* name) const { return QDir::current().filePath(QLatin1String(name)); }
    // Runs `act` with the progress dialog as soon as it shows.
    QTimer progressWatch;
    void onceProgressShows(std::function<void(QProgressDialog&)> act)
    {
        // An interval of 0 makes it fire on every pass of the event loop until the dialog is
        // visible. It stops before acting, so act runs once.
        progressWatch.setInterval(0);
        QObject::connect(&progressWatch, &QTimer::timeout, &progressWatch, [this, act] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(top);
                if (progress && progress->objectName() == QLatin1String("dlgExchangeProgress") &&
                    progress->isVisible()) {
                    progressWatch.stop();
                    act(*progress);
                    return;
                }
            }
        });
        progressWatch.start();
    }
    // Presses the progress dialog's cancel button as soon as it shows.
    void cancelProgressOnceShown()
    {
        onceProgressShows([](QProgressDialog& progress) { progress.cancel(); });
    }
};

struct MenuTexts {
    int language;
    const char* importVCard;
    const char* exportAllVCard;
    const char* exportAllCsv;
    const char* exportContactVCard;
};

} // namespace

TEST_F(ExchangeActionsTest, TheContactListsMenuInBothLanguagesEnabledAsTheBookAllows)
{
    const MenuTexts languages[] = {
        {0, "&Import vCard...", "Export all as &vCard...", "Export all as C&SV...",
         "Export this c&ontact as vCard..."},
        {1, "&Importer un fichier vCard...", "Tout exporter en &vCard...", "Tout exporter en C&SV...",
         "Exporter ce c&ontact en vCard..."},
    };
    for (const MenuTexts& texts : languages) {
        SCOPED_TRACE(texts.language);
        TempDir folder;
        folder.enter();
        // Set before the window is built, so the menu is made in this language.
        settings.Language = texts.language;
        start();
        std::unique_ptr<QMenu> menu(actions->makeContextMenu(nullptr));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items[0]->text(), QString::fromUtf8(texts.importVCard));
        EXPECT_EQ(items[1]->text(), QString::fromUtf8(texts.exportAllVCard));
        EXPECT_EQ(items[2]->text(), QString::fromUtf8(texts.exportAllCsv));
        EXPECT_EQ(items[3]->text(), QString::fromUtf8(texts.exportContactVCard));
        // Each item has a letter of its own, for the keyboard.
        QSet<QChar> letters;
        for (const QAction* item : items) {
            // The letter after & must exist and differ between items, compared in lower case.
            const qsizetype at = item->text().indexOf(QLatin1Char('&'));
            ASSERT_TRUE(at >= 0 && at + 1 < item->text().size()) << item->text().toStdString();
            letters.insert(item->text()[at + 1].toLower());
        }
        EXPECT_EQ(letters.size(), items.size());
        // An empty book has nothing to export.
        EXPECT_TRUE(items[0]->isEnabled());
        EXPECT_FALSE(items[1]->isEnabled());
        EXPECT_FALSE(items[2]->isEnabled());
        EXPECT_FALSE(items[3]->isEnabled());
        // The window closes while its folder still exists, since folder is destroyed only at the
        // end of the loop's body.
        window.reset();
    }

    settings.Language = 0;
    writeBook({fixtures::header(), fixtures::contact("Dupont", "Anne")});
    start();
    std::unique_ptr<QMenu> menu(actions->makeContextMenu(nullptr));
    for (QAction* item : menu->actions()) {
        // With one contact, every command is enabled, including exporting the contact shown.
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    }

    // A click with the right button on the list opens it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                            list()->viewport()->mapToGlobal(QPoint(10, 10)));
    // A right click is sent to the list's viewport, which opens the menu as the list's child named
    // mnuExchange.
    QCoreApplication::sendEvent(list()->viewport(), &click);
    QMenu* shown = list()->findChild<QMenu*>(QStringLiteral("mnuExchange"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
}

TEST_F(ExchangeActionsTest, ABookNotOpenForWritingOffersNoImportButExports)
{
    writeBook({fixtures::header(), fixtures::contact("Dupont", "Anne")});
    // Holds the book's lock as another running copy would, so this window cannot open the book.
    LockHolder otherCopy("ZVM97.NAM");
    ASSERT_TRUE(otherCopy.holding());
    start();
    std::unique_ptr<QMenu> menu(actions->makeContextMenu(nullptr));
    for (QAction* item : menu->actions()) {
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString() << ": the book was never read";
    }
}

TEST_F(ExchangeActionsTest, AnImportStoresTheContactsAndTellsTheSummary)
{
    writeBook({fixtures::header(), fixtures::contact("Dupont", "Anne")});
    writeFile("cards.vcf", card("Dupont", "Anne") + card("Wu", "\xE4\xB8\xAD") +
                               card(std::string(40, 'L'), "Long") +
                               card("Kowalski", "Jan", "X-messaging/xmpp-All:jan@test.org\r\n") +
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Unfinished;;;;\r\n");
    start();
    boxes.clear();
    dialogs.importPath = path("cards.vcf");
    choose("mnuImportVCard");
    EXPECT_EQ(dialogs.offered,
              (QStringList{QStringLiteral("vCard files (*.vcf *.vcard)"), QStringLiteral("All files (*)")}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Information);
    EXPECT_EQ(
        boxes.shown()[0].text,
        QStringLiteral(
            "Imported 3 contacts; 1 field shortened to fit; 1 character not representable replaced by ?; "
            "1 duplicate skipped; 1 line not understood; 1 unusable card skipped\n\n"
            "Card 5 (line 18) skipped: the file ends inside it."));
    EXPECT_EQ(listEntries(),
              (QStringList{QStringLiteral("Dupont Anne"), QStringLiteral("Kowalski Jan"),
                           QString(30, QLatin1Char('L')) + QStringLiteral(" Long"), QStringLiteral("Wu ?")}));
    // The contact already there plus the three new ones.
    EXPECT_EQ(contactRecords(), 4u);
    EXPECT_EQ(list()->selectedRow(), 0) << "the contact shown before stays shown";

    // The same file again, in French: everything is in the book already.
    translations.setLanguage(1);
    boxes.clear();
    choose("mnuImportVCard");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("0 contact importé ; 4 doublons ignorés ; 1 fiche inutilisable "
                             "ignorée\n\nFiche 5 (ligne 18) ignorée : le fichier se termine au milieu de la "
                             "fiche."));
    EXPECT_EQ(contactRecords(), 4u);
}

TEST_F(ExchangeActionsTest, AnImportIntoAnEmptyBookShowsTheFirstContactAndEnablesPrint)
{
    writeFile("cards.vcf", card("Zola", "Emile") + card("Adams", "Ann", "TEL;TYPE=home:555\r\n"));
    start();
    // Print stays disabled while the book is empty.
    EXPECT_FALSE(window->findChild<QToolButton*>(QStringLiteral("PrintBut"))->isEnabled());
    actions->importFiles({path("cards.vcf")});
    EXPECT_EQ(listEntries(), (QStringList{QStringLiteral("Adams Ann"), QStringLiteral("Zola Emile")}));
    EXPECT_TRUE(list()->isEnabled());
    // With the book empty before, the first contact in order, Adams, is selected and its fields
    // are shown.
    EXPECT_EQ(list()->selectedRow(), 0);
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtPhone1"))->text(), QStringLiteral("555"));
    EXPECT_TRUE(window->findChild<QToolButton*>(QStringLiteral("PrintBut"))->isEnabled());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Imported 2 contacts")});
}

TEST_F(ExchangeActionsTest, AFullDiskPartwaySaysWhyAndHowManyWereStored)
{
    writeFile("cards.vcf", cards(30));
    start(&fs);
    FaultyFileSystem::Fault full;
    full.at = 11; // the 11th contact
    full.persistent = true;
    full.error = ENOSPC;
    full.calls = {FaultyFileSystem::Call::Write};
    // From the 11th contact on, every write fails as a full disk would.
    fs.inject(full);
    boxes.clear();
    actions->importFiles({path("cards.vcf")});
    fs.heal();
    // The error comes first, then the summary of what was stored before it.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Cannot write ZVM97.NAM: ") + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Imported 10 contacts"));
    EXPECT_EQ(list()->count(), 10);
    EXPECT_EQ(contactRecords(), 10u);
}

TEST_F(ExchangeActionsTest, ACancelledImportKeepsWhatItStoredAndSaysHowMany)
{
    writeFile("cards.vcf", cards(3000));
    start();
    // With no delay, the progress dialog shows as soon as the import starts, so the cancel lands
    // partway through.
    actions->setProgressDelay(0);
    boxes.clear();
    cancelProgressOnceShown();
    actions->importFiles({path("cards.vcf")});
    const std::size_t stored = contactRecords();
    EXPECT_GT(stored, 0u);
    // The cancel came partway: some contacts are stored, but not all of them.
    EXPECT_LT(stored, 3000u);
    // The list matches what reached the file.
    EXPECT_EQ(list()->count(), static_cast<int>(stored));
    EXPECT_EQ(
        boxes.texts(),
        QStringList{QStringLiteral("Imported %1 contacts before the import was cancelled").arg(stored)});
}

TEST_F(ExchangeActionsTest, ExportsFollowTheListAndTheVersionChosen)
{
    writeBook({fixtures::header(), fixtures::contact("b"), fixtures::contact("A"), fixtures::contact("C")});
    start();
    // The list orders names ignoring case. Contacts with no first name show a trailing space.
    ASSERT_EQ(listEntries(), (QStringList{QStringLiteral("A "), QStringLiteral("b "), QStringLiteral("C ")}));

    boxes.clear();
    dialogs.exportPath = path("all"); // no extension: the format's is added
    choose("mnuExportAllVCard");
    // The save dialog starts from contacts.vcf in the current folder.
    EXPECT_EQ(dialogs.suggested, path("contacts.vcf"));
    EXPECT_EQ(dialogs.offered,
              (QStringList{QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("vCard 3.0 (*.vcf)")}));
    // "all" has no extension, so .vcf is added to it.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Exported 3 contacts to %1.").arg(path("all.vcf"))});
    std::string vcf = readFile("all.vcf");
    EXPECT_NE(vcf.find("VERSION:4.0"), std::string::npos);
    // Cards are written in the list's order.
    EXPECT_LT(vcf.find("N:A;"), vcf.find("N:b;"));
    EXPECT_LT(vcf.find("N:b;"), vcf.find("N:C;"));

    dialogs.exportPath = path("old.vcf");
    dialogs.exportFilter = QStringLiteral("vCard 3.0 (*.vcf)");
    choose("mnuExportAllVCard");
    EXPECT_NE(readFile("old.vcf").find("VERSION:3.0"), std::string::npos);

    dialogs.exportPath = path("all.csv");
    dialogs.exportFilter.clear();
    choose("mnuExportAllCsv");
    EXPECT_EQ(dialogs.offered, QStringList{QStringLiteral("CSV files (*.csv)")});
    const std::string csv = readFile("all.csv");
    // rfind with position 0 only matches at the start, so this checks that the header line comes
    // first.
    EXPECT_EQ(csv.rfind("First Name,Last Name,", 0), 0u);
    // First name comes before last name, so each contact's last name sits between commas.
    EXPECT_LT(csv.find(",A,"), csv.find(",b,"));

    // The contact shown alone, under its own name.
    list()->selectRow(2);
    dialogs.exportPath = path("one.vcf");
    choose("mnuExportContactVCard");
    EXPECT_EQ(dialogs.suggested, path("C.vcf"));
    vcf = readFile("one.vcf");
    EXPECT_NE(vcf.find("N:C;"), std::string::npos);
    EXPECT_EQ(vcf.find("N:A;"), std::string::npos);

    // A dialog cancelled does nothing.
    boxes.clear();
    dialogs.exportPath.clear();
    choose("mnuExportAllCsv");
    // A cancelled dialog shows no message and writes nothing.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ExchangeActionsTest, AnExportOverAnExistingFileAsksFirst)
{
    writeBook({fixtures::header(), fixtures::contact("Dupont", "Anne")});
    writeFile("out.csv", "the user's own");
    start();
    dialogs.exportPath = path("out.csv");

    boxes.clear();
    boxes.setNextAnswer(false);
    choose("mnuExportAllCsv");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::Confirm);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("%1 already exists. Do you want to replace it?").arg(path("out.csv")));
    // Refused: the existing file keeps its contents.
    EXPECT_EQ(readFile("out.csv"), "the user's own");

    boxes.clear();
    boxes.setNextAnswer(true);
    choose("mnuExportAllCsv");
    // The question, then the export's message.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Exported 1 contact to %1.").arg(path("out.csv")));
    EXPECT_NE(readFile("out.csv").find("Anne,Dupont,"), std::string::npos);

    // In French.
    translations.setLanguage(1);
    boxes.clear();
    boxes.setNextAnswer(false);
    choose("mnuExportAllCsv");
    // The French question; refused again, so no export message follows.
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("%1 existe déjà. Voulez-vous le remplacer ?").arg(path("out.csv"))});
}

TEST_F(ExchangeActionsTest, ACancelledExportLeavesNoFile)
{
    std::string book = fixtures::header().bytes;
    for (int i = 0; i < 3000; ++i) {
        book += fixtures::contact("Name" + std::to_string(i)).bytes;
    }
    writeFile("ZVM97.NAM", book);
    start();
    actions->setProgressDelay(0);
    dialogs.exportPath = path("all.vcf");
    boxes.clear();
    cancelProgressOnceShown();
    choose("mnuExportAllVCard");
    EXPECT_EQ(
        boxes.texts(),
        QStringList{QStringLiteral("The export was cancelled: %1 was not written.").arg(path("all.vcf"))});
    EXPECT_FALSE(fileExists("all.vcf"));
    // Hidden files are listed too, so no partial or temporary file may remain either.
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ZVM97.NAM")});
}

namespace {

// A drag of `files` over `target`, and the drop, as the window system sends them.
struct Drag {
    // Owned by the Drag; each event only points to it, so it must outlive the events.
    QMimeData data;
    explicit Drag(const QStringList& files)
    {
        QList<QUrl> urls;
        for (const QString& file : files) {
            urls << QUrl::fromLocalFile(file);
        }
        data.setUrls(urls);
    }
    bool enter(QWidget* target)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        // The window's answer: accepted means it takes the drag or the drop.
        return event.isAccepted();
    }
    bool drop(QWidget* target)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
};

} // namespace

TEST_F(ExchangeActionsTest, VCardFilesDroppedOnTheWindowAreImportedOnceTheUserAgrees)
{
    writeFile("a.vcf", card("Adams", "Ann"));
    writeFile("b.VCF", card("Baker", "Bob"));
    writeFile("notes.txt", "not a card");
    start();
    QLineEdit* lastName = window->findChild<QLineEdit*>(QStringLiteral("txtLastName"));

    // Anything but vCard files is not taken.
    EXPECT_FALSE(Drag({path("a.vcf"), path("notes.txt")}).enter(window.get()));

    // Refused: nothing imported.
    boxes.clear();
    boxes.setNextAnswer(false);
    Drag one({path("a.vcf")});
    EXPECT_TRUE(one.enter(window.get()));
    EXPECT_TRUE(one.drop(window.get()));
    // The question comes after the drop has returned, so the test waits for it.
    EXPECT_TRUE(waitUntil([this] { return !boxes.shown().isEmpty(); }));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Import the contacts of a.vcf into the book?")});
    EXPECT_EQ(list()->count(), 0);

    // Agreed, two files dropped on an edit field, which keeps its text.
    boxes.clear();
    Drag two({path("a.vcf"), path("b.VCF")});
    // A drop on an edit field still reaches the window's import, so no path is typed into the
    // field.
    EXPECT_TRUE(two.enter(lastName));
    EXPECT_TRUE(two.drop(lastName));
    EXPECT_TRUE(waitUntil([this] { return boxes.shown().size() == 2; }));
    // Two files are named in one question, and the summary gives one line per file.
    EXPECT_EQ(
        boxes.texts(),
        (QStringList{QStringLiteral("Import the contacts of these 2 files into the book?\n\na.vcf\nb.VCF"),
                     QStringLiteral("a.vcf: Imported 1 contact\n\nb.VCF: Imported 1 contact")}));
    EXPECT_EQ(listEntries(), (QStringList{QStringLiteral("Adams Ann"), QStringLiteral("Baker Bob")}));
    EXPECT_EQ(lastName->text(), QStringLiteral("Adams")) << "the first contact shown, no file name typed";
}

TEST_F(ExchangeActionsTest, ADroppedFileThatCannotBeReadIsReported)
{
    start();
    boxes.clear();
    Drag drag({path("gone.vcf")});
    EXPECT_TRUE(drag.enter(window.get()));
    EXPECT_TRUE(drag.drop(window.get()));
    // The name looks like a vCard file, so the drop is taken; the question comes first, then the
    // error from opening it.
    ASSERT_TRUE(waitUntil([this] { return boxes.shown().size() == 2; }));
    EXPECT_EQ(boxes.shown()[1].kind, ScriptedMessageBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Cannot open %1: %2")
                  .arg(path("gone.vcf"), QString::fromLocal8Bit(std::strerror(ENOENT))));
}

namespace {

// The copy of the program running on the test's book, handing what later
// starts give it to the window as the program does.
struct RunningCopy {
    TempDir runtime;
    // Declared after runtime, which must exist first, because the name is built from it.
    app::SingleInstance instance{serverName()};

    explicit RunningCopy(MainWindow& window)
    {
        EXPECT_EQ(instance.claim({}), app::SingleInstance::Outcome::Listening);
        // Queued, so the files arrive through the event loop, which is why the tests wait for the
        // boxes.
        QObject::connect(&instance, &app::SingleInstance::filesReceived, &window, &MainWindow::openFiles,
                         Qt::QueuedConnection);
    }
    QString serverName() const
    {
        // The name is formed from the book's folder and the private runtime folder, so a later
        // start on the same folder finds this copy.
        return app::SingleInstance::serverNameFor(QDir::currentPath(),
                                                  QString::fromStdString(runtime.path()));
    }
    // A later start on the same book, with `files` on its command line.
    void startAgain(const QStringList& files)
    {
        // A second claim under the same name finds this copy listening and hands the files over
        // instead.
        app::SingleInstance later(serverName());
        EXPECT_EQ(later.claim(files), app::SingleInstance::Outcome::Forwarded);
    }
};

} // namespace

TEST_F(ExchangeActionsTest, FilesALaterStartHandsOverAreOfferedAsDroppedOnes)
{
    writeFile("anne martin.vcf", card("Martin", "Anne"));
    start();
    RunningCopy running(*window);

    // Without files, the window only comes forward.
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    boxes.clear();
    running.startAgain({});
    // With no files, the window is only restored, and no message box opens.
    EXPECT_TRUE(waitUntil([this] { return !window->isMinimized(); }));
    EXPECT_TRUE(boxes.shown().isEmpty());

    boxes.setNextAnswer(false);
    running.startAgain({path("anne martin.vcf")});
    ASSERT_TRUE(waitUntil([this] { return !boxes.shown().isEmpty(); }));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Import the contacts of anne martin.vcf into the book?")});
    EXPECT_EQ(list()->count(), 0);

    boxes.clear();
    running.startAgain({path("anne martin.vcf")});
    ASSERT_TRUE(waitUntil([this] { return boxes.shown().size() == 2; }));
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Import the contacts of anne martin.vcf into the book?"),
                           QStringLiteral("Imported 1 contact")}));
    EXPECT_EQ(listEntries(), QStringList{QStringLiteral("Martin Anne")});
}

TEST_F(ExchangeActionsTest, FilesHandedOverWhileTheBookOpensAreOfferedOnceItIsOpen)
{
    writeFile("a.vcf", card("Adams", "Ann"));
    // Created but not shown, so the book is still closed.
    create();
    boxes.clear();
    window->openFiles({path("a.vcf")});
    QCoreApplication::processEvents();
    // The files are held until the book is open.
    EXPECT_TRUE(boxes.shown().isEmpty()) << "no question before the book is open";

    window->show();
    ASSERT_TRUE(waitUntil([this] { return boxes.shown().size() == 2; }));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Import the contacts of a.vcf into the book?"),
                                          QStringLiteral("Imported 1 contact")}));
    EXPECT_EQ(listEntries(), QStringList{QStringLiteral("Adams Ann")});
}

TEST_F(ExchangeActionsTest, FilesHandedOverDuringAnImportAreOfferedOnceItEnds)
{
    writeFile("cards.vcf", cards(3000));
    writeFile("b.vcf", card("Baker", "Bob"));
    start();
    actions->setProgressDelay(0);
    boxes.clear();
    // Files arrive while the import is still running.
    onceProgressShows([this](QProgressDialog&) { window->openFiles({path("b.vcf")}); });
    actions->importFiles({path("cards.vcf")});
    ASSERT_TRUE(waitUntil([this] { return boxes.shown().size() == 3; }));
    // The running import finishes and reports first; only then is the waiting file offered.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Imported 3000 contacts"),
                                          QStringLiteral("Import the contacts of b.vcf into the book?"),
                                          QStringLiteral("Imported 1 contact")}));
    EXPECT_EQ(list()->count(), 3001);
}
