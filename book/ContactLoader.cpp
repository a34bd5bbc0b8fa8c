#include "book/ContactLoader.h"

#include <algorithm>
#include <cerrno>

namespace book {

namespace {
constexpr std::int64_t kRecordsPerRead = 1024;
}

LoadedBook loadContactFile(const ContactFile& file, const AccessCheck& admit)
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
    if (bytes < kRecordSize) {
        book.outcome = LoadedBook::Outcome::WrongFormat;
        return book;
    }
    const std::int64_t records = bytes / kRecordSize;
    book.recordCount = static_cast<std::int32_t>(records);
    book.contacts.reserve(static_cast<std::size_t>(records));

    std::vector<unsigned char> buffer(static_cast<std::size_t>(kRecordsPerRead * kRecordSize));
    for (std::int64_t first = 0; first < records; first += kRecordsPerRead) {
        const std::int64_t count = std::min(kRecordsPerRead, records - first);
        std::size_t got = 0;
        book.error = file.read(first * kRecordSize, buffer.data(), count * kRecordSize, got);
        if (!book.error && got < static_cast<std::size_t>(count * kRecordSize)) {
            // The file shrank under us: nobody else may write it, so this is damage.
            book.error = IoError{IoOperation::Read, file.path(), EIO};
        }
        if (book.error) {
            book.outcome = LoadedBook::Outcome::Failed;
            return book;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t recNo = first + i;
            const unsigned char* bytes = buffer.data() + i * kRecordSize;
            if (recNo == 0) {
                book.header = ContactRecord::decode(bytes);
                if (admit && !admit(book.header)) {
                    book.outcome = LoadedBook::Outcome::Refused;
                    return book;
                }
            } else {
                NodeImage image{static_cast<std::int32_t>(recNo), ContactFields::fromBytes(bytes)};
                if (isDeletionMark(image.fields[Field::LastName])) {
                    book.deletedSlots.push_back(image.RecNo);
                } else {
                    book.contacts.push_back(std::move(image));
                }
            }
        }
    }
    return book;
}

} // namespace book
