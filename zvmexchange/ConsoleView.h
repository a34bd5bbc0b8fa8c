#pragma once

#include "book/WindowlessView.h"

#include <ostream>
#include <string>

namespace zvmexchange {

// The book's window for a program without one: nothing to show but what the
// book has to tell, which goes to the error stream, a line each, after the
// program's name.
class ConsoleView : public book::WindowlessView {
public:
    explicit ConsoleView(std::ostream& err) : m_err(err) {}

    // How many lines were told so far.
    int told() const { return m_told; }

    void showNotice(book::Notice notice, const std::string& path) override;
    bool confirmDelete(std::string_view) override { return false; }
    void showIoError(const book::IoError& error) override;

    // A line of the program's own.
    void tell(const std::string& text);

private:
    std::ostream& m_err;
    int m_told = 0;
};

// What the command line says of a failed file operation. A contact file
// locked by another program is most likely open in the address book.
std::string errorText(const book::IoError& error);
std::string noticeText(book::Notice notice, const std::string& path);

} // namespace zvmexchange
