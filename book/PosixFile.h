#pragma once

#include "IoError.h"

#include <string>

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

// Forces the directory holding `path` to the disk, so that a newly created
// file's name survives a crash.
void syncParentDirectory(const std::string& path);

} // namespace book::posix
