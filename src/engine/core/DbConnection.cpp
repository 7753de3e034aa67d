#include "engine/core/DbConnection.h"

#include "engine/core/SqlError.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>

namespace DbConnection {

namespace {

// How long a local account set another process has is tried again before its refusal stands: that
// process may be one that is still closing it, as a program that was just ended or restarted may be.
constexpr int kReleasePatienceMs = 3000;
constexpr int kRetryMs = 100;

} // namespace

QSqlDatabase open(const QString &connectionName, const DbParams &params)
{
    close(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (!db.isValid())
        throw SqlError(QStringLiteral("数据库驱动 QIBASE 不可用"));
    db.setDatabaseName(params.database);
    if (!params.host.isEmpty()) {
        db.setHostName(params.host);
        if (params.port > 0)
            db.setPort(params.port);
    }
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=%1").arg(QLatin1String(kCharacterSet)));
    bool opened = db.open();
    if (!opened && params.host.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        while (!opened && SqlError::classify(db.lastError()) == SqlError::Kind::HeldElsewhere &&
               waited.elapsed() < kReleasePatienceMs) {
            QThread::msleep(kRetryMs);
            opened = db.open();
        }
    }
    if (!opened) {
        // Damage the engine finds while attaching is damage, as at the account set's first reads.
        const SqlError error(SqlError::describe(db.lastError()), SqlError::classifyAtOpen(db.lastError()));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw error;
    }
    return db;
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace DbConnection
