#include "engine/core/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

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
    // The user's runtime folder, or one of the user's own in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("velmo-firebird"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("velmo-firebird-%1").arg(::getuid()));
}

bool useOwnLockFolder(QString *error)
{
    const QDir root(lockFoldersRoot());
    // A folder in a shared place that another user made (or a link to elsewhere) is not used.
    if (const QFileInfo info(root.path()); info.isSymLink() || (info.exists() && info.ownerId() != ::getuid())) {
        if (error)
            *error = QStringLiteral("文件夹不属于当前用户：") + root.path();
        return false;
    }
    const qint64 own = QCoreApplication::applicationPid();
    // A folder named by this process's id is an ended run's whose id came round again: no other
    // live process has the id, and this one has not attached yet.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && (pid == own || processEnded(pid)))
            QDir(root.filePath(name)).removeRecursively();
    }
    const QString folder = root.filePath(QString::number(own));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(root.path(), ownerOnly) ||
        !QFile::setPermissions(folder, ownerOnly)) {
        if (error)
            *error = QStringLiteral("不能创建文件夹：") + folder;
        return false;
    }
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return true;
}

} // namespace EmbeddedEngine
