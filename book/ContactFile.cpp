#include "book/ContactFile.h"

#include "book/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace book {

ContactFile::~ContactFile()
{
    if (m_fd >= 0) {
        m_fs.close(m_fd);
    }
}

ContactFile::OpenResult ContactFile::openExisting(const std::string& path)
{
    if (isOpen() || path.empty()) {
        return {Availability::Unavailable, IoError{IoOperation::Open, path, isOpen() ? EBUSY : ENOENT}};
    }
    m_path = path; // later errors name the file, even when it never opened
    IoStatus error;
    const int fd = posix::openRegularFile(m_fs, path, O_RDWR, true, error);
    if (fd < 0) {
        if (error->code == ENOENT) {
            return {Availability::Missing, std::nullopt};
        }
        return {Availability::Unavailable, error};
    }
    if (auto locked = posix::lockExclusive(fd, path)) {
        m_fs.close(fd);
        return {Availability::Unavailable, locked};
    }
    std::int64_t bytes = 0;
    if (auto sized = posix::fileSize(m_fs, fd, path, bytes)) {
        m_fs.close(fd);
        return {Availability::Unavailable, sized};
    }
    m_fd = fd;
    m_bytes = bytes;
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
        // O_EXCL also refuses a symbolic link, dangling or not.
        fd = m_fs.open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return IoError{IoOperation::Create, path, errno};
    }
    if (auto locked = posix::lockExclusive(fd, path)) {
        m_fs.close(fd);
        return locked;
    }
    if (auto synced = posix::syncParentDirectory(m_fs, path)) {
        // The name may not survive a crash: the empty file goes again, and
        // the book is not opened on it.
        m_fs.close(fd);
        m_fs.unlink(path);
        return synced;
    }
    m_fd = fd;
    m_bytes = 0;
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
    return posix::fileSize(m_fs, m_fd, m_path, bytes);
}

IoStatus ContactFile::read(std::int64_t offset, unsigned char* buffer, std::size_t length,
                           std::size_t& got) const
{
    got = 0;
    if (!isOpen()) {
        return notOpen(IoOperation::Read);
    }
    return posix::readFully(m_fs, m_fd, m_path, buffer, length, static_cast<off_t>(offset), got);
}

WriteResult ContactFile::writeRecord(std::int32_t recNo, const RecordBytes& record, Sync sync)
{
    using State = WriteResult::State;
    if (!isOpen()) {
        return {State::NotWritten, notOpen(IoOperation::Write)};
    }
    const std::int64_t offset = static_cast<std::int64_t>(recNo) * kRecordSize;
    const bool extends = offset + kRecordSize > m_bytes;
    // A rewrite keeps what it overwrites, to put it back should the write stop part way.
    RecordBytes before{};
    if (!extends) {
        std::size_t got = 0;
        if (auto error = read(offset, before.data(), before.size(), got)) {
            return {State::NotWritten, error};
        }
    }
    std::size_t written = 0;
    if (auto error = posix::writeFully(m_fs, m_fd, m_path, record.data(), record.size(),
                                       static_cast<off_t>(offset), written)) {
        return undo(offset, written, extends, extends ? nullptr : &before, *error);
    }
    if (extends) {
        m_bytes = offset + kRecordSize;
    }
    if (sync == Sync::Later || m_fs.fdatasync(m_fd) == 0) {
        return {State::Written, std::nullopt};
    }
    // A failed sync may have dropped the written pages: write them again and
    // sync once more before saying anything is safe.
    const IoError syncError{IoOperation::Sync, m_path, errno};
    if (!posix::writeFully(m_fs, m_fd, m_path, record.data(), record.size(), static_cast<off_t>(offset),
                           written) &&
        m_fs.fdatasync(m_fd) == 0) {
        return {State::Written, std::nullopt};
    }
    return {State::Unsafe, syncError};
}

WriteResult ContactFile::undo(std::int64_t offset, std::size_t written, bool extended,
                              const RecordBytes* before, IoError error)
{
    using State = WriteResult::State;
    if (extended) {
        // No partial record is left at the end: the file is cut back to where
        // the record began (or to its old end, when it held a partial record).
        const std::int64_t end = std::min(offset, m_bytes);
        if (m_fs.ftruncate(m_fd, static_cast<off_t>(end)) == 0) {
            m_bytes = end;
        } else if (written > 0) {
            // The piece stays beyond the last whole record, where no reader looks.
            m_bytes = std::max(m_bytes, offset + static_cast<std::int64_t>(written));
        }
        return {State::NotWritten, error};
    }
    if (written == 0) {
        return {State::NotWritten, error};
    }
    std::size_t restored = 0;
    if (!posix::writeFully(m_fs, m_fd, m_path, before->data(), before->size(), static_cast<off_t>(offset),
                           restored)) {
        return {State::NotWritten, error};
    }
    return {State::Damaged, error};
}

IoStatus ContactFile::sync()
{
    if (!isOpen()) {
        return notOpen(IoOperation::Sync);
    }
    if (m_fs.fdatasync(m_fd) != 0) {
        return IoError{IoOperation::Sync, m_path, errno};
    }
    return std::nullopt;
}

IoStatus ContactFile::close()
{
    return posix::closeFile(m_fs, m_fd, m_path);
}

} // namespace book
