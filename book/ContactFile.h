#pragma once

#include "book/ContactRecord.h"
#include "book/IoError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace book {

// The open contact file: fixed 764-byte records, held open and locked for the
// whole run. Every record write is one positioned write of the whole record,
// forced to the disk before it is reported done.
class ContactFile {
public:
    enum class Availability {
        Opened,      // open for reading and writing, and locked
        Missing,     // no file of that name
        Unavailable, // it exists but cannot be ours: read-only, no permission, or locked
    };
    struct OpenResult {
        Availability availability;
        IoStatus error; // why, when Unavailable
    };

    ContactFile() = default;
    virtual ~ContactFile();
    ContactFile(const ContactFile&) = delete;
    ContactFile& operator=(const ContactFile&) = delete;

    // Opens an existing file for reading and writing and locks it.
    OpenResult openExisting(const std::string& path);
    // Creates a new, empty file and locks it; never touches an existing one.
    IoStatus create(const std::string& path);

    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

    IoStatus size(std::int64_t& bytes) const;
    // Reads up to `length` bytes at `offset`; `got` is less only at the end of the file.
    IoStatus read(std::int64_t offset, unsigned char* buffer, std::size_t length,
                  std::size_t& got) const;
    IoStatus writeRecord(std::int32_t recNo, const RecordBytes& record);
    IoStatus close();

protected:
    // The two calls a record write makes; tests override them to make writes fail.
    virtual ssize_t writeAt(int fd, const void* data, std::size_t length, off_t offset);
    virtual int syncData(int fd);

private:
    IoStatus notOpen(IoOperation operation) const;

    int m_fd = -1;
    std::string m_path;
};

} // namespace book
