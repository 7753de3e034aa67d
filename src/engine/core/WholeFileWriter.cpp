#include "engine/core/WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <unistd.h>

// What device() hands out: every write goes through write(), so a short count fails the commit
// even when the streaming writer does not look at it. A write past QFileDevice's buffer that
// the disk takes only in part returns the short count with no error set, and the flush at the
// commit then has nothing left to fail on.
class WholeFileWriter::CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(WholeFileWriter &owner) : m_owner(owner) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override { return m_owner.write(data, size) ? size : -1; }

private:
    WholeFileWriter &m_owner;
};

namespace {

// Why a write or flush failed. A write the disk took only in part sets no error of the system's:
// Qt then has no reason but "Unknown error".
QString reasonOf(const QFileDevice &file)
{
    static const QString unknown = QFile().errorString();
    const QString text = file.errorString();
    if (file.error() == QFileDevice::NoError || text.isEmpty() || text == unknown)
        return QStringLiteral("磁盘已满，或文件超过了允许的大小");
    return text;
}

// A name beside the target for a file of the set; the caller makes it without replacing one
// that exists.
QString besideName(const QString &target, const char *kind)
{
    return QStringLiteral("%1.%2.%3")
        .arg(target, QString::number(QRandomGenerator::global()->generate64(), 36), QLatin1String(kind));
}

} // namespace

WholeFileWriter::WholeFileWriter(const QString &path) : m_file(path), m_device(std::make_unique<CheckedDevice>(*this))
{
}

WholeFileWriter::~WholeFileWriter()
{
    discard();
}

void WholeFileWriter::fail(const QString &what, const QString &why)
{
    m_failed = true;
    m_error = QStringLiteral("%1：%2（%3）").arg(what, QDir::toNativeSeparators(m_file.fileName()), why);
}

void WholeFileWriter::discard()
{
    m_device->close();
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit(); // only closes and removes the new file: writing was cancelled
}

bool WholeFileWriter::open()
{
    discard();
    m_failed = false;
    m_error.clear();
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("不能创建文件"), m_file.errorString());
        return false;
    }
    m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

QIODevice &WholeFileWriter::device()
{
    return *m_device;
}

bool WholeFileWriter::setPermissions(QFileDevice::Permissions permissions)
{
    return m_file.isOpen() && m_file.setPermissions(permissions);
}

bool WholeFileWriter::write(const char *data, qint64 size)
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.write(data, size) == size)
        return true;
    fail(QStringLiteral("写入文件失败"), reasonOf(m_file));
    return false;
}

bool WholeFileWriter::write(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool WholeFileWriter::commit()
{
    if (!m_file.isOpen()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("不能创建文件：%1").arg(QDir::toNativeSeparators(m_file.fileName()));
        return false;
    }
    // The last buffered bytes and the disk's own write are checked here: QSaveFile's commit
    // would report success after a failed flush.
    if (!m_failed && !m_file.flush())
        fail(QStringLiteral("写入文件失败"), reasonOf(m_file));
    // A file system that cannot sync (EINVAL, ENOTSUP) has nothing more to write.
    if (!m_failed && ::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        fail(QStringLiteral("写入文件失败"), qt_error_string(errno));
    if (m_failed) {
        discard();
        return false;
    }
    m_device->close();
    if (m_file.commit())
        return true;
    fail(QStringLiteral("保存文件失败"), m_file.errorString());
    return false;
}

void WholeFileWriter::cancel()
{
    discard();
}

QString WholeFileWriter::errorText() const
{
    return m_error;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    WholeFileWriter file(path);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.errorText();
    return written;
}

WholeFileSet::~WholeFileSet()
{
    undo();
}

void WholeFileSet::fail(const QString &what, const QString &target, const QString &why)
{
    m_failed = true;
    m_error = QStringLiteral("%1：%2（%3）").arg(what, QDir::toNativeSeparators(target), why);
}

bool WholeFileSet::add(const QString &path, const QByteArray &bytes)
{
    if (m_failed)
        return false;
    File &file = m_files.emplace_back();
    file.target = path;
    file.written = besideName(path, "new");
    QFile out(file.written);
    // Made new (never someone else's file of the name), as any new file is: 0666 less the umask.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        file.written.clear();
        fail(QStringLiteral("不能创建文件"), path, out.errorString());
        undo();
        return false;
    }
    if (QFileInfo::exists(path))
        out.setPermissions(QFile::permissions(path));
    // A file system that cannot sync (EINVAL, ENOTSUP) has nothing more to write.
    if (out.write(bytes) != bytes.size() || !out.flush())
        fail(QStringLiteral("写入文件失败"), path, reasonOf(out));
    else if (::fsync(out.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        fail(QStringLiteral("写入文件失败"), path, qt_error_string(errno));
    out.close();
    if (m_failed)
        undo();
    return !m_failed;
}

bool WholeFileSet::commit()
{
    if (m_failed)
        return false;
    for (File &file : m_files) {
        if (!QFileInfo::exists(file.target))
            continue;
        const QString kept = besideName(file.target, "old");
        QFile old(file.target);
        if (::link(QFile::encodeName(file.target).constData(), QFile::encodeName(kept).constData()) != 0 &&
            !old.copy(kept)) {
            fail(QStringLiteral("不能保留原文件"), file.target, old.errorString());
            undo();
            return false;
        }
        file.kept = kept;
    }
    for (File &file : m_files) {
        if (::rename(QFile::encodeName(file.written).constData(), QFile::encodeName(file.target).constData()) != 0) {
            fail(QStringLiteral("保存文件失败"), file.target, qt_error_string(errno));
            undo();
            return false;
        }
        file.placed = true;
    }
    for (const File &file : m_files)
        if (!file.kept.isEmpty())
            QFile::remove(file.kept);
    m_files.clear();
    return true;
}

void WholeFileSet::undo()
{
    for (const File &file : m_files) {
        if (!file.placed) {
            // The target still is the old file (or none): only the set's own names go.
            if (!file.written.isEmpty())
                QFile::remove(file.written);
            if (!file.kept.isEmpty())
                QFile::remove(file.kept);
        } else if (file.kept.isEmpty()) {
            QFile::remove(file.target); // there was none before
        } else if (::rename(QFile::encodeName(file.kept).constData(), QFile::encodeName(file.target).constData()) !=
                   0) {
            m_error += QStringLiteral("；原文件现名为：%1").arg(QDir::toNativeSeparators(file.kept));
        }
    }
    m_files.clear();
}
