#include "zvmexchange/ConsoleView.h"

namespace zvmexchange {

std::string errorText(const book::IoError& error)
{
    if (error.operation == book::IoOperation::Lock) {
        return error.path + " is in use by another program, most likely the address book: close the book "
                            "there and try again";
    }
    return error.describe();
}

std::string noticeText(book::Notice notice, const std::string& path)
{
    switch (notice) {
    case book::Notice::NameRequired:
        return "The last name is required";
    case book::Notice::NameReserved:
        return "The last name @~ is reserved";
    case book::Notice::WrongFormat:
        return path + " is not a contact file: it is shorter than one record";
    case book::Notice::TooLarge:
        return path +
               " is too large to be opened: it holds more contacts than this computer can keep in memory";
    case book::Notice::OutOfMemory:
        return "Not enough memory for " + path;
    case book::Notice::NotWritable:
        return path + " is not open for writing: nothing can be saved in it";
    case book::Notice::DiskUnsafe:
        return "The disk reported an error while saving " + path +
               ": the last changes may not be safe; check the disk before using the book again";
    case book::Notice::ChangeUndone:
        return "A change to " + path + " failed part way and could not be undone: a contact may be damaged";
    }
    return {};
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
