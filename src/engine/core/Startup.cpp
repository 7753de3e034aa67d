/*
 * Sets up what holds for the whole process from start: a per-user lock file that keeps a second
 * instance out, Qt's own texts in Chinese, the captured locale and its decimal separator, a
 * minimum screen size and the program folder. The separator is file-local state that
 * captureLocale() writes and decimalSeparator() reads; until captureLocale() runs it is '.'.
 */
#include "engine/core/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

SingleInstanceGuard::SingleInstanceGuard(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // RuntimeLocation can come back empty, and the temporary folder then holds the lock.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstanceGuard::tryAcquire()
{
    // Each attempt makes a new lock object, and a failed one drops it again, so release() only
    // ever unlocks a lock this process took.
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock left by a crashed instance is taken over (QLockFile checks the owner process).
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void SingleInstanceGuard::release()
{
    m_lock.reset();
}

namespace Startup {

namespace {
QChar g_decimalSeparator = QLatin1Char('.');
}

bool installTranslations(QCoreApplication &app)
{
    static QTranslator qtTexts;
    // The translator is static: a second call returns true without loading or installing again.
    if (!qtTexts.isEmpty())
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    return app.installTranslator(&qtTexts);
}

void captureLocale()
{
    const QLocale locale = QLocale::system();
    QLocale::setDefault(locale);
    const QString point = locale.decimalPoint();
    g_decimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QChar decimalSeparator()
{
    return g_decimalSeparator;
}

bool screenTooSmall(const QSize &screen)
{
    return screen.width() < 1024 || screen.height() < 768;
}

QString appPath()
{
    QString path = QCoreApplication::applicationDirPath().trimmed();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace Startup
