/*
 * Writes a file through a temporary file beside the target. open() creates the temporary, and
 * write() collects bytes and flushes them in 64 KiB steps. commit() flushes, syncs and closes,
 * then renames the temporary over the target, or only onto a free name when existing files are
 * kept. A failure removes the temporary and keeps the error in m_error, so later writes return it.
 * The destructor abandons an uncommitted file.
 */
#include "exchange/SafeFileWriter.h"

#include "book/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange {
namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

using book::IoError;
using book::IoOperation;

} // namespace

SafeFileWriter::~SafeFileWriter()
{
    abandon();
}

SaveResult SafeFileWriter::open(const std::string& target, ExistingFile existing)
{
    abandon();
    m_target = target;
    m_existing = existing;
    m_error.reset();
    m_buffer.clear();

    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the target counts as existing but not as
    // a regular file.
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    // With Keep, an existing target is refused before anything is created; commit() checks again,
    // since the name may be taken meanwhile.
    if (exists && existing == ExistingFile::Keep) {
        return {SaveOutcome::TargetExists, std::nullopt};
    }
    // Only a regular file's permission bits are copied onto the temporary.
    const bool keepMode = exists && S_ISREG(st.st_mode);

    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Placed in the target's folder so the final rename stays within one file system.
        // "out/book.vcf" from process 42 first tries "out/.book.vcf.42-0.tmp".
        const std::string temporary =
            folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = temporary;
            break;
        }
        // A taken name or an interrupted call moves on to the next attempt. After 100 taken names,
        // the open fails with EEXIST.
        if (errno != EEXIST && errno != EINTR) {
            return fail(IoError{IoOperation::Create, target, errno});
        }
    }
    if (m_fd < 0) {
        return fail(IoError{IoOperation::Create, target, EEXIST});
    }
    if (keepMode && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        return fail(IoError{IoOperation::Create, target, errno});
    }
    return {SaveOutcome::Done, std::nullopt};
}

book::IoStatus SafeFileWriter::write(std::string_view bytes)
{
    if (m_error) {
        return m_error;
    }
    if (m_fd < 0) {
        return IoError{IoOperation::Write, m_target, EBADF};
    }
    m_buffer += bytes;
    // Once the buffer holds 64 KiB or more it is flushed, and a failure is kept for every later
    // call.
    if (m_buffer.size() >= kFlushSize) {
        m_error = flush();
    }
    return m_error;
}

book::IoStatus SafeFileWriter::flush()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = writeSome(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Write, m_target, errno};
        }
        // A write that takes no bytes would loop forever, so it is reported as EIO.
        if (n == 0) {
            return IoError{IoOperation::Write, m_target, EIO};
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return std::nullopt;
}

SaveResult SafeFileWriter::commit()
{
    if (m_fd < 0) {
        return {SaveOutcome::Failed, m_error ? m_error : IoError{IoOperation::Write, m_target, EBADF}};
    }
    if (!m_error) {
        m_error = flush();
    }
    if (m_error) {
        return fail(*m_error);
    }
    // fsync puts the data on disk before the rename makes it visible under the target's name.
    if (syncData(m_fd) != 0) {
        return fail(IoError{IoOperation::Sync, m_target, errno});
    }
    if (auto error = book::posix::closeFile(m_fd, m_target)) {
        return fail(*error);
    }
    if (m_existing == ExistingFile::Replace) {
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            return fail(IoError{IoOperation::Write, m_target, errno});
        }
    } else if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) !=
               0) {
        int code = errno;
        if (code == EINVAL || code == ENOSYS) {
            // A file system without an atomic no-replace rename: a hard link
            // refuses an existing name just the same.
            code = ::link(m_temporary.c_str(), m_target.c_str()) == 0 ? 0 : errno;
            // On success the temporary's name is unlinked and forgotten, leaving the file only
            // under the target's name.
            if (code == 0) {
                ::unlink(m_temporary.c_str());
                m_temporary.clear();
            }
        }
        if (code == EEXIST) {
            abandon();
            return {SaveOutcome::TargetExists, std::nullopt};
        }
        if (code != 0) {
            return fail(IoError{IoOperation::Write, m_target, code});
        }
    }
    // Cleared so that abandon() and the destructor no longer delete the file now under the
    // target's name.
    m_temporary.clear();
    book::posix::syncParentDirectory(m_target);
    return {SaveOutcome::Done, std::nullopt};
}

void SafeFileWriter::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_buffer.clear();
}

SaveResult SafeFileWriter::fail(IoError error)
{
    abandon();
    m_error = error;
    return {SaveOutcome::Failed, std::move(error)};
}

ssize_t SafeFileWriter::writeSome(int fd, const void* data, std::size_t length)
{
    return ::write(fd, data, length);
}

int SafeFileWriter::syncData(int fd)
{
    return ::fsync(fd);
}

} // namespace exchange
