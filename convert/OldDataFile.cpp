#include "OldDataFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace convert {

using book::IoError;
using book::IoOperation;
using book::IoStatus;

OldDataFile::~OldDataFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

IoStatus OldDataFile::open(const std::string& path)
{
    if (isOpen()) {
        return IoError{IoOperation::Open, path, EBUSY};
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return IoError{IoOperation::Open, path, errno};
    }
    m_fd = fd;
    m_path = path;
    return std::nullopt;
}

IoStatus OldDataFile::size(std::int64_t& bytes) const
{
    if (!isOpen()) {
        return IoError{IoOperation::Size, m_path, EBADF};
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        return IoError{IoOperation::Size, m_path, errno};
    }
    bytes = st.st_size;
    return std::nullopt;
}

IoStatus OldDataFile::readRecord(std::int64_t recNo, OldRecordBytes& record, bool& whole)
{
    whole = false;
    if (!isOpen()) {
        return IoError{IoOperation::Read, m_path, EBADF};
    }
    const off_t offset = static_cast<off_t>(recNo) * book::kOldRecordSize;
    std::size_t got = 0;
    while (got < record.size()) {
        const ssize_t n = readAt(m_fd, record.data() + got, record.size() - got,
                                 offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Read, m_path, errno};
        }
        if (n == 0) {
            return std::nullopt; // the file ends inside this record
        }
        got += static_cast<std::size_t>(n);
    }
    whole = true;
    return std::nullopt;
}

IoStatus OldDataFile::close()
{
    if (!isOpen()) {
        return std::nullopt;
    }
    const int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone whatever close answers; a failure is still reported.
    if (::close(fd) != 0 && errno != EINTR) {
        return IoError{IoOperation::Close, m_path, errno};
    }
    return std::nullopt;
}

ssize_t OldDataFile::readAt(int fd, void* buffer, std::size_t length, off_t offset)
{
    return ::pread(fd, buffer, length, offset);
}

} // namespace convert
