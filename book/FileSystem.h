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
    virtual int ftruncate(int fd, off_t length);
    virtual int fstat(int fd, struct stat* status);

    // The system's own calls.
    static FileSystem& real();
};

} // namespace book
