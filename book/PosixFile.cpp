/*
 * Wraps the file layer's POSIX calls, all made through a FileSystem, and turns their failures into
 * IoError values. Descriptor owns one descriptor and closes it on release or on move-assignment.
 * openRegularFile accepts only plain files, optionally only ones with some write bit, and
 * lockExclusive takes a non-waiting open-file-description lock over the whole file. readFully and
 * writeFully loop over pread and pwrite, retrying EINTR, and syncParentDirectory fsyncs the folder
 * that holds a path.
 */
#include "book/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace book::posix {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    // Without the self-check, a self-move would close the descriptor before taking it back.
    if (this != &other) {
        release();
        m_fs = other.m_fs;
        // The source is left at -1, so its own release or destructor cannot close the descriptor
        // now owned here.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void Descriptor::release()
{
    if (m_fd >= 0) {
        // m_fd is cleared before closing, so a second release does nothing; the close's result is
        // ignored here.
        m_fs->close(std::exchange(m_fd, -1));
    }
}

IoStatus Descriptor::close(const std::string& path)
{
    if (m_fd < 0) {
        return std::nullopt;
    }
    // closeFile sets m_fd to -1 through its reference even when close fails, so the descriptor is
    // never closed twice.
    return closeFile(*m_fs, m_fd, path);
}

int openRegularFile(FileSystem& fs, const std::string& path, int flags, bool requireWritable, IoStatus& error)
{
    int fd;
    do {
        // O_NONBLOCK keeps the open of a FIFO from hanging while it waits for the other end,
        // O_NOCTTY keeps a terminal from becoming the controlling terminal, and O_CLOEXEC keeps
        // the descriptor out of launched programs; an interrupted open is retried.
        fd = fs.open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO opened for writing without a reader answers ENXIO.
        error = IoError{IoOperation::Open, path, errno == ENXIO ? kNotRegularFile : errno};
        return -1;
    }
    struct stat st {};
    int refusal = 0;
    // fstat checks the file actually opened, not whatever the name points to by now.
    if (fs.fstat(fd, &st) != 0) {
        refusal = errno;
    } else if (!S_ISREG(st.st_mode)) {
        refusal = kNotRegularFile;
    } else if (requireWritable && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        refusal = EACCES;
    }
    if (refusal != 0) {
        error = IoError{IoOperation::Open, path, refusal};
        fs.close(fd);
        return -1;
    }
    // Blocking or not makes no difference to a regular file; reads and
    // writes of ours expect the ordinary kind.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) {
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    // Clears any error left in the caller's status from earlier calls.
    error.reset();
    return fd;
}

IoStatus lockExclusive(int fd, const std::string& path)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file, however far it grows
    // F_OFD_SETLK does not wait, so a conflicting lock fails at once. The lock belongs to the open
    // file description, so it conflicts even with another descriptor of the same file opened
    // separately within this process.
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        return IoError{IoOperation::Lock, path, errno};
    }
    return std::nullopt;
}

bool canOpenForWriting(FileSystem& fs, const std::string& path)
{
    IoStatus error;
    const int fd = openRegularFile(fs, path, O_WRONLY, true, error);
    if (fd < 0) {
        return false;
    }
    const bool free = !lockExclusive(fd, path);
    // Closing the only descriptor on this description also drops the test lock.
    fs.close(fd);
    return free;
}

IoStatus fileSize(FileSystem& fs, int fd, const std::string& path, std::int64_t& bytes)
{
    struct stat st {};
    if (fs.fstat(fd, &st) != 0) {
        return IoError{IoOperation::Size, path, errno};
    }
    bytes = st.st_size;
    return std::nullopt;
}

IoStatus closeFile(FileSystem& fs, int& fd, const std::string& path)
{
    if (fd < 0) {
        return std::nullopt;
    }
    const int closing = fd;
    fd = -1;
    // fd is already -1, and an EINTR from close is taken as success: on Linux the descriptor is
    // released anyway, and retrying could close a descriptor number that has since been reused.
    if (fs.close(closing) != 0 && errno != EINTR) {
        return IoError{IoOperation::Close, path, errno};
    }
    return std::nullopt;
}

IoStatus readFully(FileSystem& fs, int fd, const std::string& path, unsigned char* buffer, std::size_t length,
                   off_t offset, std::size_t& got)
{
    got = 0;
    while (got < length) {
        const ssize_t n = fs.pread(fd, buffer + got, length - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Read, path, errno};
        }
        // End of file ends the loop with success and got below length; the caller must compare got
        // itself.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

IoStatus writeFully(FileSystem& fs, int fd, const std::string& path, const unsigned char* data,
                    std::size_t length, off_t offset, std::size_t& written)
{
    written = 0;
    while (written < length) {
        const ssize_t n =
            fs.pwrite(fd, data + written, length - written, offset + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoError{IoOperation::Write, path, errno};
        }
        // A pwrite that writes nothing for a non-zero length would make the loop spin forever, so
        // it is reported as ENOSPC.
        if (n == 0) {
            return IoError{IoOperation::Write, path, ENOSPC};
        }
        written += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

IoStatus syncParentDirectory(FileSystem& fs, const std::string& path)
{
    const auto slash = path.rfind('/');
    // "a/b.dat" gives "a", "/b.dat" gives "/", and "b.dat" gives ".".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // The Descriptor closes the folder on every early return.
    Descriptor folder(fs, fs.open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) {
        return IoError{IoOperation::Sync, path, errno};
    }
    // Some file systems answer EINVAL to an fsync of a directory; that is taken as success.
    if (fs.fsync(folder.get()) != 0 && errno != EINVAL) {
        return IoError{IoOperation::Sync, path, errno};
    }
    return folder.close(path);
}

} // namespace book::posix
