#include "exchange/InputSource.h"

#include "book/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange {

book::IoStatus MemoryInput::read(char* buffer, std::size_t capacity, std::size_t& got)
{
    got = std::min(capacity, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, got);
    m_position += got;
    return std::nullopt;
}

FileInput::~FileInput()
{
    close();
}

book::IoStatus FileInput::open(const std::string& path)
{
    close();
    m_path = path;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return book::IoError{book::IoOperation::Open, path, errno};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return book::IoError{book::IoOperation::Size, path, code};
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return book::IoError{book::IoOperation::Read, path, EISDIR};
    }
    m_fd = fd;
    m_size = st.st_size;
    return std::nullopt;
}

book::IoStatus FileInput::read(char* buffer, std::size_t capacity, std::size_t& got)
{
    got = 0;
    if (m_fd < 0) {
        return book::IoError{book::IoOperation::Read, m_path, EBADF};
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return std::nullopt;
        }
        if (errno != EINTR) {
            return book::IoError{book::IoOperation::Read, m_path, errno};
        }
    }
}

void FileInput::close()
{
    if (m_fd >= 0) {
        // Nothing was written, so a failed close loses nothing.
        (void)book::posix::closeFile(m_fd, m_path);
    }
}

} // namespace exchange
