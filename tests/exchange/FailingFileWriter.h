/*
 * Simulates disk faults under SafeFileWriter. writeSome passes on at most the remaining room and
 * then fails with ENOSPC; syncData fails with EIO when asked. Otherwise both hand over to the base
 * calls.
 */
#pragma once

#include "exchange/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>

// A file writer whose disk holds `room` bytes, then is full; or whose sync fails.
class FailingFileWriter : public exchange::SafeFileWriter {
public:
    explicit FailingFileWriter(std::size_t room, bool failSync = false) : m_room(room), m_failSync(failSync)
    {
    }

protected:
    ssize_t writeSome(int fd, const void* data, std::size_t length) override
    {
        if (m_room == 0) {
            errno = ENOSPC;
            return -1;
        }
        // A short write: with room 10 and 25 bytes asked, 10 bytes are written, and the next call
        // finds the disk full.
        const std::size_t n = std::min(length, m_room);
        m_room -= n;
        return SafeFileWriter::writeSome(fd, data, n);
    }
    int syncData(int fd) override
    {
        if (m_failSync) {
            errno = EIO;
            return -1;
        }
        return SafeFileWriter::syncData(fd);
    }

private:
    std::size_t m_room;
    bool m_failSync;
};
