/*
 * Each virtual member passes its arguments unchanged to the system call of the same name and
 * returns its result, leaving errno as that call set it. A test subclass can override any of them,
 * and real() hands out one shared instance of the plain class.
 */
#include "book/FileSystem.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace book {

int FileSystem::open(const std::string& path, int flags, mode_t mode)
{
    return ::open(path.c_str(), flags, mode);
}

int FileSystem::close(int fd)
{
    return ::close(fd);
}

ssize_t FileSystem::pread(int fd, void* buffer, std::size_t length, off_t offset)
{
    return ::pread(fd, buffer, length, offset);
}

ssize_t FileSystem::pwrite(int fd, const void* data, std::size_t length, off_t offset)
{
    return ::pwrite(fd, data, length, offset);
}

int FileSystem::fdatasync(int fd)
{
    return ::fdatasync(fd);
}

int FileSystem::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSystem::ftruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int FileSystem::fstat(int fd, struct stat* status)
{
    return ::fstat(fd, status);
}

int FileSystem::rename(const std::string& from, const std::string& to, unsigned flags)
{
    // AT_FDCWD on both sides resolves relative paths against the current folder, just as rename
    // does, while renameat2 adds the flags argument.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

int FileSystem::link(const std::string& from, const std::string& to)
{
    return ::link(from.c_str(), to.c_str());
}

int FileSystem::unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}

FileSystem& FileSystem::real()
{
    // A function-local static is built on first use, once, even when several threads call at the
    // same time.
    static FileSystem system;
    return system;
}

} // namespace book
