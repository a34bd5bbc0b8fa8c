#pragma once

#include "book/ContactFile.h"
#include "book/ContactLoader.h"

#include <memory>
#include <string>

namespace book {

// The contact file opened (or created) and read, before anything is shown.
// It touches no window, so it may run on another thread while the window is
// being built; the book then takes it over with ContactBook::OpenFile.
struct OpenedBook {
    std::string path;
    std::unique_ptr<ContactFile> file;
    IoStatus openError;   // the file could not be opened or created: nothing else was done
    bool created = false; // there was no file: a new, empty one was made
    LoadedBook loaded;
};

// Opens `path` for reading and writing when it exists and can be ours; true
// when it did, and the file then stays open.
bool FileExistsZvm(ContactFile& file, const std::string& path, IoStatus& error);

// Opens the contact file or creates it when there is none, and reads it.
OpenedBook openBook(const std::string& path, FileSystem& fs = FileSystem::real());

} // namespace book
