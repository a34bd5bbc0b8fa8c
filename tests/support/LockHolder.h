#pragma once

#include <string>
#include <sys/types.h>

// Another process that holds a contact file open and locked, as a running
// address book does, until this object goes.
class LockHolder {
public:
    explicit LockHolder(const std::string& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_holding; }

private:
    pid_t m_child = -1;
    int m_release = -1; // closing it lets the child end
    bool m_holding = false;
};
