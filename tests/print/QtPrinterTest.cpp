// The printer on Qt, printing to PDF files in a temporary folder; the files
// are read back with poppler's tools.
#include "printer/QtPrinter.h"
#include "FaultyFileSystem.h"
#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "PdfText.h"
#include "QtPrinting.h"
#include "TempDir.h"
#include "printer/PrinterFonts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using printer::PrinterError;
using printer::QtPrinter;

namespace {

// The variable read by the printer: when set, its value is the PDF file every job goes to. The
// tests set it only through printTo and clear it on both ends of each test, so one test's path
// never reaches the next.
const char* const kPdfVariable = "ZVM97_PRINT_PDF";

// Each test gets a fresh TempDir, entered before the variable is cleared. The tests expect a job
// with no named file to land in that folder, as the name checks in
// WithoutAPrinterAJobGoesToANewFileNamedAfterItsTitle show.
class QtPrinterTest : public ::testing::Test {
protected:
    TempDir dir;

    QtPrinterTest()
    {
        dir.enter();
        qunsetenv(kPdfVariable);
    }
    // Clearing again here keeps a path set by printTo from reaching later tests run in the same
    // process.
    ~QtPrinterTest() override { qunsetenv(kPdfVariable); }

    // The full path of a name inside the test folder, as a QString, so it compares directly with
    // takeOutputFile.
    QString file(const char* name) const { return QString::fromStdString(dir.file(name)); }
    void printTo(const QString& path) const { qputenv(kPdfVariable, path.toLocal8Bit()); }

    // A whole job. Each line is drawn at x = 0, and the next one below it by the printer's own
    // height for that line, so with a height of 40 the lines start at y = 0, 40 and 80.
    static void printJob(QtPrinter& printer, const QStringList& lines)
    {
        printer.beginDoc();
        int y = 0;
        for (const QString& line : lines) {
            printer.textOut(0, y, line);
            y += printer.textHeight(line);
        }
        printer.endDoc();
    }

    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        // directory_iterator gives no set order, so the names are sorted to make listings taken
        // before and after a job comparable with ==.
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What a name holds, a link not followed: its kind, where a link leads and
// the bytes of a regular file.
struct NameState {
    // The S_IFMT bits of st_mode, or 0 when lstat fails, so a missing name has kind 0.
    mode_t kind = 0;
    std::string link;
    std::string bytes;

