#pragma once

#include "book/FileSystem.h"

#include <cerrno>
#include <initializer_list>
#include <set>
#include <vector>

// A file system whose calls fail on demand, the way a full disk, a failing
// device or an exhausted memory makes them fail. Calls are counted from 1 in
// the order they are made; a fault hits one counted call, or that call and
// every counted call after it.
class FaultyFileSystem : public book::FileSystem {
public:
    enum class Call { Open, Close, Read, Write, Sync, Truncate, Stat, Rename, Link, Unlink, Count };
    enum class Kind {
        Error,      // the call fails with `error`
        ShortWrite, // the first call hit, a write, puts half of its bytes and reports that;
                    // the calls hit after it fail with `error`
        OutOfMemory // the call throws std::bad_alloc
    };
    struct Fault {
        int at = 1;              // the counted call that fails
        int times = 1;           // how many counted calls from there on fail
        bool persistent = false; // every counted call after it fails too
        Kind kind = Kind::Error;
        int error = EIO;
        std::set<Call> calls{Call::Open,     Call::Close, Call::Read,   Call::Write, Call::Sync,
                             Call::Truncate, Call::Stat,  Call::Rename, Call::Link,  Call::Unlink};
    };

    // A way the calls fail, as the fault loops try them one after the other.
    struct Shape {
        const char* name;
        Kind kind;
        int error;
        std::set<Call> calls; // empty: every kind of call
        // The fault of this shape at counted call `at`, once or from then on.
        Fault at(int call, bool persistent) const;
    };
    // A full disk, an I/O error, a file grown too large, a short write and a failed sync.
    static const std::vector<Shape>& shapes();

    // Counting starts again from 0 with each fault.
    void inject(const Fault& fault);
    void heal() { m_armed = false; }

    // Every write, or every sync, fails from now on with `error` (0 heals).
    void failWrites(int error) { failFromNow(Call::Write, error); }
    void failSyncs(int error) { failFromNow(Call::Sync, error); }

    int counted() const { return m_counted; } // calls counted since the fault was injected
    int failures() const { return m_failures; }
    int calls(Call call) const;

    int open(const std::string& path, int flags, mode_t mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t length, off_t offset) override;
    ssize_t pwrite(int fd, const void* data, std::size_t length, off_t offset) override;
    int fdatasync(int fd) override;
    int fsync(int fd) override;
    int ftruncate(int fd, off_t length) override;
    int fstat(int fd, struct stat* status) override;
    int rename(const std::string& from, const std::string& to, unsigned flags) override;
    int link(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;

private:
    void failFromNow(Call call, int error);
    // True when this call is to fail (errno set, or bad_alloc thrown).
    bool hit(Call call);

    Fault m_fault;
    bool m_armed = false;
    int m_counted = 0;
    int m_failures = 0;
    int m_calls[static_cast<int>(Call::Count)] = {};
};
