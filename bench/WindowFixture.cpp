/*
 * Writes a generated book into a temporary folder named after the process and the contact count,
 * and makes that folder the current one until BookFolder is destroyed, which restores the previous
 * folder and deletes the book. OpenWindow holds such a folder of 100,000 contacts with a main
 * window whose book skips the disk's sync. largeWindow makes that window once, at first use.
 */
#include "bench/WindowFixture.h"

#include "bench/BookGenerator.h"
#include "widgets/ContactListBox.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <unistd.h>

namespace bench {

BookFolder::BookFolder(int contacts)
    : m_folder(std::filesystem::temp_directory_path() /
               ("zvm-window-bench-" + std::to_string(::getpid()) + "-" + std::to_string(contacts))),
      m_previous(std::filesystem::current_path())
{
    std::filesystem::create_directories(m_folder);
    writeGeneratedBook((m_folder / "ZVM97.NAM").string(), contacts);
    std::filesystem::current_path(m_folder);
}

BookFolder::~BookFolder()
{
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
}

// The members are built in declaration order, so the book's folder is already current when the
// window is made.
OpenWindow::OpenWindow()
{
    window.book().setFileSystem(fs);
    window.show();
    QCoreApplication::processEvents();
    list = window.findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
}

namespace {

std::unique_ptr<OpenWindow>& openedWindow()
{
    static std::unique_ptr<OpenWindow> window;
    return window;
}

void closeLargeWindow()
{
    openedWindow().reset();
}

} // namespace

OpenWindow& largeWindow()
{
    std::unique_ptr<OpenWindow>& window = openedWindow();
    if (!window) {
        window = std::make_unique<OpenWindow>();
        // Closed while the application still lives: a window destroyed after
        // it, with the program's other statics, crashes the program's end.
        qAddPostRoutine(&closeLargeWindow);
    }
    return *window;
}

} // namespace bench