    // The defaulted equality compares kind, target and bytes, so a change to any of them shows as
    // a difference.
    bool operator==(const NameState&) const = default;
};

// lstat describes a link itself rather than its target. A name that is missing gives a default
// NameState, which equals that of any other missing name.
NameState stateOf(const std::string& path)
{
    NameState state;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return state;
    }
    state.kind = st.st_mode & S_IFMT;
    std::error_code error;
    // The error_code overload does not throw when the name is not a link; it yields an empty path
    // instead, so link stays empty.
    state.link = std::filesystem::read_symlink(path, error).string();
    // Only regular files are read, so a FIFO or a device at the name is never opened here.
    if (S_ISREG(st.st_mode)) {
        state.bytes = readFile(path);
    }
    return state;
}

// The gtest printer for NameState: a failure shows the kind in octal, as the S_IF constants are
// written, and only the byte count instead of the contents.
void PrintTo(const NameState& state, std::ostream* out)
{
    *out << "kind " << std::oct << state.kind << std::dec << ", link \"" << state.link << "\", "
         << state.bytes.size() << " bytes";
}

TEST(SymbolFont, SymbolCodesBecomeUnicodeSymbols)
{
    // Pairs of (symbol-font code, expected Unicode character). The code is streamed on failure so
    // the failing pair can be found.
    const std::pair<char16_t, char16_t> codes[] = {{0x28, 0x260E}, {0x29, 0x2706}, {0x2E, 0x2709},
                                                   {0xDF, 0x2190}, {0xE0, 0x2192}, {0xE1, 0x2191},
                                                   {0xE2, 0x2193}};
    for (const auto& [code, symbol] : codes) {
        EXPECT_EQ(printer::symbolText(QString(QChar(code))), QString(QChar(symbol)))
            << static_cast<int>(code);
    }
    // Characters outside the table, here 'A' and 'b', pass through unchanged, and each mapped code
    // becomes one character, so the result keeps the input's length.
    EXPECT_EQ(printer::symbolText(QStringLiteral("A(b).")), QStringLiteral("A\u260eb\u2706\u2709"));
    EXPECT_TRUE(printer::isSymbolFont(QStringLiteral("Wingdings")));
    EXPECT_FALSE(printer::isSymbolFont(QStringLiteral("MS Sans Serif")));
}

TEST_F(QtPrinterTest, StartsWithTheDefaultFontAndBrushAndAnInstalledFontForThem)
{
    QtPrinter printer;
    // The default-constructed PrinterFont is the reference here; the next two lines pin down what
    // that default holds.
    EXPECT_EQ(printer.font(), printer::PrinterFont{});
    EXPECT_EQ(printer.font().name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(printer.font().size, 8);
    EXPECT_EQ(printer.brushColour(), QColor(Qt::white));
    EXPECT_TRUE(printer.title().isEmpty());

    // Every character of the contact file's code page in the text font, and
    // every symbol in the symbol font, has a glyph.
    const QFontMetrics text(printer::toQFont(printer.font()));
    // Each character is checked on its own, and its Unicode value is streamed on failure. The set
    // covers accented letters, a sharp s and the euro sign.
    for (const QChar ch : QStringLiteral("AZaz09\u00e9\u00e8\u00c9\u00e7\u00c7\u00f4\u00fc\u00df\u20ac")) {
        EXPECT_TRUE(text.inFont(ch)) << static_cast<int>(ch.unicode());
    }
    printer::PrinterFont symbols;
    symbols.name = QStringLiteral("Wingdings");
    const QFontMetrics symbol(printer::toQFont(symbols));
    // The codes pass through symbolText first, so the glyphs checked are the Unicode symbols
    // actually drawn, not the raw codes.
    for (const QChar ch : printer::symbolText(QStringLiteral("().\u00df\u00e0\u00e1\u00e2"))) {
        EXPECT_TRUE(symbol.inFont(ch)) << static_cast<int>(ch.unicode());
    }

    // Text metrics: one line height for every text, widths that grow with the text.
    const int line = printer.textHeight(QStringLiteral("W"));
    EXPECT_GT(line, 0);
    // An empty text, and one with descenders and an accented capital, must get the same height, so
    // callers can step lines by a fixed amount.
    EXPECT_EQ(printer.textHeight(QString()), line);
    EXPECT_EQ(printer.textHeight(QStringLiteral("gyp\u00c9")), line);
    EXPECT_LT(printer.textWidth(QStringLiteral("N")), printer.textWidth(QStringLiteral("NN")));
    printer.setFontSize(16);
    // Doubling the size from 8 to 16 points must raise the height above one and a half times the
    // old one. With a line of 40, the bound is 40 x 3 / 2 = 60.
    EXPECT_GT(printer.textHeight(QStringLiteral("W")), line * 3 / 2);
}

TEST_F(QtPrinterTest, TheVariableSendsEveryJobToItsFileAndTheLastJobWins)
{
    const QString path = file("out.pdf");
    printTo(path);
    QtPrinter printer;
    printer.setTitle(QStringLiteral("Carnet"));
    printJob(printer, {QStringLiteral("Montr\u00e9al \u00c9rables 24,50 \u20ac")});
    // takeOutputFile hands the path over once; a second call right after it returns empty.
    EXPECT_EQ(printer.takeOutputFile(), path);
    EXPECT_TRUE(printer.takeOutputFile().isEmpty());
    // The text is read back from the file, so the accented letters and the euro sign must survive
    // into the PDF's text.
    EXPECT_TRUE(pdf::text(path).contains(QStringLiteral("Montr\u00e9al \u00c9rables 24,50 \u20ac")));
    EXPECT_EQ(pdf::info(path, QStringLiteral("Title")), QStringLiteral("Carnet"));

    // The second job goes to the same path in the symbol font. Its "(" must read back as the
    // mapped symbol, and the first job's text must be gone, so the file was rewritten, not
    // appended to.
    printer.setFontName(QStringLiteral("Wingdings"));
    printJob(printer, {QStringLiteral("(")});
    const QString second = pdf::text(path);
    EXPECT_TRUE(second.contains(QChar(0x260E)));
    EXPECT_FALSE(second.contains(QStringLiteral("Montr")));
    // The path is reported again for the second job, so a take clears only the path already handed
    // over.
    EXPECT_EQ(printer.takeOutputFile(), path);
}

TEST_F(QtPrinterTest, PagesAreAddedAndTheTitleIsKeptBetweenJobs)
{
    const QString path = file("pages.pdf");
    printTo(path);
    QtPrinter printer;
    printer.setTitle(QStringLiteral("Liste"));
    printer.beginDoc();
    EXPECT_GT(printer.pageHeight(), 0);
    printer.textOut(0, 0, QStringLiteral("one"));
    printer.newPage();
    printer.textOut(0, 0, QStringLiteral("two"));
    printer.setBrushColour(Qt::black);
    printer.rectangle(0, 500, 2000, 700);
    printer.moveTo(0, 900);
    printer.lineTo(2000, 900);
    printer.endDoc();
    EXPECT_EQ(pdf::info(path, QStringLiteral("Pages")), QStringLiteral("2"));
    // The text is split at form feeds, one piece per page. ASSERT_GE allows a further piece after
    // the last page.
    const QStringList pages = pdf::text(path).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("one"));
    EXPECT_EQ(pages[1].trimmed(), QStringLiteral("two"));

    // A second job, with no setTitle call, must still carry the title set before the first one.
    printJob(printer, {QStringLiteral("again")});
    EXPECT_EQ(pdf::info(path, QStringLiteral("Title")), QStringLiteral("Liste"));
    EXPECT_EQ(printer.brushColour(), QColor(Qt::black));
}

TEST_F(QtPrinterTest, WithoutAPrinterAJobGoesToANewFileNamedAfterItsTitle)
{
    // The fallback file is used only when Qt lists no printer, so on a machine with one the test
    // is skipped instead of printing.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    QtPrinter printer;
    printer.setTitle(QStringLiteral("Zembrin Velmarindo 97"));
    printJob(printer, {QStringLiteral("first")});
    // The file is named after the title plus ".pdf", in the test folder.
    const QString first = file("Zembrin Velmarindo 97.pdf");
    EXPECT_EQ(printer.takeOutputFile(), first);
    printJob(printer, {QStringLiteral("second")});
    // An earlier file is never overwritten.
    EXPECT_EQ(printer.takeOutputFile(), file("Zembrin Velmarindo 97 (2).pdf"));
    EXPECT_TRUE(pdf::text(first).contains(QStringLiteral("first")));
    EXPECT_TRUE(pdf::text(file("Zembrin Velmarindo 97 (2).pdf")).contains(QStringLiteral("second")));

    // A slash cannot be part of a file name, so the test expects it as an underscore: "a/b" gives
    // "a_b.pdf".
    printer.setTitle(QStringLiteral("a/b"));
    printJob(printer, {QStringLiteral("third")});
    EXPECT_EQ(printer.takeOutputFile(), file("a_b.pdf"));
}

TEST_F(QtPrinterTest, AFileThatCannotBeCreatedIsAPrinterError)
{
    // The folder "missing" does not exist, so creating the file fails with ENOENT.
    const QString path = file("missing/out.pdf");
    printTo(path);
    QtPrinter printer;
    try {
        printer.beginDoc();
        FAIL() << "the job started";
    } catch (const PrinterError& error) {
        const QString text = QString::fromUtf8(error.what());
        // The message must name the path and hold the system's own text for the error. Going
        // through strerror makes the check match the local language.
        EXPECT_TRUE(text.contains(path)) << error.what();
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.what();
    }
    // After the failure the printer is not in a job, so a later beginDoc starts from a clean
    // state.
    EXPECT_FALSE(printer.printing());
}

TEST_F(QtPrinterTest, AFailedWriteIsAPrinterErrorAndTheNextJobStillPrints)
{
    const QString path = file("big.pdf");
    printTo(path);
    QtPrinter printer;
    {
        // While limit lives, the test expects writes past 2000 bytes to fail with EFBIG. The block
        // ends it before the next job is printed.
        const FileSizeLimit limit(2000);
        printer.beginDoc();
        // Twenty pages of text make the PDF larger than 2000 bytes. The error is expected from
        // endDoc, where the job's bytes are written.
        for (int page = 0; page < 20; ++page) {
            printer.textOut(0, 0, QStringLiteral("page %1 of a book that does not fit").arg(page));
            printer.newPage();
        }
        try {
            printer.endDoc();
            FAIL() << "the job was reported written";
        } catch (const PrinterError& error) {
            const QString text = QString::fromUtf8(error.what());
            EXPECT_TRUE(text.contains(path)) << error.what();
            EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.what();
        }
    }
    // A failed job hands over no path, and its file does not stay at the name.
    EXPECT_TRUE(printer.takeOutputFile().isEmpty());
    EXPECT_FALSE(QFile::exists(path)); // no half-written file is left

    // Outside the limit's scope, the same printer object prints a normal job to the same path.
    printJob(printer, {QStringLiteral("after")});
    EXPECT_EQ(printer.takeOutputFile(), path);
    EXPECT_TRUE(pdf::text(path).contains(QStringLiteral("after")));
}

TEST_F(QtPrinterTest, AJobInterruptedByAnErrorIsDroppedWhenTheNextBegins)
{
    const QString path = file("dropped.pdf");
    printTo(path);
    QtPrinter printer;
    // The job is begun and drawn into, but never ended.
    printer.beginDoc();
    printer.textOut(0, 0, QStringLiteral("dropped"));
    // An error ended the print command here, before endDoc.
    printJob(printer, {QStringLiteral("kept")});
    const QString text = pdf::text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("kept")));
    EXPECT_FALSE(text.contains(QStringLiteral("dropped")));
}

