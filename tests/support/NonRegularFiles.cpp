/*
 * Creates, at a given path, each kind of name that is not a regular file, and lists the kinds with
 * labels for test output. make reports whether the system let the thing be made.
 */
#include "NonRegularFiles.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace nonregular {

std::vector<Case> allKinds()
{
    return {{Kind::Fifo, "FIFO"},
            {Kind::Directory, "directory"},
            {Kind::CharacterDevice, "link to /dev/null"},
            {Kind::ZeroDevice, "link to /dev/zero"},
            {Kind::BlockDevice, "block device"}};
}

bool make(Kind kind, const std::string& path)
{
    switch (kind) {
    // Each case returns the system call's success, and every one of these calls fails when the
    // path already exists, so the path must be free.
    case Kind::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case Kind::Directory:
        return ::mkdir(path.c_str(), 0700) == 0;
    case Kind::CharacterDevice:
        return ::symlink("/dev/null", path.c_str()) == 0;
    case Kind::ZeroDevice:
        return ::symlink("/dev/zero", path.c_str()) == 0;
    case Kind::BlockDevice:
        return ::mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    }
    // Reached only for a value outside the enumerators handled above.
    return false;
}

} // namespace nonregular
