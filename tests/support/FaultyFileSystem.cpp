/*
 * Routes each file-system call through `hit` first. `hit` counts every call by kind and, while a
 * fault is armed and covers that kind, counts the call toward the fault and decides whether it
 * fails, either by setting errno or by throwing bad_alloc. `inject` arms a fault and restarts its
 * count, and `failFromNow` builds a persistent single-kind fault from it. `shapes` and `Shape::at`
 * supply the faults that the fault loops step through.
 */
#include "FaultyFileSystem.h"

#include <new>

void FaultyFileSystem::inject(const Fault& fault)
{
    m_fault = fault;
    m_armed = true;
    m_counted = 0;
}

void FaultyFileSystem::failFromNow(Call call, int error)
{
    if (error == 0) {
        heal();
        return;
    }
    Fault fault;
    fault.persistent = true;
    fault.error = error;
    fault.calls = {call};
    inject(fault);
}

int FaultyFileSystem::calls(Call call) const
{
    return m_calls[static_cast<int>(call)];
}

bool FaultyFileSystem::hit(Call call)
{
    // The per-kind tally grows whether or not a fault is armed.
    ++m_calls[static_cast<int>(call)];
    if (!m_armed || m_fault.calls.count(call) == 0) {
        return false;
    }
    ++m_counted;
    // Example: with at=3 and times=2, counted calls 3 and 4 fail and 5 succeeds; if persistent, 3
    // and every call after it fail.
    const bool fails =
        m_counted >= m_fault.at && (m_fault.persistent || m_counted < m_fault.at + m_fault.times);
    if (!fails) {
        return false;
    }
    // `inject` never resets this, so failures add up across faults.
    ++m_failures;
    if (m_fault.kind == Kind::OutOfMemory) {
        throw std::bad_alloc();
    }
    errno = m_fault.error;
    return true;
}

int FaultyFileSystem::open(const std::string& path, int flags, mode_t mode)
{
    return hit(Call::Open) ? -1 : FileSystem::open(path, flags, mode);
}

int FaultyFileSystem::close(int fd)
{
    if (hit(Call::Close)) {
        // The descriptor is still closed, so a failed close leaks nothing.
        FileSystem::close(fd); // the descriptor is gone all the same
        return -1;
    }
    return FileSystem::close(fd);
}

ssize_t FaultyFileSystem::pread(int fd, void* buffer, std::size_t length, off_t offset)
{
    return hit(Call::Read) ? -1 : FileSystem::pread(fd, buffer, length, offset);
}

ssize_t FaultyFileSystem::pwrite(int fd, const void* data, std::size_t length, off_t offset)
{
    if (!hit(Call::Write)) {
        return FileSystem::pwrite(fd, data, length, offset);
    }
    // Only the call at exactly `at` writes half: 10 bytes ask for 5. A one-byte write cannot be
    // halved and fails outright.
    if (m_fault.kind == Kind::ShortWrite && m_counted == m_fault.at && length > 1) {
        return FileSystem::pwrite(fd, data, length / 2, offset);
    }
    return -1;
}

int FaultyFileSystem::fdatasync(int fd)
{
    // fdatasync and fsync both count as Sync calls.
    return hit(Call::Sync) ? -1 : FileSystem::fdatasync(fd);
}

int FaultyFileSystem::fsync(int fd)
{
    return hit(Call::Sync) ? -1 : FileSystem::fsync(fd);
}

int FaultyFileSystem::ftruncate(int fd, off_t length)
{
    return hit(Call::Truncate) ? -1 : FileSystem::ftruncate(fd, length);
}

int FaultyFileSystem::fstat(int fd, struct stat* status)
{
    return hit(Call::Stat) ? -1 : FileSystem::fstat(fd, status);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to, unsigned flags)
{
    return hit(Call::Rename) ? -1 : FileSystem::rename(from, to, flags);
}

int FaultyFileSystem::link(const std::string& from, const std::string& to)
{
    return hit(Call::Link) ? -1 : FileSystem::link(from, to);
}

int FaultyFileSystem::unlink(const std::string& path)
{
    return hit(Call::Unlink) ? -1 : FileSystem::unlink(path);
}

FaultyFileSystem::Fault FaultyFileSystem::Shape::at(int call, bool persistent) const
{
    Fault fault;
    fault.at = call;
    fault.kind = kind;
    fault.error = error;
    fault.persistent = persistent;
    // An empty set keeps Fault's default, which covers every kind of call.
    if (!calls.empty()) {
        fault.calls = calls;
    }
    return fault;
}

const std::vector<FaultyFileSystem::Shape>& FaultyFileSystem::shapes()
{
    // Only the failed-sync shape limits its fault to Sync calls.
    static const std::vector<Shape> all = {
        {"disk full", Kind::Error, ENOSPC, {}},          {"I/O error", Kind::Error, EIO, {}},
        {"file too large", Kind::Error, EFBIG, {}},      {"short write", Kind::ShortWrite, EIO, {}},
        {"failed sync", Kind::Error, EIO, {Call::Sync}},
    };
    return all;
}
