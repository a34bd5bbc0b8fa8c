/*
 * Writes a file so it appears whole or not at all, using a temporary file beside the target.
 * open() checks the target with lstat, creates a uniquely named temporary file and copies an
 * existing regular file's group and mode onto it. write() gathers bytes in a buffer that goes to
 * the file at 64 KiB. commit() writes the rest, fdatasyncs and closes the temporary file, renames
 * it to the target and syncs the folder. Every failure passes through fail(), which removes the
 * temporary file and keeps the error in m_error, so later write() and commit() calls report it
 * again.
 */
#include "book/SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace book {
namespace {

// Bytes gathered before write() hands them to the file; commit() writes whatever is left below
// this size.
constexpr std::size_t kFlushSize = 64 * 1024;

// True when `target` names nothing, a regular file, or a symbolic link that
// does not lead to anything else: a name the writer may replace.
bool replaceable(const std::string& target, const struct stat& link)
{
    if (S_ISREG(link.st_mode)) {
        return true;
    }
    // Any other kind (folder, device, FIFO) is refused without following anything.
    if (!S_ISLNK(link.st_mode)) {
        return false;
    }
    struct stat followed {};
    // A dangling link is replaced like a missing file.
    return ::stat(target.c_str(), &followed) != 0 || S_ISREG(followed.st_mode);
}

} // namespace

SafeFileWriter::~SafeFileWriter()
{
    abandon();
}

SaveResult SafeFileWriter::open(const std::string& target, ExistingFile existing)
{
    // Drops the temporary file of an earlier open() first, so one writer never leaves two behind.
    abandon();
    m_target = target;
    m_existing = existing;
    m_error.reset();
    m_buffer.clear();
    m_offset = 0;

    struct stat st {};
    // lstat, not stat: a link at the target is looked at itself, so it is replaced rather than
    // written through.
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && !replaceable(target, st)) {
        return fail(IoError{IoOperation::Write, target, kNotRegularFile});
    }
    // With Keep the refusal comes before any temporary file exists, so there is nothing to remove.
    if (exists && existing == ExistingFile::Keep) {
        return {SaveOutcome::TargetExists, std::nullopt};
    }
    // Only a regular file lends its group and mode; after a link or no file, the new file keeps
    // 0666 less the umask.
    const bool keepMode = exists && S_ISREG(st.st_mode);

    const auto slash = target.rfind('/');
    // The folder keeps its trailing slash, or is empty for a bare name, so the temporary file sits
    // in the target's own folder and the rename stays within one file system.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "data/book.dat" in process 4321 the first try is "data/.book.dat.4321-0.tmp"; O_EXCL
        // makes a name already taken fail with EEXIST.
        const std::string temporary =
            folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = m_fs.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_file = posix::Descriptor(m_fs, fd);
            m_temporary = temporary;
            break;
        }
        // EEXIST and EINTR move on to the next attempt number; any other error ends the loop at
        // once.
        if (errno != EEXIST && errno != EINTR) {
            return fail(IoError{IoOperation::Create, target, errno});
        }
    }
    // All 100 attempts met a taken name or an interruption, so the failure is reported as EEXIST.
    if (!m_file.isOpen()) {
        return fail(IoError{IoOperation::Create, target, EEXIST});
    }
    // The owner is whoever writes; the group and mode stay the old file's.
    if (keepMode && (::fchown(m_file.get(), static_cast<uid_t>(-1), st.st_gid) != 0 ||
                     ::fchmod(m_file.get(), st.st_mode & 07777) != 0)) {
        // A uid of -1 leaves the owner unchanged, and 07777 keeps the permission, setuid, setgid
        // and sticky bits without the file type.
        return fail(IoError{IoOperation::Create, target, errno});
    }
    return {SaveOutcome::Done, std::nullopt};
}

