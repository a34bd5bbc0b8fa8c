/*
 * Wraps a read-only descriptor of the old data file. open refuses to replace a descriptor that is
 * already open. size and readRecord fail with EBADF until open has succeeded. readRecord reads at
 * record number times kOldRecordSize and reports a short record through `whole`, and close hands
 * the descriptor to closeFile.
 */
#include "convert/OldDataFile.h"

#include "book/PosixFile.h"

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
    // A descriptor still open, for example after an early error return, is closed here; any error
    // from that close is dropped.
    if (m_fd >= 0) {
        m_fs.close(m_fd);
    }
}

IoStatus OldDataFile::open(const std::string& path)
{
    if (isOpen()) {
        // A second open leaves the current descriptor and path untouched.
        return IoError{IoOperation::Open, path, EBUSY};
    }
    IoStatus error;
    const int fd = book::posix::openRegularFile(m_fs, path, O_RDONLY, false, error);
    if (fd < 0) {
        return error;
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
    return book::posix::fileSize(m_fs, m_fd, m_path, bytes);
}

IoStatus OldDataFile::readRecord(std::int64_t recNo, OldRecordBytes& record, bool& whole)
{
    whole = false;
    if (!isOpen()) {
        return IoError{IoOperation::Read, m_path, EBADF};
    }
    std::size_t got = 0;
    if (auto error = book::posix::readFully(m_fs, m_fd, m_path, record.data(), record.size(),
                                            static_cast<off_t>(recNo) * book::kOldRecordSize, got)) {
        return error;
    }
    // A read that stops short leaves the rest of `record` holding whatever it held before.
    whole = got == record.size(); // false when the file ends inside this record
    return std::nullopt;
}

IoStatus OldDataFile::close()
{
    return book::posix::closeFile(m_fs, m_fd, m_path);
}

} // namespace convert
