#pragma once

#include "book/ContactRecord.h"
#include "book/FileSystem.h"
#include "book/IoError.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace book {

// What a record write left in the file.
struct WriteResult {
    enum class State {
        Written,    // the record is in the file, and on the disk when a sync was asked for
        NotWritten, // the file holds what it held before; `error` tells why
        Unsafe,     // the record is in the file, but the disk reported an error forcing it there
        Damaged,    // the write stopped part way and the old contents could not be put back
    };
    State state = State::Written;
    IoStatus error;

    bool written() const { return state == State::Written; }
    // The file holds the new record, as the next start will read it.
    bool inFile() const { return state == State::Written || state == State::Unsafe; }
};

enum class Sync {
    Now,   // the record is forced to the disk before the write returns
    Later, // a later sync() forces it, with every other record written meanwhile
};

// The open contact file: fixed 764-byte records, held open and locked for the
// whole run. Every record write is one positioned write of the whole record.
// A write that fails leaves the file as it was: an append is cut back, a
// rewrite that stopped part way is undone. A sync that fails is tried once
// more with the record written again, since the failure may have dropped it.
class ContactFile {
public:
    enum class Availability {
        Opened,      // open for reading and writing, and locked
        Missing,     // no file of that name
        Unavailable, // it exists but cannot be ours: read-only, no permission, locked, not a regular file
    };
    struct OpenResult {
        Availability availability;
        IoStatus error; // why, when Unavailable
    };

    explicit ContactFile(FileSystem& fs = FileSystem::real()) : m_fs(fs) {}
    ~ContactFile();
    ContactFile(const ContactFile&) = delete;
    ContactFile& operator=(const ContactFile&) = delete;

    // Opens an existing file for reading and writing and locks it.
    OpenResult openExisting(const std::string& path);
    // Creates a new, empty file and locks it; never touches an existing one.
    IoStatus create(const std::string& path);

    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    FileSystem& fileSystem() const { return m_fs; }

    IoStatus size(std::int64_t& bytes) const;
    // Reads up to `length` bytes at `offset`; `got` is less only at the end of the file.
    IoStatus read(std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) const;
    WriteResult writeRecord(std::int32_t recNo, const RecordBytes& record, Sync sync = Sync::Now);
    // Forces every record written so far to the disk.
    IoStatus sync();
    IoStatus close();

private:
    IoStatus notOpen(IoOperation operation) const;
    WriteResult undo(std::int64_t offset, std::size_t written, bool extended, const RecordBytes* before,
                     IoError error);

    FileSystem& m_fs;
    int m_fd = -1;
    std::string m_path;
    std::int64_t m_bytes = 0; // the file's length, as far as our writes know it
};

} // namespace book
