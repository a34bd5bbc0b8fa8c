/*
 * Turns what the book reports into translated text in the locale's 8-bit encoding: its notices,
 * its file errors and the program's own lines. Each goes as one line on the error stream, after
 * the program's name, and is counted, so a caller can compare told() before and after a step to
 * learn whether that step reported anything. runToTheEnd wraps a whole command so that an escaping
 * exception also ends as such a line, with the failure status.
 */
#include "zvmexchange/ConsoleView.h"

#include "locale/FileErrorText.h"
#include "zvmexchange/ExchangeCommand.h"

#include <QCoreApplication>

#include <exception>
#include <new>

namespace zvmexchange {

namespace {

std::string local(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

} // namespace

std::string errorText(const book::IoError& error)
{
    // Only a locking failure gets its own wording, naming the program that most likely holds the
    // file; every other operation takes the shared file error text.
    if (error.operation == book::IoOperation::Lock) {
        return local(QCoreApplication::translate(
                         "ConsoleView",
                         "%1 is in use by another program, most likely the address book: close the book "
                         "there and try again")
                         .arg(QString::fromLocal8Bit(error.path.c_str())));
    }
    return local(locale::ioErrorText(error));
}

std::string noticeText(book::Notice notice, const std::string& path)
{
    // The path is decoded from the locale's encoding, the same encoding local() writes it back in.
    const QString file = QString::fromLocal8Bit(path.c_str());
    switch (notice) {
    case book::Notice::NameRequired:
        return local(QCoreApplication::translate("ConsoleView", "The last name is required"));
    case book::Notice::NameReserved:
        return local(QCoreApplication::translate("ConsoleView", "The last name @~ is reserved"));
    case book::Notice::WrongFormat:
        return local(QCoreApplication::translate("ConsoleView",
                                                 "%1 is not a contact file: it is shorter than one record")
                         .arg(file));
    case book::Notice::TooLarge:
        return local(
            QCoreApplication::translate(
                "ConsoleView",
                "%1 is too large to be opened: it holds more contacts than this computer can keep in memory")
                .arg(file));
    case book::Notice::OutOfMemory:
        return local(QCoreApplication::translate("ConsoleView", "Not enough memory for %1").arg(file));
    case book::Notice::NotWritable:
        return local(QCoreApplication::translate("ConsoleView",
                                                 "%1 is not open for writing: nothing can be saved in it")
                         .arg(file));
    case book::Notice::DiskUnsafe:
        return local(QCoreApplication::translate(
                         "ConsoleView",
                         "The disk reported an error while saving %1: the last changes may not be safe; "
                         "check the disk before using the book again")
                         .arg(file));
    case book::Notice::ChangeUndone:
        return local(QCoreApplication::translate(
                         "ConsoleView",
                         "A change to %1 failed part way and could not be undone: a contact may be damaged")
                         .arg(file));
    }
    // Reached only for a notice value outside the listed cases; the caller then tells a line with
    // nothing after the program's name.
    return {};
}

int runToTheEnd(const std::function<int()>& command, std::ostream& err)
{
    // This view writes on `err` for this call only; the command itself never sees it or its count.
    ConsoleView view(err);
    try {
        return command();
    } catch (const std::bad_alloc&) {
        view.tell(local(QCoreApplication::translate(
            "ConsoleView", "Not enough memory: the command stopped before its end")));
    } catch (const std::exception& error) {
        // Any other standard exception is reported with its what() text, read in the locale's
        // encoding.
        view.tell(local(QCoreApplication::translate("ConsoleView", "The command stopped on an error: %1")
                            .arg(QString::fromLocal8Bit(error.what()))));
    }
    // Reached only when an exception was caught and told; a normal return passes the command's own
    // status through.
    return kFailed;
}

void ConsoleView::tell(const std::string& text)
{
    m_err << "zvmexchange: " << text << '\n';
    ++m_told;
}

void ConsoleView::showNotice(book::Notice notice, const std::string& path)
{
    tell(noticeText(notice, path));
}

void ConsoleView::showIoError(const book::IoError& error)
{
    tell(errorText(error));
}

} // namespace zvmexchange
