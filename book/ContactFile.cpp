#include "book/ContactFile.h"

#include "book/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace book {

ContactFile::~ContactFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

ContactFile::OpenResult ContactFile::openExisting(const std::string& path)
{
    if (isOpen() || path.empty()) {
        return {Availability::Unavailable, IoError{IoOperation::Open, path, isOpen() ? EBUSY : ENOENT}};
    }
    m_path = path; // later errors name the file, even when it never opened
    IoStatus error;
    const int fd = posix::openExistingForWriting(path, O_RDWR, error);
    if (fd < 0) {
        if (error->code == ENOENT) {
            return {Availability::Missing, std::nullopt};
        }
        return {Availability::Unavailable, error};
    }
    if (auto locked = posix::lockExclusive(fd, path)) {
        ::close(fd);
        return {Availability::Unavailable, locked};
    }
    m_fd = fd;
    return {Availability::Opened, std::nullopt};
}

IoStatus ContactFile::create(const std::string& path)
{
    if (isOpen()) {
        return IoError{IoOperation::Create, path, EBUSY};
    }
    m_path = path;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return IoError{IoOperation::Create, path, errno};
    }
    if (auto locked = posix::lockExclusive(fd, path)) {
        ::close(fd);
        return locked;
    }
    posix::syncParentDirectory(path);
    m_fd = fd;
    return std::nullopt;
}

IoStatus ContactFile::notOpen(IoOperation operation) const
{
    return IoError{operation, m_path, EBADF};
}

IoStatus ContactFile::size(std::int64_t& bytes) const
{
    if (!isOpen()) {
        return notOpen(IoOperation::Size);
    }
    return posix::fileSize(m_fd, m_path, bytes);
}

IoStatus ContactFile::read(std::int64_t offset, unsigned char* buffer, std::size_t length,
                           std::size_t& got) const
{
    got = 0;
    if (!isOpen()) {
        return notOpen(IoOperation::Read);
    }
    const int fd = m_fd;
    auto pread = [fd](unsigned char* into, std::size_t n, off_t at) { return ::pread(fd, into, n, at); };
    return posix::readFully(pread, m_path, buffer, length, static_cast<off_t>(offset), got);
}

IoStatus ContactFile::writeRecord(std::int32_t recNo, const RecordBytes& record)
{
    if (!isOpen()) {
        return notOpen(IoOperation::Write);
    }
    const off_t offset = static_cast<off_t>(recNo) * kRecordSize;
    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t n = writeAt(m_fd, record.data() + written, record.size() - written,
                                  offset + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Write, m_path, errno};
        }
        if (n == 0) {
            return IoError{IoOperation::Write, m_path, ENOSPC};
        }
        written += static_cast<std::size_t>(n);
    }
    if (syncData(m_fd) != 0) {
        return IoError{IoOperation::Sync, m_path, errno};
    }
    return std::nullopt;
}

IoStatus ContactFile::close()
{
    return posix::closeFile(m_fd, m_path);
}

ssize_t ContactFile::writeAt(int fd, const void* data, std::size_t length, off_t offset)
{
    return ::pwrite(fd, data, length, offset);
}

int ContactFile::syncData(int fd)
{
    return ::fdatasync(fd);
}

} // namespace book
