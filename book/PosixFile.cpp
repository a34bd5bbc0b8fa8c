#include "book/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace book::posix {

int openExistingForWriting(const std::string& path, int flags, IoStatus& error)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = IoError{IoOperation::Open, path, errno};
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = IoError{IoOperation::Open, path, errno};
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = IoError{IoOperation::Open, path, EACCES};
        ::close(fd);
        return -1;
    }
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
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        return IoError{IoOperation::Lock, path, errno};
    }
    return std::nullopt;
}

bool canOpenForWriting(const std::string& path)
{
    IoStatus error;
    const int fd = openExistingForWriting(path, O_WRONLY, error);
    if (fd < 0) {
        return false;
    }
    const bool free = !lockExclusive(fd, path);
    ::close(fd);
    return free;
}

IoStatus fileSize(int fd, const std::string& path, std::int64_t& bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return IoError{IoOperation::Size, path, errno};
    }
    bytes = st.st_size;
    return std::nullopt;
}

IoStatus closeFile(int& fd, const std::string& path)
{
    if (fd < 0) {
        return std::nullopt;
    }
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0 && errno != EINTR) {
        return IoError{IoOperation::Close, path, errno};
    }
    return std::nullopt;
}

void syncParentDirectory(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace book::posix
