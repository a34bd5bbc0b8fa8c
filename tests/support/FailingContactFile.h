#pragma once

#include "book/ContactFile.h"

#include <cerrno>

// A contact file whose record writes fail on demand, the way a full disk or a
// failing device makes them fail.
class FailingContactFile : public book::ContactFile {
public:
    int failWritesWith = 0; // an errno; 0 lets writes through
    int failSyncWith = 0;
    int writesAttempted = 0;

protected:
    ssize_t writeAt(int fd, const void* data, std::size_t length, off_t offset) override
    {
        ++writesAttempted;
        if (failWritesWith != 0) {
            errno = failWritesWith;
            return -1;
        }
        return ContactFile::writeAt(fd, data, length, offset);
    }
    int syncData(int fd) override
    {
        if (failSyncWith != 0) {
            errno = failSyncWith;
            return -1;
        }
        return ContactFile::syncData(fd);
    }
};
