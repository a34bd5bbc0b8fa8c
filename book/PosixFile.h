#pragma once

#include "book/FileSystem.h"
#include "book/IoError.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// Small POSIX helpers shared by everything that reads or writes the data
// files, all through a FileSystem.
namespace book::posix {

// A descriptor opened through `fs`, closed when it goes. close() closes it
// earlier and says whether the system took the file; the destructor is for
// files being given up, whose close matters to nobody.
class Descriptor {
public:
    Descriptor() = default;
    Descriptor(FileSystem& fs, int fd) : m_fs(&fs), m_fd(fd) {}
    ~Descriptor() { release(); }
    Descriptor(Descriptor&& other) noexcept : m_fs(other.m_fs), m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // The descriptor is gone whatever close answers; a failure names `path`.
    IoStatus close(const std::string& path);

private:
    void release();

    FileSystem* m_fs = nullptr;
    int m_fd = -1;
};

// Opens an existing regular file with `flags` (O_RDONLY, O_RDWR or O_WRONLY;
// never creates it) without blocking: a FIFO or a device is refused with
// kNotRegularFile before anything waits on it or writes to it. When
// `requireWritable`, a file whose mode grants no write permission to anyone
// counts as read-only and fails with EACCES, also for root, who ignores
// permission bits. Returns the descriptor, or -1 with `error` set.
int openRegularFile(FileSystem& fs, const std::string& path, int flags, bool requireWritable,
                    IoStatus& error);

// Takes an exclusive lock on the whole file that lives as long as the open
// file description: a second writer (another copy of the address book, or the
// converter) cannot lock it, while readers are not hindered.
IoStatus lockExclusive(int fd, const std::string& path);

// True when `path` is a regular file that is not read-only by its mode and
// not locked by another writer. It is opened for writing only, without
// blocking, and closed again.
bool canOpenForWriting(FileSystem& fs, const std::string& path);

// The size in bytes of the open file `fd`.
IoStatus fileSize(FileSystem& fs, int fd, const std::string& path, std::int64_t& bytes);

// Closes `fd` and sets it to -1: the descriptor is gone whatever close
// answers, and a failure is still reported.
IoStatus closeFile(FileSystem& fs, int& fd, const std::string& path);

// Reads `length` bytes at `offset`, going on after interruptions and short
// reads; `got` is less than `length` only at the end of the file.
IoStatus readFully(FileSystem& fs, int fd, const std::string& path, unsigned char* buffer, std::size_t length,
                   off_t offset, std::size_t& got);

// Writes `length` bytes at `offset`, going on after interruptions and short
// writes; `written` tells how far it got when it fails.
IoStatus writeFully(FileSystem& fs, int fd, const std::string& path, const unsigned char* data,
                    std::size_t length, off_t offset, std::size_t& written);

// Forces the directory holding `path` to the disk, so that a name just
// created or replaced there survives a crash. A file system that cannot
// flush a directory (EINVAL) is taken at its word; any other failure is a
// Sync error on `path`.
IoStatus syncParentDirectory(FileSystem& fs, const std::string& path);

} // namespace book::posix
