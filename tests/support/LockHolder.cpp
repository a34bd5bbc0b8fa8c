/*
 * Takes an exclusive lock on a file when constructed and keeps its descriptor open until release
 * or destruction; holding tells whether the lock was won.
 */
#include "LockHolder.h"

#include "book/PosixFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

LockHolder::LockHolder(const std::string& path, Kind kind)
{
    // Only the flock kind creates a missing file, so a record lock on a missing path leaves the
    // holder not holding.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (kind == Kind::Flock ? O_CREAT : 0), 0644);
    if (fd < 0) {
        return;
    }
    const bool locked = kind == Kind::Flock ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                                            : !book::posix::lockExclusive(fd, path).has_value();
    // A holder that failed to lock keeps nothing open.
    if (!locked) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
