// A small program that uses the contact file the way the address book and
// the converter do, driven by the process tests: it is what a second copy of
// the program, or the program killed at a bad moment, looks like. It says
// what it did on its standard output, one word a line.
//
//   book_helper hold PATH [reopen]  open and lock the book, say "holding", keep it until stdin ends;
//                                   with "reopen", first open and close the same file once more
//   book_helper save PATH NAME      add a contact of that last name, say "saved", then wait to be killed
//   book_helper convert             run the converter in the current folder, say "done"
//   book_helper spawn PATH          open the book, start "book_helper fds PATH", pass on what it says
//   book_helper fds PATH            say how many open descriptors of this process lead to PATH
#include "book/ContactBook.h"
#include "book/ContactFile.h"
#include "book/WindowlessView.h"
#include "convert/Converter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

void waitForEndOfInput()
{
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

// The main window, as far as saving one contact needs it.
class TypedView : public book::WindowlessView {
public:
    void showNotice(book::Notice, const std::string&) override { say("notice"); }
    bool confirmDelete(std::string_view) override { return true; }
    void showIoError(const book::IoError& error) override
    {
        std::fprintf(stderr, "%s\n", error.describe().c_str());
    }
};

int hold(const std::string& path, bool reopen)
{
    book::ContactFile file;
    if (file.openExisting(path).availability != book::ContactFile::Availability::Opened) {
        say("refused");
        return 1;
    }
    if (reopen) {
        // An unrelated opening of the same file in this process, closed again,
        // as a reader of the book would.
        book::ContactFile reader;
        reader.openExisting(path);
        reader.close();
    }
    say("holding");
    waitForEndOfInput();
    return 0;
}

int save(const std::string& path, const std::string& name)
{
    TypedView view;
    book::ContactBook book(view);
    if (!book.OpenFile(path)) {
        say("refused");
        return 1;
    }
    book.NewButClick();
    view.setFieldText(book::Field::LastName, name);
    book.SaveButClick();
    say("saved");
    for (;;) {
        ::pause();
    }
}

int convertHere()
{
    const convert::ConversionResult result = convert::ConvertDatToNam();
    say(result.outcome == convert::ConversionResult::Outcome::Done ? "done" : "failed");
    return 0;
}

int spawn(const char* self, const std::string& path)
{
    book::ContactFile file;
    if (file.openExisting(path).availability != book::ContactFile::Availability::Opened) {
        say("refused");
        return 1;
    }
    const char* argv[] = {self, "fds", path.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        say("unstarted");
        return 1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return 0;
}

int countDescriptors(const std::string& path)
{
    const auto target = std::filesystem::weakly_canonical(path);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto points = std::filesystem::read_symlink(entry.path(), error);
        if (!error && points == target) {
            ++count;
        }
    }
    std::printf("%d\n", count);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc >= 3) {
        return hold(argv[2], argc > 3 && std::strcmp(argv[3], "reopen") == 0);
    }
    if (command == "save" && argc == 4) {
        return save(argv[2], argv[3]);
    }
    if (command == "convert") {
        return convertHere();
    }
    if (command == "spawn" && argc == 3) {
        return spawn(argv[0], argv[2]);
    }
    if (command == "fds" && argc == 3) {
        return countDescriptors(argv[2]);
    }
    std::fprintf(stderr, "usage: book_helper hold|save|convert|spawn|fds ...\n");
    return 2;
}