TEST_F(QtPrinterTest, ALinkAtTheFileNameIsReplacedNeverWrittenThrough)
{
    // A neighbour plants a link where the job's file will go, to a file of
    // the user's, or to where a file of theirs would appear.
    enum class Victim { None, File, Fifo }; // what the link leads to
    // Each case plants a link at the job's file name. With variable set, the variable names the
    // link; otherwise the printer picks "Carnet.pdf" from the title, and the link is put there.
    struct Case {
        const char* what;
        bool variable; // the file is named by the variable, not chosen in the current folder
        Victim victim;
        const char* expected; // where the job goes
    } cases[] = {
        {"the variable names a link to a file", true, Victim::File, "book.pdf"},
        {"the variable names a link to no file", true, Victim::None, "book.pdf"},
        {"the new file's name is a link to no file", false, Victim::None, "Carnet (2).pdf"},
        {"the new file's name is a link to a FIFO", false, Victim::Fifo, "Carnet (2).pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so the victim and the link names from earlier cases do
        // not collide.
        TempDir here;
        here.enter();
        const std::string victim = here.file("victim.txt");
        if (c.victim == Victim::File) {
            writeFile(victim, "the user's own file");
        } else if (c.victim == Victim::Fifo) {
            // With a FIFO as the target, following the link for writing would wait for a reader
            // that never comes.
            ASSERT_TRUE(nonregular::make(nonregular::Kind::Fifo, victim));
        }
        const std::string link = here.file(c.variable ? "book.pdf" : "Carnet.pdf");
        // The link points at victim whether or not victim exists, so Victim::None leaves a link
        // that leads nowhere.
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        if (c.variable) {
            printTo(QString::fromStdString(link));
        } else {
            // With the variable cleared, the printer picks the name itself. If a printer is
            // present, the job would go there instead, so the case is skipped.
            qunsetenv(kPdfVariable);
            if (!QPrinterInfo::availablePrinters().isEmpty()) {
                continue; // jobs go to the printer
            }
        }
        const NameState victimBefore = stateOf(victim);
        {
            // The printer lives in its own block, so it is destroyed before the target and the
            // link are inspected.
            QtPrinter printer;
            printer.setTitle(QStringLiteral("Carnet"));
            printJob(printer, {QStringLiteral("printed")});
            const QString expected = QString::fromStdString(here.file(c.expected));
            EXPECT_EQ(printer.takeOutputFile(), expected) << "the name the user gave";
            EXPECT_TRUE(pdf::text(expected).contains(QStringLiteral("printed")));
        }
        EXPECT_EQ(stateOf(victim), victimBefore) << "the link's target is untouched";
        if (c.variable) {
            // A name given through the variable is honoured: the job's regular file takes the
            // place of the link.
            EXPECT_EQ(stateOf(link).kind, static_cast<mode_t>(S_IFREG)) << "the link itself is replaced";
        } else {
            // A name the printer chose is treated like one already taken: the link stays, and the
            // job goes to "Carnet (2).pdf".
            EXPECT_EQ(stateOf(link).link, victim) << "the link stays; the job takes the next name";
        }
    }
}

TEST_F(QtPrinterTest, AJobThatFailsOrIsLeftUnfinishedLeavesWhatWasAtItsNameAsItWas)
{
    const std::string victim = dir.file("victim.txt");
    const std::string path = dir.file("book.pdf");
    // Each case plants something at book.pdf, then either passes the size limit or leaves the job
    // open when the printer is destroyed.
    struct Case {
        const char* what;
        std::function<void()> plant; // what is at the name before the job
        bool quit;                   // the program ends in the middle of the job
    };
    // The bytes only begin like a PDF header; the test only checks that they stay unchanged.
    const auto earlierPdf = [&] { writeFile(path, "%PDF-1.4 an earlier book"); };
    const auto linkToFile = [&] {
        writeFile(victim, "the user's own file");
        // A fatal assertion inside the lambda returns only from the lambda, but the failure is
        // still recorded for the test.
        ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    };
    const Case cases[] = {
        {"nothing, and the disk fills up", [] {}, false},
        {"an earlier PDF, and the disk fills up", earlierPdf, false},
        {"a link to a file, and the disk fills up", linkToFile, false},
        {"an earlier PDF, and the program quits", earlierPdf, true},
        {"a link to a file, and the program quits", linkToFile, true},
    };
    // Every case prints to the same book.pdf. Both names are removed and planted again at the top
    // of the loop.
    printTo(QString::fromStdString(path));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove returns false without throwing when the name is absent, so the first pass, with
        // nothing planted yet, is fine.
        std::filesystem::remove(path);
        std::filesystem::remove(victim);
        c.plant();
        // The name, the link's target and the whole folder listing are all recorded, so a leftover
        // temporary file is caught as well as a changed book.pdf.
        const NameState before = stateOf(path);
        const NameState victimBefore = stateOf(victim);
        const std::vector<std::string> namesBefore = names();
        {
            QtPrinter printer;
            // The printer is destroyed at the end of the block with its job still open; nothing
            // may reach the name.
            if (c.quit) {
                printer.beginDoc();
                printer.textOut(0, 0, QStringLiteral("never finished"));
            } else {
                const FileSizeLimit limit(2000);
                try {
                    printer.beginDoc();
                    // 300 pages are far over 2000 bytes, so the limit is passed whether the bytes
                    // go out during the job or at its end.
                    for (int page = 0; page < 300; ++page) {
                        printer.textOut(0, 0,
                                        QStringLiteral("page %1 of a book that does not fit").arg(page));
                        printer.newPage();
                    }
                    printer.endDoc();
                    // ADD_FAILURE rather than FAIL, so the state checks after the block still run
                    // for this case.
                    ADD_FAILURE() << "the job was reported written";
                } catch (const PrinterError& error) {
                    // What happened, and to which file.
                    const QString text = QString::fromUtf8(error.what());
                    EXPECT_TRUE(text.contains(QString::fromStdString(path))) << error.what();
                    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.what();
                }
                EXPECT_FALSE(printer.printing());
                EXPECT_TRUE(printer.takeOutputFile().isEmpty());
            }
        }
        EXPECT_EQ(stateOf(path), before);
        EXPECT_EQ(stateOf(victim), victimBefore);
        EXPECT_EQ(names(), namesBefore) << "nothing is left behind";
    }
}

