#pragma once

#include "ScriptedMessageBoxes.h"
#include "app/MainWindow.h"
#include "book/FileSystem.h"
#include "locale/Translations.h"

#include <filesystem>

namespace widgets {
class ContactListBox;
} // namespace widgets

namespace bench {

// The file system of the window benchmarks: writes reach the file, but the
// disk's sync is left out, so that what is timed is the program's own work.
class NoSyncFileSystem : public book::FileSystem {
public:
    int fdatasync(int) override { return 0; }
};

// A folder holding a generated book, as the current folder while it lives.
class BookFolder {
public:
    explicit BookFolder(int contacts);
    ~BookFolder();
    BookFolder(const BookFolder&) = delete;
    BookFolder& operator=(const BookFolder&) = delete;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

// The main window, shown and painted, on a book of 100,000 contacts.
struct OpenWindow {
    BookFolder folder{100000};
    NoSyncFileSystem fs;
    app::ProgramSettings settings;
    widgets::ScriptedMessageBoxes boxes;
    locale::Translations translations;
    app::MainWindow window{settings, boxes, translations};
    widgets::ContactListBox* list = nullptr;

    OpenWindow();
};

// One such window for all the benchmarks of a program, opened at first use
// and closed with the application.
OpenWindow& largeWindow();

} // namespace bench
