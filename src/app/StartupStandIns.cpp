/*
 * Picks the account set that start-up opens and the operator it runs as. chooseLocalAccountSet
 * reads the registry database in the program's data folder and returns the first listed name whose
 * file exists there. When no listed file exists, it copies the template file to a default set,
 * registers it and returns that name. A registry failure comes back as an empty name with the
 * message in *error. loginAsAdmin fills the user fields of the global settings.
 */
#include "StartupStandIns.h"

#include "core/DbConnection.h"
#include "core/Settings.h"
#include "core/SqlError.h"
#include "core/UnitDm.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace StartupStandIns {

QString chooseLocalAccountSet(const QString &appPath, QString *error)
{
    const QString dataDir = appPath + QStringLiteral("data/");
    const QString registryName = QLatin1String(Tdm::kRegistryConnectionName);
    try {
        DbParams params;
        params.database = dataDir + QStringLiteral("MUTILDB.FDB");
        QSqlDatabase registry = DbConnection::open(registryName, params);
        QSqlQuery rows = DbConnection::prepare(registry, QStringLiteral("SELECT DBNAME FROM MUTILDBTABLE ORDER BY ID"));
        DbConnection::exec(rows);
        while (rows.next()) {
            const QString name = rows.value(0).toString().trimmed();
            // Rows come in ID order, so the earliest registered set that has a file on disk wins.
            // Each name is trimmed before it is used to build the path.
            if (QFileInfo::exists(dataDir + name + QStringLiteral(".FDB")))
                return name;
        }
        const QString name = QStringLiteral("默认账套");
        const QString file = dataDir + name + QStringLiteral(".FDB");
        // An existing default file is reused as it is; only a missing one is copied from the
        // template.
        if (!QFileInfo::exists(file) && !QFile::copy(dataDir + QStringLiteral("Template.FDB"), file))
            throw SqlError(QStringLiteral("无法创建账套文件 ") + file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSqlQuery insert = DbConnection::prepare(
            registry, QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBNOTE) VALUES (?, ?, ?)"));
        insert.addBindValue(name);
        insert.addBindValue(QDate::currentDate());
        insert.addBindValue(QString());
        DbConnection::exec(insert);
        return name;
    } catch (const SqlError &e) {
        *error = e.message();
        return QString();
    }
}

void loginAsAdmin()
{
    Settings &g = globals();
    g.sUserCode = QStringLiteral("admin");
    g.sUserName = QStringLiteral("admin");
    g.sUserPwd.clear();
}

} // namespace StartupStandIns
