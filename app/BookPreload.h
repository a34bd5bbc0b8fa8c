#pragma once

#include "book/BookOpening.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The contact book, opened and read on a thread of its own from the moment
// the program starts, while the toolkit starts and the windows are built;
// the main window takes it over when it is first shown. Its contacts are
// also put in the list's order there, which is the longest part of showing a
// large book.
//
// The thread touches nothing but the file and what it makes; the window
// waits for it before using any of it.
class BookPreload {
public:
    struct Prepared {
        book::OpenedBook opened;
        // The index's nodes in list order, when they could be sorted.
        std::vector<const book::IndexNode*> listOrder;
    };

    // Starts opening `path`; `collationLocale` names the list's collation.
    BookPreload(std::string path, std::string collationLocale);
    ~BookPreload();
    BookPreload(const BookPreload&) = delete;
    BookPreload& operator=(const BookPreload&) = delete;

    // Waits for the book; once only.
    Prepared take();
    bool taken() const { return !m_result.valid(); }

private:
    std::future<Prepared> m_result;
};

} // namespace app
