#pragma once

#include "book/FileSystem.h"
#include "settings/RegistryFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The settings file on the disk: read whole, changed under a lock, replaced
// atomically. Used by the registry accessor only.
namespace settings::regstore {

// The most a settings file may hold; a larger one is refused unread.
inline constexpr std::int64_t kLargestFile = 32 * 1024 * 1024;

// How long a change waits for another program to let go of the file's lock.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// What went wrong with the file.
enum class Fault {
    Read,       // the system refused to read it (`code`)
    NotRegular, // a FIFO, a device, a folder: never read
    TooLarge,   // larger than kLargestFile
    NotRegedit, // not a REGEDIT4 file (`line`, `detail`)
    Folder,     // its folder cannot be made (`code`)
    LockFile,   // the lock file cannot be made or locked (`code`)
    InUse,      // another program held the lock for all of kLockWait
    Write,      // writing the new file failed (`code`)
    Sync,       // forcing it to the disk failed (`code`)
    Replace,    // putting it in place failed (`code`)
    OtherOwner, // the file (or a link's target, `other`) belongs to another user
};

// Why the file could not be read or written: what, which file, and the
// system's error number where the system refused. `text` says it in an
// English sentence that names the file and gives the system's own words.
struct StoreError {
    Fault fault = Fault::Read;
    std::string path;
    int code = 0;
    int line = 0;
    std::string detail; // what is wrong in a file that is not REGEDIT4; the size of one too large
    std::string other;  // the target of a link
    std::string text;
};

// One settings file, as one accessor sees it during a session. Reading
// needs no lock (every change replaces the file whole): the parsed file is
// kept and parsed again only when the file has changed since (another
// inode, size or time stamp). A change takes the lock, a file of its own
// beside the path given (NAME.lock), waiting at most the lock wait for
// another program to let go of it.
class SettingsFile {
public:
    // Every call on the file goes through `fs`.
    explicit SettingsFile(std::string path, book::FileSystem& fs = book::FileSystem::real());

    const std::string& path() const { return m_path; }

    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    std::chrono::milliseconds lockWait() const { return m_lockWait; }

    // The file's contents; a missing file is an empty store. Throws
    // StoreError when the file cannot be read, is not a regular file, is
    // too large or is not a REGEDIT4 file. The reference holds until the
    // next call.
    const regedit4::Document& read();

    // Re-reads the file under the lock, lets `change` edit it, and when
    // `change` answers true writes it back with book::SafeFileWriter: a
    // temporary file in the same folder, flushed to the disk, renamed over
    // the old one, then the folder flushed. Through a symbolic link the link's target is replaced, and
    // only when it belongs to the user running the program; no file of
    // another user is ever replaced. The new file keeps the old one's group
    // and mode.
    // A file that cannot be read or parsed is left exactly as it is. Throws
    // StoreError.
    void update(const std::function<bool(regedit4::Document&)>& change);

private:
    // What tells one state of the file from another without reading it.
    struct Stamp {
        dev_t device;
        ino_t inode;
        off_t size;
        std::int64_t modified; // nanoseconds
        std::int64_t changed;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp stampOf(const struct stat& status);
    regedit4::Document load(std::optional<Stamp>& stamp) const;

    std::string m_path;
    book::FileSystem& m_fs;
    std::chrono::milliseconds m_lockWait = kLockWait;
    std::optional<Stamp> m_stamp; // of the file m_document was read from
    regedit4::Document m_document;
};

} // namespace settings::regstore
