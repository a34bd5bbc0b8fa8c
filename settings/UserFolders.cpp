/*
 * Works out the program's per-user folder from an XDG base directory, then HOME, then the current
 * user's password-database entry, in that order.
 */
#include "settings/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

namespace settings {

namespace {

bool isSet(const char* value)
{
    return value && *value;
}

std::string accountHome()
{
    const passwd* account = ::getpwuid(::getuid());
    // A missing account entry or an empty pw_dir yields an empty string, which userProgramFolder
    // returns as no folder.
    return account && isSet(account->pw_dir) ? account->pw_dir : "";
}

} // namespace

std::string userProgramFolder(const char* baseDirectory, const char* home, std::string_view belowHome)
{
    // A relative base such as "conf" is passed over in favour of the home-based path.
    if (isSet(baseDirectory) && baseDirectory[0] == '/') {
        return std::string(baseDirectory) + "/zvm97";
    }
    const std::string homeFolder = isSet(home) ? std::string(home) : accountHome();
    if (homeFolder.empty()) {
        return "";
    }
    return homeFolder + "/" + std::string(belowHome) + "/zvm97";
}

} // namespace settings
