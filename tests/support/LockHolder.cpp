#include "LockHolder.h"

#include "book/PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

LockHolder::LockHolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (book::posix::lockExclusive(fd, path)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

LockHolder::~LockHolder()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
