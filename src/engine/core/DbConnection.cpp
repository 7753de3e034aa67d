#include "engine/core/DbConnection.h"

#include "engine/core/SqlError.h"

#include <QSqlError>

namespace DbConnection {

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
    if (!db.open()) {
        const QString message = SqlError::describe(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw SqlError(message);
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
