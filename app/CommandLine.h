#pragma once

#include "app/StartError.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the book is.
enum class BookPlace {
    CurrentFolder, // ZVM97.NAM of the folder the program starts in
    NamedFolder,   // the folder named on the command line
    UserFolder,    // the user's own, under ${XDG_DATA_HOME:-~/.local/share}
};

// What the address book's command line asks:
//
//   addressbook [FOLDER] [FILE.vcf...]
//   addressbook --user-book [FILE...]
//   addressbook --help
//
// A name ending in .vcf or .vcard (any case) is a vCard file to import, any
// other the book's folder. After --user-book every name is a file to import,
// whatever it ends in, as a file manager hands them on. Options of one dash
// are the toolkit's and left to it (-style fusion, -session ID). "--" ends
// the options.
struct CommandLine {
    BookPlace place = BookPlace::CurrentFolder;
    std::string folder; // NamedFolder's, as given
    std::vector<std::string> vcardFiles;
    bool help = false;
    std::optional<StartError> error; // the command line was not understood
};

// `args` without the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace app
