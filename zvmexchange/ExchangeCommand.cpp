/*
 * Parses the exchange command line and runs either an import of a vCard file into the current
 * folder's contact file or an export of that file as vCard, CSV or calendar. parse turns the
 * arguments into a Command or an error text. run prints the usage and returns kUsage on an error,
 * else dispatches to runImport or runExport, which report through one ConsoleView and return
 * kSuccess or kFailed. The import opens the book for changes through openBook, which refuses a
 * password-protected book; the export reads the file without opening it as a book. Summaries go to
 * `out`, everything else to `err`.
 */
#include "zvmexchange/ExchangeCommand.h"

#include "book/BookOpening.h"
#include "book/ContactBook.h"
#include "book/ContactLoader.h"
#include "exchange/BookExchange.h"
#include "locale/FileErrorText.h"
#include "locale/ImportWords.h"
#include "settings/PasswordFields.h"
#include "settings/Scrambler.h"
#include "zvmexchange/ConsoleView.h"

#include <QCoreApplication>

#include <optional>

namespace zvmexchange {

namespace {

// A text of the program for its output, in the locale's encoding.
std::string local(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

QString fromLocal(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// action stays None until an import or export is given; file is the name that came with it; vcard3
// and force are flags that are checked against the action only after every argument is read.
struct Command {
    enum class Action { None, Import, Export, Help };
    Action action = Action::None;
    std::string file;
    bool vcard3 = false;
    bool force = false;
};

// The command, or why it is not understood.
struct Parsed {
    Command command;
    std::string error;
};

// Scans the arguments left to right and stops at the first problem. --help or -h returns Help at
// once, ignoring whatever follows it, but only when no earlier argument has already failed.
Parsed parse(const std::vector<std::string>& args)
{
    Parsed parsed;
    Command& command = parsed.command;
    // Stores the reason and returns a copy of `parsed`, so every `return fail(...)` ends the parse
    // with that reason.
    auto fail = [&parsed](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            command.action = Command::Action::Help;
            return parsed;
        }
        if (arg == "--vcard3") {
            command.vcard3 = true;
            continue;
        }
        if (arg == "--force") {
            command.force = true;
            continue;
        }
        Command::Action action = Command::Action::None;
        std::string name;
        // Both options take "--import FILE" and "--import=FILE"; e.g. "--export=out.csv" matches
        // the prefix and takes "out.csv", while a bare "--export" takes the next argument as it
        // is, even one that begins with '-'.
        for (const auto& [option, meant] : {std::pair{"--import", Command::Action::Import},
                                            std::pair{"--export", Command::Action::Export}}) {
            const std::string prefix = std::string(option) + "=";
            if (arg == option) {
                // The option is the last argument, so it has no name to take.
                if (i + 1 == args.size()) {
                    return fail(local(QCoreApplication::translate("ExchangeCommand", "%1 needs a file name")
                                          .arg(QLatin1String(option))));
                }
                action = meant;
                name = args[++i];
            } else if (arg.rfind(prefix, 0) == 0) {
                action = meant;
                name = arg.substr(prefix.size());
            }
        }
        if (action == Command::Action::None) {
            // Anything left unmatched is named an unknown option when it starts with '-', else an
            // unexpected argument.
            return fail(local((arg.rfind('-', 0) == 0
                                   ? QCoreApplication::translate("ExchangeCommand", "unknown option %1")
                                   : QCoreApplication::translate("ExchangeCommand", "unexpected argument %1"))
                                  .arg(fromLocal(arg))));
        }
        // A second import or export is refused even when it repeats the same action.
        if (command.action != Command::Action::None) {
            return fail(
                local(QCoreApplication::translate("ExchangeCommand", "one import or export at a time")));
        }
        // "--import=" with nothing after it, or an empty next argument, gives an empty name.
        if (name.empty()) {
            return fail(local(QCoreApplication::translate("ExchangeCommand", "the file name is empty")));
        }
        command.action = action;
        command.file = name;
    }
    // Only flags were given, e.g. just "--force", or no arguments at all.
    if (command.action == Command::Action::None) {
        return fail(local(QCoreApplication::translate(
            "ExchangeCommand", "say what to do: --import FILE.vcf or --export FILE.vcf|FILE.csv|FILE.ics")));
    }
    // Checked after the loop, so a flag is refused for an import wherever it stands.
    if (command.action == Command::Action::Import && (command.vcard3 || command.force)) {
        return fail(local(QCoreApplication::translate("ExchangeCommand", "%1 applies to an export only")
                              .arg(QLatin1String(command.vcard3 ? "--vcard3" : "--force"))));
    }
    if (command.action == Command::Action::Export) {
        // The format follows from the file name's ending; runExport later dereferences
        // formatForFile without a check, relying on this refusal.
        const std::optional<exchange::ExportFormat> format = exchange::formatForFile(command.file);
        if (!format) {
            return fail(
                local(QCoreApplication::translate(
                          "ExchangeCommand", "the exported file's name must end in .vcf, .csv or .ics: %1")
                          .arg(fromLocal(command.file))));
        }
        if (command.vcard3 && *format != exchange::ExportFormat::VCard) {
            return fail(local(
                QCoreApplication::translate("ExchangeCommand", "--vcard3 applies to a vCard export only")));
        }
    }
    return parsed;
}

bool isPasswordProtected(const book::ContactRecord& header)
{
    // A book counts as protected only when the header's protection field unscrambles to exactly
    // "1".
    return settings::Unscramble(header[settings::kProtectionField]) == "1";
}

std::string protectedText()
{
    return local(QCoreApplication::translate(
                     "ExchangeCommand",
                     "%1 is protected by a password, which the command line cannot ask for: import into "
                     "it and export it from the address book's window")
                     .arg(QLatin1String(kContactFileName)));
}

// The export's summary; `calendar` for the yearly dates written as a calendar.
std::string exportedText(std::size_t contacts, const std::string& file, bool calendar)
{
    // English chooses its form here; a translation gives its own for each.
    const int n = static_cast<int>(contacts);
    QString text;
    if (calendar) {
        // The count picks the singular or the plural English source; passing n lets a translation
        // choose its own plural form and fills in %n.
        text = contacts == 1
                   ? QCoreApplication::translate("ExchangeCommand",
                                                 "Exported the yearly dates of %n contact to %1", nullptr, n)
                   : QCoreApplication::translate(
                         "ExchangeCommand", "Exported the yearly dates of %n contacts to %1", nullptr, n);
    } else {
        text = contacts == 1
                   ? QCoreApplication::translate("ExchangeCommand", "Exported %n contact to %1", nullptr, n)
                   : QCoreApplication::translate("ExchangeCommand", "Exported %n contacts to %1", nullptr, n);
    }
    return local(text.arg(fromLocal(file)));
}

int runImport(const Command& command, std::ostream& out, ConsoleView& view, const Environment& environment)
{
    // The vCard file first: a file that cannot be read leaves the folder as it was.
    exchange::FileInput input(*environment.fs);
    if (auto error = input.open(command.file)) {
        view.tell(errorText(*error));
        return kFailed;
    }
    // The book is opened only once the input file has been read, so an unreadable vCard file never
    // creates or touches the contact file.
    book::ContactBook book(view, *environment.fs);
    if (!openBook(book, view)) {
        return kFailed;
    }

    exchange::VCardImporter importer(input, {environment.dateOrder});
    exchange::ImportHooks hooks;
    // Each card the importer skips becomes one line naming the file and the reason, and the import
    // goes on with the next card.
    hooks.skipped = [&view, &command](const exchange::SkippedCard& card) {
        view.tell(local(QCoreApplication::translate("ExchangeCommand", "%1: %2",
                                                    "a file's name, then what was wrong in it")
                            .arg(fromLocal(command.file), locale::skippedCardText(card))));
    };
    const exchange::BookImportResult result = exchange::importIntoBook(book, importer, hooks);
    if (result.readError) {
        view.tell(errorText(*result.readError));
    }
    // CloseAll reports its failures through the view, so a larger count after it means closing
    // failed.
    const int told = view.told();
    book.CloseAll();
    const bool closeFailed = view.told() > told;
    // The summary is printed unless the import was refused, so a read or store error still reports
    // what was done before it.
    if (!result.refused) {
        out << local(locale::importSummaryText(result.summary)) << '\n';
    }
    // A refusal, a read error, a store error or a failed close each make the exit status kFailed.
    return result.refused || result.readError || result.storeError || closeFailed ? kFailed : kSuccess;
}

int runExport(const Command& command, std::ostream& out, ConsoleView& view, const Environment& environment)
{
    // The export opens the file directly instead of through ContactBook; once it is found
    // available, every path below reaches the close at the end.
    book::ContactFile file(*environment.fs);
    const book::ContactFile::OpenResult opened = file.openExisting(kContactFileName);
    if (opened.availability == book::ContactFile::Availability::Missing) {
        view.tell(
            local(QCoreApplication::translate("ExchangeCommand", "there is no contact file %1 in this folder")
                      .arg(QLatin1String(kContactFileName))));
        return kFailed;
    }
    if (opened.availability == book::ContactFile::Availability::Unavailable) {
        view.tell(errorText(*opened.error));
        return kFailed;
    }
    const book::LoadedBook loaded = book::loadContactFile(file);
    using Outcome = book::LoadedBook::Outcome;
    int status = kSuccess;
    // A load failure sets the status to failed but falls through, so the file still gets closed.
    switch (loaded.outcome) {
    case Outcome::WrongFormat:
        view.showNotice(book::Notice::WrongFormat, kContactFileName);
        status = kFailed;
        break;
    case Outcome::TooLarge:
        view.showNotice(book::Notice::TooLarge, kContactFileName);
        status = kFailed;
        break;
    case Outcome::OutOfMemory:
        view.showNotice(book::Notice::OutOfMemory, kContactFileName);
        status = kFailed;
        break;
    case Outcome::Failed:
        view.tell(errorText(*loaded.error));
        status = kFailed;
        break;
    case Outcome::Loaded:
        // A protected book is refused even for reading, since the command line cannot ask for its
        // password.
        if (isPasswordProtected(loaded.header)) {
            view.tell(protectedText());
            status = kFailed;
        }
        break;
    case Outcome::EmptyFile:
        // An empty file keeps the status at success and goes on to the export.
        break; // a book with no contact yet
    }
    if (status == kSuccess) {
        const auto nodes = loaded.index.nodes();
        // The nodes are copied into a vector so that listOrder can reorder them in place.
        std::vector<const book::IndexNode*> contacts(nodes.begin(), nodes.end());
        if (environment.listOrder) {
            environment.listOrder(contacts);
        }
        // parse has already refused any export file whose ending names no format, so the optional
        // holds a value here.
        const exchange::ExportFormat format = *exchange::formatForFile(command.file);
        const exchange::ExportOptions options{command.vcard3 ? exchange::VCardVersion::V3
                                                             : exchange::VCardVersion::V4,
                                              environment.dateOrder, environment.currentYear};
        const exchange::BookExportResult result =
            exchange::exportContacts(contacts, command.file, format,
                                     command.force ? book::ExistingFile::Replace : book::ExistingFile::Keep,
                                     options, {}, *environment.fs);
        switch (result.saved.outcome) {
        case book::SaveOutcome::Done:
            out << exportedText(result.written, command.file, format == exchange::ExportFormat::Calendar)
                << '\n';
            break;
        case book::SaveOutcome::TargetExists:
            view.tell(local(
                QCoreApplication::translate("ExchangeCommand", "%1 already exists; add --force to replace it")
                    .arg(fromLocal(command.file))));
            status = kFailed;
            break;
        case book::SaveOutcome::Failed:
            view.tell(errorText(*result.saved.error));
            status = kFailed;
            break;
        }
    }
    // A failed close fails the command even after the export summary has been printed.
    if (auto error = file.close()) {
        view.tell(errorText(*error));
        status = kFailed;
    }
    return status;
}

} // namespace

// The access check runs on the header while OpenFile reads it. It records whether the book is
// protected and refuses a protected one, and accessRefused then reports that refusal.
bool openBook(book::ContactBook& book, ConsoleView& view)
{
    bool isProtected = false;
    book.setAccessCheck([&isProtected](const book::ContactRecord& header) {
        isProtected = isPasswordProtected(header);
        return !isProtected;
    });
    const bool opened = book.OpenFile(kContactFileName);
    if (book.accessRefused()) {
        view.tell(protectedText());
    }
    // On either failure everything is closed before returning false, so the caller never holds a
    // half-open book.
    if (!opened || book.accessRefused()) {
        book.CloseAll();
        return false;
    }
    return true;
}

std::string usage()
{
    return local(QCoreApplication::translate(
        "ExchangeCommand", "Usage: zvmexchange --import FILE.vcf\n"
                           "       zvmexchange --export FILE.vcf [--vcard3] [--force]\n"
                           "       zvmexchange --export FILE.csv [--force]\n"
                           "       zvmexchange --export FILE.ics [--force]\n"
                           "       zvmexchange --sync-setup URL USER [--address-book NAME|URL]\n"
                           "                   [--accept-certificate SHA256]\n"
                           "       zvmexchange --sync\n"
                           "\n"
                           "Imports the contacts of a vCard file (2.1, 3.0 or 4.0) into the contact file\n"
                           "ZVM97.NAM of the current folder, creating it when there is none, or exports\n"
                           "every contact of it as vCard 4.0 (3.0 with --vcard3) or as CSV, or their\n"
                           "yearly dates as an iCalendar file of yearly all-day events. An existing\n"
                           "file is replaced only with --force. The book must not be open in the address\n"
                           "book meanwhile.\n"
                           "\n"
                           "--sync-setup finds the address books of USER on the CardDAV server at URL\n"
                           "and keeps the one chosen (by its name or address with --address-book, or\n"
                           "from a list on the terminal) as the account, in the settings file; the\n"
                           "password is taken from the desktop's keyring, or asked on the terminal and\n"
                           "kept there. --sync syncs the book of the current folder with it, both ways.\n"
                           "\n"
                           "Exit status: 0 done, 1 failed or refused, 2 command line not understood.\n"));
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Environment& environment)
{
    const Parsed parsed = parse(args);
    if (!parsed.error.empty()) {
        // A parse error goes to `err` as one line, then a blank line, then the usage, with exit
        // status kUsage.
        err << "zvmexchange: " << parsed.error << "\n\n" << usage();
        return kUsage;
    }
    ConsoleView view(err);
    switch (parsed.command.action) {
    case Command::Action::Import:
        return runImport(parsed.command, out, view, environment);
    case Command::Action::Export:
        return runExport(parsed.command, out, view, environment);
    case Command::Action::Help:
    case Command::Action::None:
        // Help lands here; parse never returns None without an error, so None does too only in
        // theory; the usage goes to `out` with success.
        break;
    }
    out << usage();
    return kSuccess;
}

} // namespace zvmexchange
