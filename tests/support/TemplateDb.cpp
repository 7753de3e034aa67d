/*
 * Gives each test a private copy of the built template database at data/Test.FDB in a temporary
 * folder. SetUp opens the copy under a unique connection name through the program's connection
 * code, and TearDown closes it. execSql and scalar catch SqlError and report it as a non-fatal
 * test failure. attachedElsewhere checks the engine's file lock.
 */
#include "support/TemplateDb.h"

#include "engine/core/DbConnection.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString templateDbPath()
{
    return QStringLiteral(VELMO_TEMPLATE_DB);
}

QString registryDbPath()
{
    return QStringLiteral(VELMO_REGISTRY_DB);
}

void TemplateDbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
    m_dbFile = m_dir.filePath(QStringLiteral("data/Test.FDB"));
    ASSERT_TRUE(QFile::copy(templateDbPath(), m_dbFile)) << "missing " << templateDbPath().toStdString();
    // The copy is given owner read and write, whatever permissions the template had, so it can be
    // opened for writing.
    QFile::setPermissions(m_dbFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A fresh UUID keeps each test's connection name distinct.
    m_connectionName = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DbParams params;
    params.database = m_dbFile;
    try {
        DbConnection::open(m_connectionName, params);
    } catch (const SqlError &e) {
        FAIL() << "cannot open the template copy: " << e.what();
    }
}

void TemplateDbTest::TearDown()
{
    DbConnection::close(m_connectionName);
}

QSqlDatabase TemplateDbTest::db() const
{
    // false fetches the connection already opened in SetUp without opening it again.
    return QSqlDatabase::database(m_connectionName, false);
}

void TemplateDbTest::execSql(const QString &sql, const QVariantList &values)
{
    try {
        Sql::change(db(), sql, values);
    } catch (const SqlError &e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what();
    }
}

QVariant TemplateDbTest::scalar(const QString &sql, const QVariantList &values)
{
    try {
        SqlStatement query(db(), sql);
        if (query.exec(values).next())
            return query.value(0);
        ADD_FAILURE() << "no row: " << sql.toStdString();
    } catch (const SqlError &e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what();
    }
    // Returns a null QVariant when there is no row or an error, after the failure has been
    // recorded.
    return {};
}

bool attachedElsewhere(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // LOCK_NB makes flock fail at once, not wait, while a conflicting lock is held; closing the
    // descriptor drops any lock taken here. A file that cannot be opened counts as not attached.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}
