#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

// A full disk, stood for by a limit on how large a file the process may make (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so that a write past it fails with EFBIG). A limit holds for every thread of a
// process, so it is only ever set in a child: the running test started again as its own process.
// (A device node such as /dev/full is no stand-in: run as root, a rename replaces the device.)
namespace ChildRun {

// Whether this process is a child started by runCurrentTest().
bool isChild();
// A value the parent gave the child; empty in the parent.
QString value(const QString &name);
// Runs the current test again in a child process, with the values; true when the child ran that
// one test and it passed. output, when given, is what the child printed.
bool runCurrentTest(const QMap<QString, QString> &values, QString *output = nullptr);

} // namespace ChildRun

namespace LimitedWrites {

// No file of the limited child grows past this.
constexpr qint64 kLimit = 4096;
// What QFileDevice buffers before it writes: fewer bytes reach the disk only at the final flush.
constexpr qint64 kDeviceBuffer = 16384;

enum class FailAt {
    Write, // more bytes than the device buffers: a write() fails
    Flush, // fewer than it buffers, more than kLimit: only the final flush fails
};

// While it lives, in a child of runCurrentTest(), no file grows past kLimit; in the parent it
// does nothing, so a writer runs there with room enough. A writer makes one just before it
// writes: what its test sets up beforehand (a database among it) is not limited.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    bool m_set = false;
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

struct Writer {
    std::string name;
    // The target's name; a writer that places its file itself may put it in a folder.
    QString file;
    // The target's bytes before the write (what a writer that edits a file reads); a few lines of
    // text when not given.
    std::function<QByteArray(FailAt)> before;
    // Writes the target with as many bytes as the way asks, a FullDisk around the write itself.
    // Returns the failure as the writer reported it (an error's text, the message shown), empty
    // when it reported success.
    std::function<QString(const QString &target, FailAt)> write;
};

// Each writer both ways: with room enough it succeeds and writes a file of the size the way asks;
// in a child on a full disk it reports a failure naming the file, and the file it was replacing
// keeps its old bytes with nothing left beside it. Called as a test's body: the test's child runs the same
// call, which there runs the one writer the parent named.
void expectEachFailsWhole(const std::vector<Writer> &writers);

} // namespace LimitedWrites