IoStatus SafeFileWriter::write(std::string_view bytes)
{
    if (m_error) {
        return m_error;
    }
    if (!m_file.isOpen()) {
        return IoError{IoOperation::Write, m_target, EBADF};
    }
    // Bytes are appended before the size check, so one call can push the buffer well past
    // kFlushSize; flush() then writes all of it.
    m_buffer += bytes;
    if (m_buffer.size() >= kFlushSize) {
        m_error = flush();
    }
    return m_error;
}

IoStatus SafeFileWriter::flush()
{
    std::size_t written = 0;
    auto error = posix::writeFully(m_fs, m_file.get(), m_target,
                                   reinterpret_cast<const unsigned char*>(m_buffer.data()), m_buffer.size(),
                                   m_offset, written);
    // The offset advances by what was written even on failure, and the buffer is cleared either
    // way.
    m_offset += static_cast<off_t>(written);
    m_buffer.clear();
    return error;
}

SaveResult SafeFileWriter::commit()
{
    if (!m_file.isOpen()) {
        // The file is closed when open() failed or was never called, or an earlier fail() ran; a
        // stored error is given again.
        return {SaveOutcome::Failed, m_error ? m_error : IoError{IoOperation::Write, m_target, EBADF}};
    }
    if (!m_error) {
        m_error = flush();
    }
    if (m_error) {
        return fail(*m_error);
    }
    // The data must be on the disk before the name points to it, or a crash could leave the
    // target's name on a partial file.
    if (m_fs.fdatasync(m_file.get()) != 0) {
        return fail(IoError{IoOperation::Sync, m_target, errno});
    }
    if (auto error = m_file.close(m_target)) {
        return fail(*error);
    }
    if (const int code = putInPlace()) {
        // Under Keep, a target that appeared after open() is refused like one found by open(), and
        // the temporary file goes.
        if (code == EEXIST && m_existing == ExistingFile::Keep) {
            abandon();
            return {SaveOutcome::TargetExists, std::nullopt};
        }
        SaveResult failed = fail(IoError{IoOperation::Write, m_target, code});
        // Renaming tells the caller the file was written whole but the target is unchanged.
        failed.stage = SaveStage::Renaming;
        return failed;
    }
    // Cleared at once: the temporary name is now the target's, and abandon() must not unlink it.
    m_temporary.clear();
    m_error = posix::syncParentDirectory(m_fs, m_target);
    if (m_error) {
        return {SaveOutcome::Failed, m_error, SaveStage::InPlace};
    }
    return {SaveOutcome::Done, std::nullopt};
}

int SafeFileWriter::putInPlace()
{
    if (m_existing == ExistingFile::Replace) {
        return m_fs.rename(m_temporary, m_target) == 0 ? 0 : errno;
    }
    // RENAME_NOREPLACE fails with EEXIST when the target exists, with no gap between the check and
    // the rename.
    if (m_fs.rename(m_temporary, m_target, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL or ENOSYS means the flag is not supported; any other error, EEXIST included, goes
    // back to commit().
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without an atomic no-replace rename: a hard link refuses
    // an existing name just the same.
    if (m_fs.link(m_temporary, m_target) != 0) {
        return errno;
    }
    // Both names now lead to the file; removing the temporary one leaves only the target.
    return m_fs.unlink(m_temporary) == 0 ? 0 : errno;
}

void SafeFileWriter::abandon()
{
    // Assigning an empty Descriptor closes the open one, if any, without looking at the result.
    m_file = posix::Descriptor();
    if (!m_temporary.empty()) {
        // Only the file this writer made; a failure leaves it behind, and the
        // error that brought us here is what the user hears of.
        m_fs.unlink(m_temporary);
        m_temporary.clear();
    }
    m_buffer.clear();
}

SaveResult SafeFileWriter::fail(IoError error)
{
    // The state is cleared before the error is stored, so m_error survives abandon() and is
    // reported again later.
    abandon();
    m_error = error;
    return {SaveOutcome::Failed, std::move(error)};
}

} // namespace book
