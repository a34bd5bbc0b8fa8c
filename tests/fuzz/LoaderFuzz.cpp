// The contact-file loader over any bytes: no crash, no hang, no sanitizer
// report; and a book loaded, saved record by record and loaded again is the
// same book.
#include "MemoryFile.h"

#include "book/ContactFile.h"
#include "book/ContactLoader.h"

#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

struct Snapshot {
    book::LoadedBook::Outcome outcome;
    book::ContactRecord header;
    std::vector<std::int32_t> deletedSlots;
    std::int32_t recordCount;
    std::vector<std::pair<std::int32_t, std::string>> nodes; // RecNo and fields, in index order

    explicit Snapshot(const book::LoadedBook& loaded)
        : outcome(loaded.outcome), header(loaded.header), deletedSlots(loaded.deletedSlots),
          recordCount(loaded.recordCount)
    {
        for (const book::IndexNode* node : loaded.index.nodes()) {
            std::string fields;
            for (int i = 0; i < book::kContactFieldCount; ++i) {
                const auto text = node->fields[static_cast<book::Field>(i)];
                fields += std::to_string(text.size()) + ":" + std::string(text);
            }
            nodes.emplace_back(node->RecNo, std::move(fields));
        }
    }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile memory(data, size);
    if (!memory.ok()) {
        return 0;
    }
    book::ContactFile file;
    if (file.openExisting(memory.path()).availability != book::ContactFile::Availability::Opened) {
        return 0;
    }
    const book::LoadedBook first = book::loadContactFile(file, 100000);
    if (first.outcome != book::LoadedBook::Outcome::Loaded) {
        return 0;
    }
    // Every record written back as the book holds it.
    require(file.writeRecord(0, first.header.encode(), book::Sync::Later).written());
    for (const book::IndexNode* node : first.index.nodes()) {
        book::ContactRecord record;
        for (int i = 0; i < book::kContactFieldCount; ++i) {
            record.fields[i] = std::string(node->fields[static_cast<book::Field>(i)]);
        }
        require(file.writeRecord(node->RecNo, record.encode(), book::Sync::Later).written());
    }
    const book::LoadedBook second = book::loadContactFile(file, 100000);
    require(Snapshot(first) == Snapshot(second));
    return 0;
}
