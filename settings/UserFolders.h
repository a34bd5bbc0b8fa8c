#pragma once

#include <string>
#include <string_view>

namespace settings {

// The program's own folder below one of the user's XDG base directories, as
// desktops place it: `baseDirectory`/zvm97 when
// that variable's value is an absolute path (a relative one is passed over),
// else HOME/`belowHome`/zvm97, the account's home folder standing in for an
// unset or empty HOME. Empty when no home folder is known. Null values stand
// for unset variables.
//
//     userProgramFolder(getenv("XDG_CONFIG_HOME"), getenv("HOME"), ".config")
std::string userProgramFolder(const char* baseDirectory, const char* home, std::string_view belowHome);

} // namespace settings
