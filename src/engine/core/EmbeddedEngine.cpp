#include "engine/core/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <signal.h>

namespace EmbeddedEngine {

namespace {

// A process that has ended: kill() with no signal finds no such process. A process of another
// user (EPERM) is alive.
bool processEnded(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

QString lockFoldersRoot()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("velmo-firebird"));
}

bool useOwnLockFolder(QString *error)
{
    const QDir root(lockFoldersRoot());
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && pid != own && processEnded(pid))
            QDir(root.filePath(name)).removeRecursively();
    }
    const QString folder = root.filePath(QString::number(own));
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (error)
            *error = QStringLiteral("不能创建文件夹：") + folder;
        return false;
    }
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return true;
}

} // namespace EmbeddedEngine
