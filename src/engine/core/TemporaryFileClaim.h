#pragma once

#include <QString>

// A claim on a temporary file for as long as the program that made it holds it: an exclusive lock
// of an open file description of the claim's own (an OFD lock). The embedded engine's flock on the
// file does not meet it, closing other descriptors of the file does not end it, and it ends with
// the process however that ends. So a sweep of what killed programs left can tell a file another
// running program still works on, whichever user runs it, from a leftover.
class TemporaryFileClaim {
public:
    TemporaryFileClaim() = default;
    ~TemporaryFileClaim();
    TemporaryFileClaim(const TemporaryFileClaim &) = delete;
    TemporaryFileClaim &operator=(const TemporaryFileClaim &) = delete;

    // Claims the file named path that openFile (a descriptor of the maker's) is open on. False
    // when it cannot be claimed, or when the name no longer leads to that file (a sweep removed it
    // before the claim was taken): the maker then makes another.
    bool claim(const QString &path, int openFile);
    bool isClaimed() const { return m_fd >= 0; }
    // Whether path still leads to the claimed file.
    bool names(const QString &path) const;
    void release();

    // Removes the file at path unless somebody claims it. Nothing is removed that cannot be opened
    // to find that out (another user's file), that is not a plain file, or whose name leads to
    // another file by the time it is removed. True when it was removed.
    static bool removeUnclaimed(const QString &path);

private:
    int m_fd = -1;
};
