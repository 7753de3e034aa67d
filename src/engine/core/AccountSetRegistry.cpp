/*
 * Opens the register of account sets in one of three modes and answers questions about it: the
 * local register file in the data folder, a server's register in the folder its agent reports, or
 * a cloud register reached through a key. All calls share one named connection, and each connect
 * closes it first. The mode and the cloud key decide what list() returns. Names pass isSafeName
 * before they become file paths in the data folder. Files and register rows are kept in step:
 * create() removes its copy when the insert fails, and remove() keeps the row when the file cannot
 * be deleted.
 */
#include "engine/core/AccountSetRegistry.h"

#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/IniFile.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Put in front of the engine's message by open(), so the user sees which register could not be
// reached.
const QString kLocalFailure = QStringLiteral("连接到账套管理文件失败。");
const QString kServerFailure = QStringLiteral("连接到远程服务器失败。");

QString connectionName()
{
    return QLatin1String(Tdm::kRegistryConnectionName);
}

} // namespace

// Any SqlError from the attach is thrown again as a new SqlError, carrying only the prefixed
// message.
void AccountSetRegistry::open(const DbParams &params, const QString &failurePrefix)
{
    try {
        DbConnection::open(connectionName(), params);
    } catch (const SqlError &e) {
        throw SqlError(failurePrefix + e.message());
    }
}

void AccountSetRegistry::close()
{
    DbConnection::close(connectionName());
}

// The false argument means the connection is returned as it stands; it is never opened here.
QSqlDatabase AccountSetRegistry::database() const
{
    return QSqlDatabase::database(connectionName(), false);
}

// The mode is set before the connection is closed, so a failed open still leaves the object in
// local mode. The register is opened as SYSDBA with no password.
void AccountSetRegistry::ConnToLocalFireBird(const QString &appPath)
{
    m_mode = Mode::Local;
    m_appPath = appPath;
    m_serverDir.clear();
    m_cloudKey.clear();
    close();
    DbParams params;
    params.database = dataDir() + QLatin1String(kLocalRegistryFile);
    params.user = QStringLiteral("SYSDBA");
    open(params, kLocalFailure);
}

// m_serverDir is cleared before the agent is asked, so if that call throws it does not still name
// the previous server. The register's path is the agent's folder joined directly to
// kServerRegistryFile.
void AccountSetRegistry::ConnToNetFirebird(const QString &appPath, const ServerEndpoints &endpoints)
{
    m_mode = Mode::Net;
    m_appPath = appPath;
    m_serverDir.clear();
    close();
    const IniFile ini(SettingsFile::path(appPath));
    m_cloudKey = ini.readString(QLatin1String(SettingsFile::kServercfg), QStringLiteral("UKEY"), QString());
    const SettingsFile::ServerConfig server = SettingsFile::readServerConfig(ini);

    ServerAgentClient agent(server.address, endpoints.agentPort, endpoints.agentTimeouts);
    m_serverDir = agent.dir();

    DbParams params;
    params.host = server.address;
    params.port = server.port;
    params.user = server.user;
    params.password = server.password;
    params.database = m_serverDir + QLatin1String(kServerRegistryFile);
    open(params, kServerFailure);
}

// m_appPath is left as it was. An invalid key throws after the old connection has been closed, so
// there is then no register connection at all.
void AccountSetRegistry::ConnToYunFirebird(const QString &cloudKey, const ServerEndpoints &endpoints)
{
    m_mode = Mode::Cloud;
    m_serverDir.clear();
    m_cloudKey = cloudKey;
    close();
    SettingsFile::CloudKey key;
    if (!SettingsFile::parseCloudKey(cloudKey, &key))
        throw SqlError(kServerFailure + QStringLiteral("云服务密钥无效。"));

    ServerAgentClient agent(key.address, endpoints.agentPort, endpoints.agentTimeouts);
    m_serverDir = agent.dir();

    DbParams params;
    params.host = key.address;
    params.port = endpoints.cloudDatabasePort;
    params.user = QStringLiteral("SYSDBA");
    params.password = key.password;
    params.database = m_serverDir + QLatin1String(kServerRegistryFile);
    open(params, kServerFailure);
}

// In cloud mode one register table holds every customer's sets: the join keeps only the rows whose
// customer has m_cloudKey. Both queries return the same five columns, in the same order.
DataSet AccountSetRegistry::list() const
{
    DataSet rows;
    if (m_mode == Mode::Cloud) {
        rows = Sql::fetch(database(),
                          QStringLiteral("SELECT a.ID, a.DBPWD, a.DBNAME, a.DBDATE, a.DBNOTE "
                                         "FROM MUTILDBTABLE a, ZLCUSTOM b "
                                         "WHERE a.UID = b.IID AND b.UKEY = ? ORDER BY a.ID"),
                          {m_cloudKey});
    } else {
        rows = Sql::fetch(database(),
                          QStringLiteral("SELECT ID, DBPWD, DBNAME, DBDATE, DBNOTE FROM MUTILDBTABLE ORDER BY ID"));
    }
    return rows;
}

