/*
 * Feeds import bytes from memory or from a regular file opened through a FileSystem. FileInput
 * reads with pread at its own offset, up to the size taken at open(). At that end it checks the
 * size again to report whether the file grew.
 */
#include "exchange/InputSource.h"

#include "book/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace exchange {

book::IoStatus MemoryInput::read(char* buffer, std::size_t capacity, std::size_t& got)
{
    // Takes what remains, so got becomes 0 once the position reaches the end.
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
    m_offset = 0;
    m_grew = false;
    book::IoStatus error;
    const int fd = book::posix::openRegularFile(m_fs, path, O_RDONLY, false, error);
    if (fd < 0) {
        return error;
    }
    m_fd = fd;
    if (auto sizeError = book::posix::fileSize(m_fs, m_fd, path, m_size)) {
        close();
        return sizeError;
    }
    return std::nullopt;
}

book::IoStatus FileInput::read(char* buffer, std::size_t capacity, std::size_t& got)
{
    got = 0;
    if (m_fd < 0) {
        return book::IoError{book::IoOperation::Read, m_path, EBADF};
    }
    // At the end got stays 0, and the size is asked for again only to set m_grew; nothing past the
    // first size is read.
    if (m_offset >= m_size) {
        std::int64_t now = 0;
        if (auto error = book::posix::fileSize(m_fs, m_fd, m_path, now)) {
            return error;
        }
        m_grew = now > m_size;
        return std::nullopt;
    }
    // Clamping keeps reads within the size taken at open: 100 bytes left with a 4096-byte buffer
    // asks for 100.
    capacity = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(capacity), m_size - m_offset));
    for (;;) {
        const ssize_t n = m_fs.pread(m_fd, buffer, capacity, static_cast<off_t>(m_offset));
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            m_offset += n;
            return std::nullopt;
        }
        // A call interrupted by a signal is retried at the same offset.
        if (errno != EINTR) {
            return book::IoError{book::IoOperation::Read, m_path, errno};
        }
    }
}

void FileInput::close()
{
    if (m_fd >= 0) {
        // Nothing was written, so a failed close loses nothing.
        (void)book::posix::closeFile(m_fs, m_fd, m_path);
    }
}

} // namespace exchange
