#include "book/SafeFileWriter.h"

#include "book/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace book {
namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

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
    m_offset = 0;

    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && existing == ExistingFile::Keep) {
        return {SaveOutcome::TargetExists, std::nullopt};
    }
    const bool keepMode = exists && S_ISREG(st.st_mode);

    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary =
            folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = m_fs.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = temporary;
            break;
        }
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

IoStatus SafeFileWriter::write(std::string_view bytes)
{
    if (m_error) {
        return m_error;
    }
    if (m_fd < 0) {
        return IoError{IoOperation::Write, m_target, EBADF};
    }
    m_buffer += bytes;
    if (m_buffer.size() >= kFlushSize) {
        m_error = flush();
    }
    return m_error;
}

IoStatus SafeFileWriter::flush()
{
    std::size_t written = 0;
    auto error =
        posix::writeFully(m_fs, m_fd, m_target, reinterpret_cast<const unsigned char*>(m_buffer.data()),
                                m_buffer.size(), m_offset, written);
    m_offset += static_cast<off_t>(written);
    m_buffer.clear();
    return error;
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
    if (m_fs.fdatasync(m_fd) != 0) {
        return fail(IoError{IoOperation::Sync, m_target, errno});
    }
    if (auto error = posix::closeFile(m_fs, m_fd, m_target)) {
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
    m_temporary.clear();
    posix::syncParentDirectory(m_target);
    return {SaveOutcome::Done, std::nullopt};
}

void SafeFileWriter::abandon()
{
    if (m_fd >= 0) {
        (void)posix::closeFile(m_fs, m_fd, m_target); // the file is dropped anyway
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

} // namespace book