TEST_F(QtPrinterTest, ANameThatIsNotARegularFileIsRefusedBeforeTheJobStarts)
{
    std::vector<nonregular::Case> kinds = nonregular::allKinds();
    // Besides the shared kinds, a link to /dev/full, a character device that takes no bytes, is
    // added.
    kinds.push_back({nonregular::Kind::CharacterDevice, "link to /dev/full"});
    for (const nonregular::Case& c : kinds) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("book.pdf");
        std::filesystem::remove_all(path);
        // The extra case is made by hand with symlink, and the rest by nonregular::make. A kind
        // this system cannot make is skipped.
        const bool made = std::string(c.name) == "link to /dev/full"
                              ? ::symlink("/dev/full", path.c_str()) == 0
                              : nonregular::make(c.kind, path);
        if (!made) {
            continue;
        }
        printTo(QString::fromStdString(path));
        const NameState before = stateOf(path);
        {
            QtPrinter printer;
            try {
                printer.beginDoc(); // returns at once, also for a FIFO nobody reads
                FAIL() << "the job started";
            } catch (const PrinterError& error) {
                ASSERT_TRUE(error.fileError().has_value()) << error.what();
                EXPECT_EQ(error.fileError()->code, book::kNotRegularFile);
                EXPECT_EQ(error.fileError()->path, path);
            }
            EXPECT_FALSE(printer.printing());
        }
        // The refusal leaves the name as it was, and no other file appears: the folder holds only
        // book.pdf.
        EXPECT_EQ(stateOf(path), before);
        EXPECT_EQ(names(), std::vector<std::string>{"book.pdf"});
    }
}

