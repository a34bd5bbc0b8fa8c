#include "book/BookOpening.h"

namespace book {

bool FileExistsZvm(ContactFile& file, const std::string& path, IoStatus& error)
{
    const ContactFile::OpenResult opened = file.openExisting(path);
    error = opened.error;
    return !path.empty() && opened.availability == ContactFile::Availability::Opened;
}

OpenedBook openBook(const std::string& path, FileSystem& fs)
{
    OpenedBook book;
    book.path = path;
    book.file = std::make_unique<ContactFile>(fs);
    IoStatus error;
    if (FileExistsZvm(*book.file, path, error)) {
        book.loaded = loadContactFile(*book.file);
        return book;
    }
    if (error) {
        // It exists but cannot be ours (read-only, someone else's, not a plain
        // file): creating it anew would destroy it, so report why and leave it alone.
        book.openError = error;
        return book;
    }
    if (auto failed = book.file->create(path)) {
        book.openError = failed;
        return book;
    }
    book.created = true;
    book.loaded.outcome = LoadedBook::Outcome::EmptyFile;
    return book;
}

} // namespace book
