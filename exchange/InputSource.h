#pragma once

#include "book/FileSystem.h"
#include "book/IoError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace exchange {

// Where the bytes of a file to import come from, a block at a time.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Reads up to `capacity` bytes into `buffer`; `got` is 0 only at the end.
    virtual book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) = 0;
    // Whether the source had grown when its end was read: what was added
    // while it was read is not part of it.
    virtual bool grew() const { return false; }
};

// Bytes already in memory; they must outlive the source.
class MemoryInput : public InputSource {
public:
    explicit MemoryInput(std::string_view bytes) : m_bytes(bytes) {}
    book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// A regular file, read from its start to the length it had when opened, so
// that a file another program keeps writing to is read to an end. A FIFO, a
// device or a directory is refused when opened, before anything waits on it.
class FileInput : public InputSource {
public:
    explicit FileInput(book::FileSystem& fs = book::FileSystem::real()) : m_fs(fs) {}
    ~FileInput() override;
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    book::IoStatus open(const std::string& path);
    // Its size when opened, for showing progress.
    std::int64_t size() const { return m_size; }
    book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
    bool grew() const override { return m_grew; }
    void close();

private:
    book::FileSystem& m_fs;
    int m_fd = -1;
    std::string m_path;
    std::int64_t m_size = 0;
    std::int64_t m_offset = 0;
    bool m_grew = false;
};

} // namespace exchange
