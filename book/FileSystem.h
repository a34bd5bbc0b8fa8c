#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace book {

// The system calls every data file is reached through. Each call answers like
// its POSIX namesake: -1 (or a short count) with errno set on failure. The
// real one calls the system; tests put in one that fails on demand, the way
// a full disk or a failing device makes calls fail.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode = 0);
    virtual int close(int fd);
    virtual ssize_t pread(int fd, void* buffer, std::size_t length, off_t offset);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset);
    virtual int fdatasync(int fd);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual int fstat(int fd, struct stat* status);
    // renameat2() relative to the current folder: `flags` 0 replaces `to`,
    // RENAME_NOREPLACE refuses an existing one with EEXIST.
    virtual int rename(const std::string& from, const std::string& to, unsigned flags = 0);
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);

    // The system's own calls.
    static FileSystem& real();
};

} // namespace book
