/*
 * Loads a contact file into memory in one pass. It first reads the file's size and checks that it
 * holds at least the header record and no more contacts than the limit. It then reads whole
 * records in chunks of 256: record 0 becomes the header, and each later record goes either to the
 * deleted-slot list or, through a ContactIndex::Filling, into the index. The default limit,
 * loadableContacts, divides the memory that the machine and the process's limits allow by the
 * least that one contact costs. Running out of memory drops everything, while an I/O error keeps
 * what was read before it.
 */
#include "book/ContactLoader.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace book {

namespace {

// With 764-byte records, one chunk is 256 × 764 = 195,584 bytes.
constexpr std::int64_t kRecordsPerRead = 256;
// What a contact takes in memory at the very least: its node, its place in
// the index and in the window's list, and a few bytes of text.
constexpr std::uint64_t kLeastBytesPerContact = sizeof(IndexNode) + 2 * sizeof(void*) + 8;

// Starts unbounded, takes RAM plus swap when sysinfo answers, then lowers the bound to any soft
// address-space or data-segment limit that is set; a failing call leaves the bound as it was.
std::uint64_t memoryWithinReach()
{
    std::uint64_t bytes = UINT64_MAX;
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        // totalram and totalswap count units of mem_unit bytes; widening to 64 bits before adding
        // and multiplying keeps the sum from overflowing an unsigned long.
        bytes = (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
    }
    for (int limit : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit rl {};
        if (::getrlimit(limit, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
            bytes = std::min<std::uint64_t>(bytes, rl.rlim_cur);
        }
    }
    return bytes;
}

} // namespace

std::size_t loadableContacts()
{
    // The index's own maximum caps the quotient, so a machine with huge memory still gets no more
    // than the index holds.
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(ContactIndex::kMaxContacts, memoryWithinReach() / kLeastBytesPerContact));
}

LoadedBook loadContactFile(const ContactFile& file, std::size_t maxContacts)
{
    LoadedBook book;
    std::int64_t bytes = 0;
    if ((book.error = file.size(bytes))) {
        book.outcome = LoadedBook::Outcome::Failed;
        return book;
    }
    if (bytes == 0) {
        book.outcome = LoadedBook::Outcome::EmptyFile;
        return book;
    }
    // A file of 1 to 763 bytes cannot hold even the header record.
    if (bytes < kRecordSize) {
        book.outcome = LoadedBook::Outcome::WrongFormat;
        return book;
    }
    // A trailing partial record is ignored: 2,000 bytes give 2 records (1,528 bytes), and the last
    // 472 bytes are never read.
    const std::int64_t records = bytes / kRecordSize;
    // records is at least 1 here, so records - 1, the contact slots after the header, never goes
    // negative; a file holding only a header passes even when maxContacts is 0.
    if (static_cast<std::uint64_t>(records - 1) > maxContacts) {
        book.outcome = LoadedBook::Outcome::TooLarge;
        return book;
    }
    book.recordCount = static_cast<std::int32_t>(records);

    try {
        // The slot count includes deleted slots, so it is an upper bound on what will be added.
        ContactIndex::Filling filling(book.index, static_cast<std::size_t>(records - 1));
        // No larger than the file: a small book needs a small buffer.
        const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(
            static_cast<std::size_t>(std::min(kRecordsPerRead, records) * kRecordSize));
        for (std::int64_t first = 0; first < records; first += kRecordsPerRead) {
            const std::int64_t count = std::min(kRecordsPerRead, records - first);
            std::size_t got = 0;
            book.error = file.read(first * kRecordSize, buffer.get(),
                                   static_cast<std::size_t>(count * kRecordSize), got);
            // Without this check a short read would leave stale bytes from the previous chunk in
            // the buffer, to be taken for records.
            if (!book.error && got < static_cast<std::size_t>(count * kRecordSize)) {
                // The file shrank under us: nobody else may write it, so this is damage.
                book.error = IoError{IoOperation::Read, file.path(), EIO};
            }
            if (book.error) {
                // Finishing the filling keeps the contacts added so far in the index.
                filling.finish();
                book.outcome = LoadedBook::Outcome::Failed;
                return book;
            }
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t recNo = first + i;
                const unsigned char* record = buffer.get() + i * kRecordSize;
                if (recNo == 0) {
                    book.header = ContactRecord::decode(record);
                    continue;
                }
                const FieldLayout& last = kContactLayout[static_cast<int>(Field::LastName)];
                // The length byte sits before the text; clamping it to the field's capacity keeps
                // a damaged length from reading into the next field.
                const std::string_view lastName(reinterpret_cast<const char*>(record + last.offset + 1),
                                                std::min<int>(record[last.offset], last.capacity));
                if (isDeletionMark(lastName)) {
                    // Records arrive in file order, so these record numbers are ascending.
                    book.deletedSlots.push_back(static_cast<std::int32_t>(recNo));
                } else {
                    filling.add(static_cast<std::int32_t>(recNo), record);
                }
            }
        }
        filling.finish();
    } catch (const std::bad_alloc&) {
        book.index.clear();
        book.deletedSlots = {};
        book.recordCount = 0;
        book.outcome = LoadedBook::Outcome::OutOfMemory;
        return book;
    }
    return book;
}

} // namespace book
