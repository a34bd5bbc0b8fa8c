#pragma once

#include <string>

// Holds a contact file open and locked, as a running address book does, until
// this object goes. The lock belongs to an open file description of its own,
// so it stands against every other opening of the file, in this process too;
// no second process is needed.
class LockHolder {
public:
    explicit LockHolder(const std::string& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
