#pragma once

#include "book/IoError.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// Small POSIX helpers shared by everything that writes the contact file.
namespace book::posix {

// Opens an existing file with `flags` (O_RDWR or O_WRONLY; never creates it).
// A file whose mode grants no write permission to anyone counts as read-only
// and fails with EACCES, also for root, who ignores permission bits.
// Returns the descriptor, or -1 with `error` set.
int openExistingForWriting(const std::string& path, int flags, IoStatus& error);

// Takes an exclusive lock on the whole file that lives as long as the open
// file description: a second writer (another copy of the address book, or the
// converter) cannot lock it, while readers are not hindered.
IoStatus lockExclusive(int fd, const std::string& path);

// True when `path` exists, is not read-only by its mode and is not locked by
// another writer. The file is opened for writing only and closed again.
bool canOpenForWriting(const std::string& path);

// The size in bytes of the open file `fd`.
IoStatus fileSize(int fd, const std::string& path, std::int64_t& bytes);

// Closes `fd` and sets it to -1: the descriptor is gone whatever close
// answers, and a failure is still reported.
IoStatus closeFile(int& fd, const std::string& path);

// Reads `length` bytes at `offset` with `read` (a pread), going on after
// interruptions and short reads; `got` is less than `length` only at the end
// of the file.
template <typename Read>
IoStatus readFully(Read read, const std::string& path, unsigned char* buffer, std::size_t length,
                   off_t offset, std::size_t& got)
{
    got = 0;
    while (got < length) {
        const ssize_t n = read(buffer + got, length - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Read, path, errno};
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Forces the directory holding `path` to the disk, so that a newly created
// file's name survives a crash.
void syncParentDirectory(const std::string& path);

} // namespace book::posix
