#include "engine/core/TemporaryFileClaim.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file, from its first byte to whatever length it grows to.
bool lockWhole(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still leads to the file fd is open on.
bool namesFile(const QByteArray &name, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::lstat(name.constData(), &named) == 0 && ::fstat(fd, &open) == 0 && sameFile(named, open);
}

} // namespace

TemporaryFileClaim::~TemporaryFileClaim()
{
    release();
}

bool TemporaryFileClaim::claim(const QString &path, int openFile)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // A descriptor of the claim's own: the maker's may be closed long before the file is done with.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat claimed {};
    struct stat made {};
    if (::fstat(fd, &claimed) != 0 || ::fstat(openFile, &made) != 0 || !sameFile(claimed, made) ||
        !lockWhole(fd, F_WRLCK) || !namesFile(name, fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool TemporaryFileClaim::names(const QString &path) const
{
    return m_fd >= 0 && namesFile(QFile::encodeName(path), m_fd);
}

void TemporaryFileClaim::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // the lock belongs to this descriptor alone and ends with it
    m_fd = -1;
}

bool TemporaryFileClaim::removeUnclaimed(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Read access is enough to take a shared lock, which any claim refuses.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat file {};
    const bool removed = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && lockWhole(fd, F_RDLCK) &&
                         namesFile(name, fd) && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}
