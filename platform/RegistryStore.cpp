/*
 * Keeps the settings file on the disk with POSIX calls. load reads the whole file and parses it.
 * update takes an exclusive flock on a side file, re-reads the file and applies the caller's
 * change. Only when the change answers true does it write a new file beside the old one and rename
 * it over. The lock's Descriptor lives until update returns, so two updaters of the same file
 * cannot interleave their reads and writes. Every failure is thrown as StoreError naming the
 * operation, the path and the system's text for errno.
 */
#include "platform/RegistryStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::regstore {

namespace {

std::string systemText(int code)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return strerror_r(code, buffer, sizeof buffer);
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int code)
{
    // The message reads like "Cannot read a.reg: Permission denied".
    throw StoreError{what + " " + path + ": " + systemText(code)};
}

// Closes a descriptor when it goes; closing the lock file's descriptor
// releases the lock.
class Descriptor {
public:
    // The descriptor of a failed open, which is negative, may be held too; the destructor then
    // closes nothing.
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting what close answers; the descriptor is gone either way.
    int close()
    {
        const int result = ::close(m_fd);
        // Marked closed so that the destructor does not close the number a second time.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The file a write goes to: a symbolic link is followed, so that the link stays.
std::string writeTarget(const std::string& path)
{
    // A rename onto a symbolic link would replace the link with a plain file, so the link's final
    // target is written instead. If the check or the resolution fails, the path is used as given.
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return target.string();
        }
    }
    return path;
}

std::string folderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "registry.reg" has an empty parent, so "." is the folder that is created
    // and flushed.
    return folder.empty() ? std::string(".") : folder.string();
}

void writeAll(int fd, const std::string& bytes, const std::string& shownPath)
{
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop goes on from where it stopped, and retries
    // after a signal interrupts it.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot write", shownPath, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void replaceAtomically(const std::string& path, const std::string& bytes)
{
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    // A file nobody may write is kept as it is, also from root, who could.
    if (existed && (old.st_mode & 0222) == 0) {
        fail("Cannot write", path, EACCES);
    }

    // The process id plus a counter gives each temporary file its own name. O_EXCL refuses one
    // that exists, and after EEXIST a new name is tried, giving up after 102 names.
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        // With no old file, the new one gets 0666 less the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            fail("Cannot write", path, errno);
        }
    }
    Descriptor file(fd);
    // Any failure from here removes the temporary file, and the old file stays as it was, because
    // the rename is the last step.
    try {
        // Without this, the replacement would get the umask's permissions instead of the old
        // file's.
        if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
            fail("Cannot write", path, errno);
        }
        writeAll(fd, bytes, path);
        // Flushed before the rename, so that after a crash the name never points to data that was
        // still only in memory.
        if (::fsync(fd) != 0) {
            fail("Cannot save to the disk", path, errno);
        }
        // close is checked too, as it can report a write error.
        if (file.close() != 0) {
            fail("Cannot write", path, errno);
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            fail("Cannot replace", path, errno);
        }
    } catch (const StoreError&) {
        ::unlink(temporary.c_str());
        throw;
    }

    const std::string folder = folderOf(path);
    // Flushing the folder makes the rename itself last on the disk.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder (EINVAL); the rename stands there anyway.
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) {
        fail("Cannot save to the disk", path, errno);
    }
}

} // namespace

regedit4::Document load(const std::string& path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            // A missing file is an empty store; any other failure to open it raises.
            return {};
        }
        fail("Cannot read", path, errno);
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        // Reads in 64 KiB pieces until read answers 0 at the end of the file, retrying after a
        // signal interrupts it.
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot read", path, errno);
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    regedit4::ParseResult parsed = regedit4::parse(bytes);
    if (parsed.error) {
        throw StoreError{path + ", line " + std::to_string(parsed.error->line) +
                         ": this is not a settings file in the REGEDIT4 format (" + parsed.error->reason +
                         ")."};
    }
    return std::move(parsed.document);
}

void update(const std::string& path, const std::function<bool(regedit4::Document&)>& change)
{
    // The lock and the temporary file sit beside the link's target, so programs writing through
    // the link and directly share one lock.
    const std::string target = writeTarget(path);
    const std::string folder = folderOf(target);
    std::error_code error;
    // An existing folder is no error here.
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail("Cannot create the folder", folder, error.value());
    }

    const std::string lockPath = target + ".lock";
    // The lock file only carries the lock; it holds no data and is left in place afterwards.
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0) {
        fail("Cannot lock", target, errno);
    }
    // Blocks until any other holder releases the lock.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            fail("Cannot lock", target, errno);
        }
    }

    // Read only after the lock is taken, so the change sees whatever the previous holder wrote. A
    // read or parse error throws before change runs, so such a file is never rewritten.
    regedit4::Document document = load(target);
    if (change(document)) {
        replaceAtomically(target, regedit4::serialise(document));
    }
}

} // namespace platform::regstore
