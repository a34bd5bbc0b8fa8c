#pragma once

#include "app/CommandLine.h"
#include "app/StartError.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the user's own book lives: ${XDG_DATA_HOME:-$HOME/.local/share}/zvm97.
// A relative XDG_DATA_HOME is passed over, as desktops do; without HOME,
// the account's home folder. Empty when
// no home folder is known. Null values stand for unset variables.
std::string userBookFolder(const char* xdgDataHome, const char* home);

// Makes `folder` the current folder, making it first (and its parents)
// when it is missing.
std::optional<StartError> enterBookFolder(const std::string& folder);

// The start the command line asks for, made ready before anything reads the
// book: the book's folder is the current folder, and the vCard files to
// import are named by absolute paths, as they were meant before it changed.
struct PreparedStart {
    std::vector<std::string> vcardFiles;
    std::optional<StartError> error;
};
// `userFolder` is where the user's book lives (userBookFolder); asked only
// when the command line wants that book.
PreparedStart prepareStart(const CommandLine& line, const std::string& userFolder);

} // namespace app
