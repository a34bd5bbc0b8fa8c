#include "settings/RegistryStore.h"

#include "book/PosixFile.h"
#include "book/SafeFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace settings::regstore {

namespace {

std::string systemText(int code)
{
    if (code == book::kNotRegularFile) {
        return "it is not a regular file";
    }
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return strerror_r(code, buffer, sizeof buffer);
}

std::string englishText(const StoreError& e)
{
    switch (e.fault) {
    case Fault::Read:
    case Fault::NotRegular:
        return "Cannot read " + e.path + ": " + systemText(e.code);
    case Fault::TooLarge:
        return "Cannot read " + e.path + ": it is too large for a settings file (" + e.detail +
               " bytes; at most " + std::to_string(kLargestFile / (1024 * 1024)) + " MB).";
    case Fault::NotRegedit:
        return e.path + ", line " + std::to_string(e.line) +
               ": this is not a settings file in the REGEDIT4 format (" + e.detail + ").";
    case Fault::Folder:
        return "Cannot create the folder " + e.path + ": " + systemText(e.code);
    case Fault::LockFile:
        return "Cannot create the lock file " + e.path + ": " + systemText(e.code);
    case Fault::InUse:
        return "The settings file " + e.path +
               " is in use by another program; try again when it has finished.";
    case Fault::Write:
        return "Cannot write " + e.path + ": " + systemText(e.code);
    case Fault::Sync:
        return "Cannot save to the disk " + e.path + ": " + systemText(e.code);
    case Fault::Replace:
        return "Cannot replace " + e.path + ": " + systemText(e.code);
    case Fault::OtherOwner:
        return e.other.empty()
                   ? "Cannot write " + e.path + ": it belongs to another user, and is left as it is."
                   : "Cannot write " + e.path + ": it is a link to " + e.other +
                         ", which belongs to another user, and is left as it is.";
    }
    return e.path;
}

[[noreturn]] void fail(StoreError error)
{
    error.text = englishText(error);
    throw error;
}

StoreError storeError(Fault fault, const std::string& path, int code = 0)
{
    StoreError error;
    error.fault = fault;
    error.path = path;
    error.code = code;
    return error;
}

[[noreturn]] void fail(Fault fault, const std::string& path, int code)
{
    fail(storeError(fault, path, code));
}

std::string folderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Takes the lock file beside `path`, waiting at most `wait` for another
// program to release it; closing the descriptor releases it. The lock file
// is never followed through a link, and opened for reading only, so that one
// made by another user serves too.
book::posix::Descriptor lockBeside(book::FileSystem& fs, const std::string& path,
                                   std::chrono::milliseconds wait)
{
    const std::string lockPath = path + ".lock";
    book::posix::Descriptor lock(
        fs, fs.open(lockPath, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!lock.isOpen()) {
        fail(Fault::LockFile, lockPath, errno);
    }
    struct stat st {};
    if (fs.fstat(lock.get(), &st) != 0) {
        fail(Fault::LockFile, lockPath, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        fail(Fault::LockFile, lockPath, book::kNotRegularFile);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            fail(Fault::LockFile, lockPath, errno);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            fail(Fault::InUse, path, 0);
        }
        // Tried often: a program that saves several times in a row lets go
        // of the lock only for moments between its saves.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(2)));
    }
    return lock;
}

// Which file a write replaces: the path itself, or the target of a link
// (empty `linkTarget` when `path` is no link). A link to nothing is replaced
// itself, so that nothing outside the path's folder is made.
std::string replacedFile(const std::string& path, std::string& linkTarget)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        return path;
    }
    linkTarget = real.get();
    return linkTarget;
}

// What went wrong in the writer's words, as the settings file's fault.
Fault faultOf(const book::SaveResult& saved)
{
    if (saved.error->code == book::kNotRegularFile) {
        return Fault::NotRegular;
    }
    switch (saved.stage) {
    case book::SaveStage::Writing:
        return saved.error->operation == book::IoOperation::Sync ? Fault::Sync : Fault::Write;
    case book::SaveStage::Renaming:
        return Fault::Replace;
    case book::SaveStage::InPlace:
        return Fault::Sync;
    }
    return Fault::Write;
}

