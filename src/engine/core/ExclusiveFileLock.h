#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a file, tried once, never waited for. The embedded
// Firebird engine holds such a lock on every database file it has open, so taking one proves that
// the engine has released the file, and while it is held the engine cannot open the file again
// (an attempt fails with an error instead of reading a file that is being copied or replaced).
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const QString &path);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock &) = delete;
    ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    void unlock();

private:
    int m_fd = -1;
};
