/*
 * Turns an IoError into text for the user: the operation picks an English lead, and the path and
 * the system's text for the error code follow it.
 */
#include "book/IoError.h"

#include <cstring>

namespace book {

std::string IoError::systemText() const
{
    // kNotRegularFile is a negative number that is no errno, so strerror_r would have no text for
    // it.
    if (code == kNotRegularFile) {
        return "not a regular file";
    }
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return strerror_r(code, buffer, sizeof buffer);
}

std::string IoError::describe() const
{
    const char* what = "";
    switch (operation) {
    case IoOperation::Open:
        what = "Cannot open ";
        break;
    case IoOperation::Lock:
        what = "Another program is using ";
        break;
    case IoOperation::Create:
        what = "Cannot create ";
        break;
    case IoOperation::Size:
        what = "Cannot read the size of ";
        break;
    case IoOperation::Read:
        what = "Cannot read ";
        break;
    case IoOperation::Write:
        what = "Cannot write ";
        break;
    case IoOperation::Sync:
        what = "Cannot save to disk ";
        break;
    case IoOperation::Close:
        what = "Cannot close ";
        break;
    }
    // A Read failure on a.dat with EIO gives "Cannot read a.dat: " followed by the system's text
    // for EIO.
    return what + path + ": " + systemText();
}

} // namespace book
