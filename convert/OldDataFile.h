#pragma once

#include "book/FileSystem.h"
#include "book/IoError.h"
#include "book/OldRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace convert {

using OldRecordBytes = std::array<unsigned char, book::kOldRecordSize>;

// The old data file ZVM97.DAT, opened for reading only and read in whole
// 490-byte records. Nothing is ever written to it.
class OldDataFile {
public:
    explicit OldDataFile(book::FileSystem& fs = book::FileSystem::real()) : m_fs(fs) {}
    ~OldDataFile();
    OldDataFile(const OldDataFile&) = delete;
    OldDataFile& operator=(const OldDataFile&) = delete;

    book::IoStatus open(const std::string& path);
    bool isOpen() const { return m_fd >= 0; }

    book::IoStatus size(std::int64_t& bytes) const;
    // Reads old record `recNo`. `whole` is false when the file ends inside it.
    book::IoStatus readRecord(std::int64_t recNo, OldRecordBytes& record, bool& whole);
    book::IoStatus close();
    book::FileSystem& fileSystem() const { return m_fs; }

private:
    book::FileSystem& m_fs;
    int m_fd = -1;
    std::string m_path;
};

} // namespace convert