TEST_F(QtPrinterTest, AtEveryFileCallThatFailsTheEarlierPdfStaysOrTheNewOneIsWholeAndTheErrorSaysWhat)
{
    const std::string path = dir.file("book.pdf");
    const std::string earlier = "%PDF-1.4 an earlier book";
    printTo(QString::fromStdString(path));
    // Counts which of the two accepted outcomes each failing run had. Both must occur at least
    // once across all shapes.
    std::map<std::string, int> seen;
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        // As the trace text says, false fails the call once, and true fails every call from it on.
        for (bool persistent : {false, true}) {
            // at picks the file call that fails: 1, then 2, and so on, until a run sees no
            // failure. That means at lay past the job's last call.
            for (int at = 1;; ++at) {
                SCOPED_TRACE(std::string(shape.name) + (persistent ? ", every call" : ", once") +
                             ", from call " + std::to_string(at));
                // Each run starts with the earlier file at book.pdf.
                writeFile(path, earlier);
                FaultyFileSystem fs;
                QString failure;
                std::optional<book::IoError> fileError;
                {
                    // The printer is given fs, so its file calls go through it. The fault is
                    // injected only after construction, so call numbers count from there.
                    QtPrinter printer(QtPrinter::showPrintDialog, fs);
                    fs.inject(shape.at(at, persistent));
                    try {
                        printer.beginDoc();
                        // A short job: its bytes reach the file when it ends (a
                        // failure in the middle of a long one is tried above).
                        for (int page = 1; page <= 3; ++page) {
                            printer.textOut(0, 0, QStringLiteral("page %1").arg(page));
                            if (page < 3) {
                                printer.newPage();
                            }
                        }
                        printer.endDoc();
                    } catch (const PrinterError& error) {
                        failure = QString::fromUtf8(error.what());
                        fileError = error.fileError();
                    }
                    EXPECT_FALSE(printer.printing());
                }
                // The failure count is taken before fs.heal; zero means the job ran out of file
                // calls before call at.
                const int failures = fs.failures();
                fs.heal();

                const std::string after = readFile(path);
                // Unless a failure left the earlier file in place, what is at the name must be the
                // whole new PDF, down to its last page.
                if (failure.isEmpty() || after != earlier) {
                    EXPECT_TRUE(pdf::text(QString::fromStdString(path)).contains(QStringLiteral("page 3")))
                        << "a new file is whole";
                }
                // A failure must carry fileError for this path, and a message holding the system's
                // text for the injected errno.
                if (!failure.isEmpty()) {
                    ASSERT_TRUE(fileError.has_value()) << failure.toStdString();
                    EXPECT_EQ(fileError->path, path);
                    EXPECT_TRUE(failure.contains(QString::fromLocal8Bit(std::strerror(shape.error))))
                        << failure.toStdString();
                    if (after == earlier) {
                        ++seen["the earlier file kept"];
                    } else {
                        // Only forcing the folder to the disk can fail after the file took the name.
                        ++seen["in place, the folder not on disk"];
                        EXPECT_TRUE(fileError->operation == book::IoOperation::Sync ||
                                    fileError->operation == book::IoOperation::Close);
                    }
                }
                if (!persistent) { // every call failing also fails removing the temporary file
                    EXPECT_EQ(names(), std::vector<std::string>{"book.pdf"});
                }
                // No fault fired, so the job must also report no error, and the loop moves on to
                // the next shape or mode.
                if (failures == 0) {
                    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
                    break;
                }
                // The bound stops the test if the job keeps failing, instead of looping on.
                ASSERT_LT(at, 60) << "the job never got through";
                // The folder is emptied before the next call number, which also removes a
                // temporary left by a persistent run.
                for (const std::string& name : names()) {
                    std::filesystem::remove(dir.file(name));
                }
            }
        }
    }
    EXPECT_GT(seen["the earlier file kept"], 0);
    EXPECT_GT(seen["in place, the folder not on disk"], 0);
}

