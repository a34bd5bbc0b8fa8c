/*
 * Prepares the process's starting place before the book is read. vCard file names are first made
 * absolute against the folder the program started in. Then, as the command line asks, the current
 * folder stays, or a named folder or the user's book folder is made if needed and entered.
 * Failures come back as a StartError value.
 */
#include "app/BookFolder.h"

#include "settings/UserFolders.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

std::string userBookFolder(const char* xdgDataHome, const char* home)
{
    return settings::userProgramFolder(xdgDataHome, home, ".local/share");
}

std::optional<StartError> enterBookFolder(const std::string& folder)
{
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        // Still missing: why making it failed says more, unless the name
        // itself cannot lead to a folder (a file on the way).
        const int code = errno == ENOENT && made ? made.value() : errno;
        return StartError{StartError::Kind::CannotMake, folder, code};
    }
    if (!S_ISDIR(status.st_mode)) {
        return StartError{StartError::Kind::NotAFolder, folder};
    }
    if (::chdir(folder.c_str()) != 0) {
        return StartError{StartError::Kind::CannotEnter, folder, errno};
    }
    return std::nullopt;
}

PreparedStart prepareStart(const CommandLine& line, const std::string& userFolder)
{
    PreparedStart start;
    // A command-line error returns at once: no file is converted and no folder is entered.
    if (line.error) {
        start.error = line.error;
        return start;
    }
    // This has to come before any folder is entered, because absolute resolves against the current
    // folder.
    for (const std::string& file : line.vcardFiles) {
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(file, failed);
        // When absolute fails the name is kept as given; otherwise, from /home/u, "./a/../b.vcf"
        // becomes "/home/u/b.vcf".
        start.vcardFiles.push_back(failed ? file : absolute.lexically_normal().string());
    }
    switch (line.place) {
    case BookPlace::CurrentFolder:
        break;
    case BookPlace::NamedFolder:
        start.error = enterBookFolder(line.folder);
        break;
    case BookPlace::UserFolder:
        if (userFolder.empty()) {
            // Without a known home folder the result is NoHome and the current folder is left as
            // it is.
            start.error = StartError{StartError::Kind::NoHome, ""};
        } else {
            start.error = enterBookFolder(userFolder);
        }
        break;
    }
    return start;
}

} // namespace app
