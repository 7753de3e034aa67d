#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <memory>
#include <vector>

// Writes a file whole or not at all. The bytes go to a new file beside the target; every write is
// checked, and the final flush and the sync to disk are checked before that file is renamed over
// the target. A file being replaced keeps its old bytes when the new ones could not all be written.
// (QSaveFile alone is not enough: Qt 6.4's commit() reports success when only its own last flush
// fails, and the cut file then replaces the old one.)
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString &path);
    ~WholeFileWriter(); // not committed: the new file is removed, the target left as it was
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Creates the new file beside the target. False when it cannot be made.
    bool open();
    // For writers that stream into a device. A write that fails there fails the commit, also one
    // that the disk took only part of while the writer ignored the count.
    QIODevice &device();
    // The permissions the file has once committed (by default those of the file it replaces).
    bool setPermissions(QFileDevice::Permissions permissions);
    // Appends the bytes; false (and the commit fails) when they could not all be written.
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // Flushes, syncs and renames the new file over the target. False when anything failed, the
    // target then keeping its old bytes.
    bool commit();
    // Gives up the new file; the target stays as it was.
    void cancel();

    // Why the last step failed, in the system's words with the file's name.
    QString errorText() const;

private:
    class CheckedDevice;

    void fail(const QString &what, const QString &why);
    // Closes the device handed out and the new file, removing the new file.
    void discard();

    QSaveFile m_file;
    std::unique_ptr<CheckedDevice> m_device;
    bool m_failed = false;
    QString m_error;
};

// The bytes written to path whole or not at all; error (when given) says why it failed.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Several files written whole together, or none of them: each new file is written, flushed and
// synced beside its target before any target is replaced, and only when every one is whole are
// they put in place. Until then each file being replaced keeps a second name (a hard link, or a
// copy where the file system has none), so a rename that fails part-way puts back every file
// already replaced. A failure leaves every target as it was and nothing new beside them.
class WholeFileSet {
public:
    WholeFileSet() = default;
    ~WholeFileSet(); // not committed: the new files are removed, the targets left as they were
    WholeFileSet(const WholeFileSet &) = delete;
    WholeFileSet &operator=(const WholeFileSet &) = delete;

    // Writes the bytes to a new file beside the target and closes it once synced, so a set of
    // many files holds none open. False when they could not all be written: the set is then
    // given up and the commit fails.
    bool add(const QString &path, const QByteArray &bytes);
    // Puts every new file in place over its target; false when that failed, every target then
    // as it was.
    bool commit();

    // Why the set failed, in the system's words with the target's name.
    QString errorText() const { return m_error; }

private:
    struct File {
        QString target;
        QString written; // the new file beside the target
        QString kept;    // the replaced file's second name; empty when there was none
        bool placed = false;
    };

    void fail(const QString &what, const QString &target, const QString &why);
    // Puts back every file replaced and removes every new file and second name.
    void undo();

    std::vector<File> m_files;
    bool m_failed = false;
    QString m_error;
};
