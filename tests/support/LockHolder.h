#pragma once

#include <string>

// Holds a file open and locked, as another running program does, until this
// object goes. The lock belongs to an open file description of its own, so
// it stands against every other opening of the file, in this process too;
// no second process is needed.
class LockHolder {
public:
    // How the lock is taken.
    enum class Kind {
        Record, // a record lock on an existing file, as the address book locks its contact file
        Flock,  // flock on a file made when missing, as the settings store locks NAME.lock
    };

    explicit LockHolder(const std::string& path, Kind kind = Kind::Record);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_fd >= 0; }
    // Lets go of the lock now.
    void release();

private:
    int m_fd = -1;
};