QString AccountSetRegistry::dataDir() const
{
    return m_appPath + QLatin1String(kDataFolder);
}

// Refuses an empty name and any ".." (even inside a name such as "a..b"). It also refuses slashes,
// backslashes, colons and control characters, so the name cannot leave the data folder.
bool AccountSetRegistry::isSafeName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // A colon would make the client read the part before it as a server's name.
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Returns an empty string for an unsafe name. Otherwise the exact file wins; failing that, a file
// whose name matches except in case is used, so "Shop" finds "shop.FDB" if kExtension is ".FDB".
// When nothing matches, the exact path is returned even though it is missing, so create() can
// write to it.
QString AccountSetRegistry::dbFilePath(const QString &name) const
{
    if (!isSafeName(name))
        return QString();
    const QString fileName = name + QLatin1String(kExtension);
    const QString exact = dataDir() + fileName;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList files = QDir(dataDir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (file.compare(fileName, Qt::CaseInsensitive) == 0)
            return dataDir() + file;
    return exact;
}

bool AccountSetRegistry::dbFileExists(const QString &name) const
{
    const QString path = dbFilePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

AccountSetRegistry::NameCheck AccountSetRegistry::checkNewName(const QString &name) const
{
    // Blank is tested before isSafeName, which also refuses an empty name, so an empty name gets
    // its own answer.
    if (name.isEmpty())
        return NameCheck::Blank;
    if (!isSafeName(name))
        return NameCheck::Unsafe;
    if (name.startsWith(QLatin1Char('.')))
        return NameCheck::Hidden;
    if (name.toUpper() == QString::fromLatin1(kTemplateFile).toUpper())
        return NameCheck::BuiltIn;
    // This uses the case-blind lookup, so "SHOP" clashes with an existing "shop.FDB".
    if (dbFileExists(name))
        return NameCheck::Exists;
    return NameCheck::Ok;
}

QString AccountSetRegistry::defaultPassword() const
{
    const IniFile ini(SettingsFile::path(m_appPath));
    return ini
        .readString(QLatin1String(SettingsFile::kSysSet), QLatin1String(kDefaultPasswordKey),
                    QLatin1String(kDefaultPassword))
        .trimmed();
}

// Returns false without throwing when the name is unsafe, something of that name exists, or the
// copy fails. It throws only when the insert fails, and then only after the copy has been removed.
bool AccountSetRegistry::create(const QString &name, const QString &note)
{
    const QString target = dbFilePath(name);
    if (target.isEmpty() || QFileInfo::exists(target))
        return false;
    if (!QFile::copy(dataDir() + QLatin1String(kTemplateFile), target))
        return false;
    // An installed template may be read-only; the new account set must be writable.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        Sql::change(database(),
                    QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBDATE, DBPWD, DBNOTE) VALUES (?, ?, ?, ?)"),
                    {name, Clock::today(), PasswordHash::make(defaultPassword()), note});
    } catch (...) {
        // No row, no file: the name stays free for another try.
        QFile::remove(target);
        throw;
    }
    return true;
}

// Returns false for an unknown id. Both sides are trimmed, and a stored value that is not a hash
// is treated as plain text. When verify() asks for a rehash, the password is written back as a
// fresh hash, and only after it has matched.
bool AccountSetRegistry::verifyPassword(int id, const QString &typed)
{
    const DataSet rows = Sql::fetch(database(), QStringLiteral("SELECT DBPWD FROM MUTILDBTABLE WHERE ID = ?"), {id});
    if (rows.isEmpty())
        return false;
    QString stored = rows.value(0, 0).toString();
    if (!PasswordHash::isHash(stored))
        stored = stored.trimmed();
    const QString plain = typed.trimmed();
    bool rehash = false;
    if (!PasswordHash::verify(plain, stored, &rehash))
        return false;
    if (rehash)
        Sql::change(database(), QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = ? WHERE ID = ?"),
                    {PasswordHash::make(plain), id});
    return true;
}

// A missing or unsafe file returns false before the row is touched.
bool AccountSetRegistry::remove(int id, const QString &name)
{
    const QString file = dbFilePath(name);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    DbTransaction transaction(database());
    Sql::change(database(), QStringLiteral("DELETE FROM MUTILDBTABLE WHERE ID = ?"), {id});
    if (!QFile::remove(file))
        return false; // the row comes back with the rollback
    transaction.commit();
    return true;
}

// The password is trimmed before hashing, as verifyPassword trims what is typed. Zero rows changed
// means the id is gone, and that throws.
void AccountSetRegistry::changePassword(int id, const QString &newPassword)
{
    if (Sql::change(database(), QStringLiteral("UPDATE MUTILDBTABLE SET DBPWD = ? WHERE ID = ?"),
                    {PasswordHash::make(newPassword.trimmed()), id}) != 1)
        throw SqlError(QStringLiteral("账套记录已不存在。"));
}