// Replaces the file `path` names with `bytes`, through the writer every
// replaced file goes through. Errors name `path`, the name the user knows.
void replaceWhole(book::FileSystem& fs, const std::string& path, const std::string& bytes)
{
    std::string linkTarget;
    const std::string target = replacedFile(path, linkTarget);
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode)) {
        if (!S_ISREG(old.st_mode)) {
            fail(Fault::NotRegular, path, book::kNotRegularFile);
        }
        // The new file would be the writer's: another user's file would
        // change hands, so it is left alone.
        if (old.st_uid != ::geteuid()) {
            StoreError error = storeError(Fault::OtherOwner, path);
            error.other = linkTarget;
            fail(std::move(error));
        }
        // A file nobody may write is kept as it is, also from root, who could.
        if ((old.st_mode & 0222) == 0) {
            fail(Fault::Write, path, EACCES);
        }
    }
    book::SafeFileWriter file(fs);
    book::SaveResult saved = file.open(target, book::ExistingFile::Replace);
    if (saved.done()) {
        file.write(bytes);
        saved = file.commit();
    }
    if (!saved.done()) {
        fail(faultOf(saved), path, saved.error->code);
    }
}

} // namespace

SettingsFile::SettingsFile(std::string path, book::FileSystem& fs) : m_path(std::move(path)), m_fs(fs) {}

SettingsFile::Stamp SettingsFile::stampOf(const struct stat& st)
{
    auto nanoseconds = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return Stamp{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

regedit4::Document SettingsFile::load(std::optional<Stamp>& stamp) const
{
    // Opened without waiting: a FIFO or a device is refused unread.
    book::IoStatus error;
    const int fd = book::posix::openRegularFile(m_fs, m_path, O_RDONLY, false, error);
    if (fd < 0) {
        // No file, or a file where a folder of its path should be: nothing
        // is stored yet (a change then reports the folder it cannot make).
        if (error->code == ENOENT || error->code == ENOTDIR) {
            return {};
        }
        fail(error->code == book::kNotRegularFile ? Fault::NotRegular : Fault::Read, m_path, error->code);
    }
    const book::posix::Descriptor file(m_fs, fd);
    struct stat st {};
    if (m_fs.fstat(fd, &st) != 0) {
        fail(Fault::Read, m_path, errno);
    }
    if (st.st_size > kLargestFile) {
        StoreError tooLarge = storeError(Fault::TooLarge, m_path);
        tooLarge.detail = std::to_string(st.st_size);
        fail(std::move(tooLarge));
    }
    // A file that grows while it is read is read to one byte past the limit.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (true) {
        std::size_t more = 0;
        error = book::posix::readFully(m_fs, fd, m_path, reinterpret_cast<unsigned char*>(bytes.data()) + got,
                                       bytes.size() - got, static_cast<off_t>(got), more);
        if (error) {
            fail(Fault::Read, m_path, error->code);
        }
        got += more;
        if (got < bytes.size()) {
            break;
        }
        if (static_cast<std::int64_t>(got) > kLargestFile) {
            StoreError tooLarge = storeError(Fault::TooLarge, m_path);
            tooLarge.detail = std::to_string(got); // at least; it grew while being read
            fail(std::move(tooLarge));
        }
        bytes.resize(std::min<std::size_t>(bytes.size() * 2, kLargestFile + 1));
    }
    bytes.resize(got);

    regedit4::ParseResult parsed = regedit4::parse(bytes);
    if (parsed.error) {
        StoreError notRegedit = storeError(Fault::NotRegedit, m_path);
        notRegedit.line = parsed.error->line;
        notRegedit.detail = parsed.error->reason;
        fail(std::move(notRegedit));
    }
    stamp = stampOf(st);
    return std::move(parsed.document);
}

const regedit4::Document& SettingsFile::read()
{
    struct stat st {};
    if (m_stamp && ::stat(m_path.c_str(), &st) == 0 && *m_stamp == stampOf(st)) {
        return m_document;
    }
    m_stamp.reset();
    m_document = {};
    std::optional<Stamp> stamp;
    m_document = load(stamp);
    m_stamp = stamp;
    return m_document;
}

void SettingsFile::update(const std::function<bool(regedit4::Document&)>& change)
{
    const std::string folder = folderOf(m_path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail(Fault::Folder, folder, error.value());
    }
    const book::posix::Descriptor lock = lockBeside(m_fs, m_path, m_lockWait);

    // Under the lock the file is always read afresh: a change never rests on
    // what an earlier read kept.
    m_stamp.reset();
    m_document = {};
    std::optional<Stamp> stamp;
    regedit4::Document document = load(stamp);
    if (!change(document)) {
        m_document = std::move(document);
        m_stamp = stamp;
        return;
    }
    replaceWhole(m_fs, m_path, regedit4::serialise(document));
    m_document = std::move(document);
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        m_stamp = stampOf(st);
    }
}

} // namespace settings::regstore
