#include "LockHolder.h"

#include "book/ContactFile.h"

#include <sys/wait.h>
#include <unistd.h>

LockHolder::LockHolder(const std::string& path)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) {
        return;
    }
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        book::ContactFile file;
        const char status = file.openExisting(path).availability == book::ContactFile::Availability::Opened ? 'y' : 'n';
        (void)!::write(ready[1], &status, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1); // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char status = 'n';
    if (::read(ready[0], &status, 1) == 1) {
        m_holding = status == 'y';
    }
    ::close(ready[0]);
}

LockHolder::~LockHolder()
{
    if (m_release >= 0) {
        ::close(m_release);
    }
    if (m_child > 0) {
        int status;
        ::waitpid(m_child, &status, 0);
    }
}
