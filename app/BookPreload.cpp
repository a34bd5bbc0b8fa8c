#include "app/BookPreload.h"

#include "locale/ListOrder.h"

#include <new>

namespace app {

namespace {

BookPreload::Prepared prepare(const std::string& path, const std::string& collationLocale)
{
    BookPreload::Prepared prepared{book::openBook(path), {}};
    const book::ContactIndex& index = prepared.opened.loaded.index;
    if (index.empty()) {
        return prepared;
    }
    try {
        std::vector<const book::IndexNode*> nodes(index.nodes().begin(), index.nodes().end());
        locale::ListOrder(collationLocale).sort(nodes);
        prepared.listOrder = std::move(nodes);
    } catch (const std::bad_alloc&) {
        // The window sorts the list itself, and says so if memory runs out again.
    }
    return prepared;
}

} // namespace

BookPreload::BookPreload(std::string path, std::string collationLocale)
    : m_result(std::async(std::launch::async, prepare, std::move(path), std::move(collationLocale)))
{
}

BookPreload::~BookPreload()
{
    if (m_result.valid()) {
        m_result.wait(); // the book is let go of with its file on this thread
    }
}

BookPreload::Prepared BookPreload::take()
{
    return m_result.get();
}

} // namespace app
