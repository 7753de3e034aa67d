/*
 * Opens the file read-only and tries a non-blocking exclusive flock once. m_fd holds the
 * descriptor only while the lock is held; unlock() or the destructor releases and closes it.
 */
#include "engine/core/ExclusiveFileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ExclusiveFileLock::ExclusiveFileLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    unlock();
}

void ExclusiveFileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