TEST_F(QtPrinterTest, TheSetupChoiceHoldsForEveryLaterJob)
{
    const QString path = file("landscape.pdf");
    printTo(path);
    int shown = 0;
    // The setup function given to the printer is called instead of a dialog: it counts its calls
    // and turns the page to landscape, with no window shown.
    QtPrinter printer([&shown](QPrinter& qprinter, QWidget*) {
        ++shown;
        qprinter.setPageOrientation(QPageLayout::Landscape);
    });
    // The page height before setup; landscape must give a smaller one.
    const int portrait = printer.pageHeight();
    printer.setupDialog(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_LT(printer.pageHeight(), portrait);
    // Both jobs must be landscape, so the choice made once in setup holds for each later job.
    for (int job = 0; job < 2; ++job) {
        printJob(printer, {QStringLiteral("wide")});
        // The "Page size" value begins "width x height", so after splitting at spaces, fields 0
        // and 2 are the width and the height.
        const QStringList size = pdf::info(path, QStringLiteral("Page size")).split(QLatin1Char(' '));
        ASSERT_GE(size.size(), 3);
        EXPECT_GT(size[0].toDouble(), size[2].toDouble()); // wider than high
    }
}

TEST_F(QtPrinterTest, TheSetupIsQtsPrintDialog)
{
    QtPrinter printer;
    bool shown = false;
    // The timer fires from the dialog's own event loop once it is the active modal widget, so the
    // check runs while setupDialog is still waiting.
    QTimer::singleShot(0, qApp, [&shown] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            // It sets the printer up; it does not print.
            const auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // The OK button's text is checked, then the dialog is rejected so setupDialog returns.
            EXPECT_EQ(buttons ? buttons->button(QDialogButtonBox::Ok)->text() : QString(),
                      QStringLiteral("OK"));
            dialog->reject();
        }
    });
    printer.setupDialog(nullptr);
    EXPECT_TRUE(shown);
}

} // namespace
