/*
 * Holds one thread's database connection and the settings loaded after it opens. The GUI-thread
 * module registers itself as the instance dm() returns, connects in the mode the DBType setting
 * picks, closes the connection after a stretch without key presses or mouse moves and reopens it
 * on the next database() call. Worker modules are built from a WorkerSetup copy under a connection
 * name of their own and hold their change announcements for the GUI module. query, exec and scalar
 * run once more after a lost connection, outside a transaction.
 */
#include "engine/core/UnitDm.h"

#include "engine/core/AccountSetBackup.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>
#include <iostream>
#include <utility>

namespace {

// Set by the GUI-thread constructor and cleared by that module's destructor; the worker
// constructor leaves it alone.
Tdm *g_dm = nullptr;

const QString kLocalFailure = QStringLiteral("连接到账套文件失败。");

// InitVar's reads.
const QString kCompanyRows = QStringLiteral("SELECT * FROM ZLCOMPANY");
const QString kWarehouseNamed = QStringLiteral("SELECT CKNAME FROM ZLCKINFO WHERE CKNAME = ?");
const QString kHandlerNamed = QStringLiteral("SELECT EMPNAME FROM ZLEMPLOYEE WHERE EMPNAME = ?");
const QString kFieldCaptions = QStringLiteral("SELECT * FROM SYSFIELDINFO");
const QString kServerFailure = QStringLiteral("连接到远程服务器失败。");

} // namespace

Tdm *dm()
{
    return g_dm;
}

Tdm::Tdm(QObject *parent) : QObject(parent)
{
    g_dm = this;
    // Ticks of 1000 ms are counted in m_appNoOps and reset by user input, so kIdleTicks is the
    // idle time in seconds.
    m_offlineTimer.setInterval(1000);
    QObject::connect(&m_offlineTimer, &QTimer::timeout, this, &Tdm::conOfflineTimerTimer);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_offlineTimer.start();
}

Tdm::~Tdm()
{
    // Closes this module's connections even when the owner never called DataModuleDestroy.
    DataModuleDestroy();
    if (g_dm == this)
        g_dm = nullptr;
}

bool Tdm::DataModuleCreate()
{
    Settings &g = globals();
    m_damaged = false;
    // A message goes to onDamaged only while m_damaged is set, else to onError, else to standard
    // error, so each failure reaches one receiver.
    const auto tell = [this](const QString &message) {
        if (m_damaged && onDamaged)
            onDamaged(message);
        else if (onError)
            onError(message);
        else
            std::cerr << message.toStdString() << std::endl;
    };
    try {
        // The pre-attach check runs only in the GUI module, for DBType 326, with the hook set and
        // the account-set file present; otherwise connecting goes straight ahead.
        if (!m_worker && g.DBType == 326 && onBeforeAttach && QFileInfo(localFile()).isFile()) {
            // The embedded engine opens a file exclusively: this module's own connection (after a
            // restore, a second round of the start-up) would refuse the check.
            DbConnection::close(m_connectionName);
            m_connected = false;
            bool attach = false;
            try {
                attach = onBeforeAttach(localFile());
            } catch (const SqlError &e) {
                // Met in the check: this process's engine never saw the file.
                m_damaged = e.kind() == SqlError::Kind::Damaged;
                tell(kLocalFailure + e.message());
                return false;
            }
            // A false answer ends start-up with no message and the connection left closed.
            if (!attach)
                return false;
        }
        connectByMode();
    } catch (const SqlError &e) {
        m_damaged = e.kind() == SqlError::Kind::Damaged;
        // Once set, m_engineMetDamage stays set across rounds, unlike m_damaged, which each round
        // clears at its start.
        m_engineMetDamage = m_engineMetDamage || m_damaged;
        tell(e.message());
        if (onConnectFailed && (g.DBType == 929 || g.DBType == 912))
            onConnectFailed(g.DBType);
        return false;
    }
    try {
        InitVar();
    } catch (const std::exception &e) {
        // Start-up goes on with the settings read so far, unless the file is damaged: then every
        // later statement may meet the damage too.
        const auto *sql = dynamic_cast<const SqlError *>(&e);
        // Damage is recognised by the error's kind or by classifying its message as if met at
        // open; any other failure only produces a message, and start-up still returns true.
        m_damaged = sql && (sql->kind() == SqlError::Kind::Damaged ||
                            SqlError::classifyAtOpen(sql->message()) == SqlError::Kind::Damaged);
        m_engineMetDamage = m_engineMetDamage || m_damaged;
        tell(errorText(e));
        if (m_damaged)
            return false;
    }
    return true;
}

void Tdm::connectByMode()
{
    if (m_worker) {
        // A worker reuses the parameters copied from the GUI module instead of reading settings;
        // an empty host means a local file and picks the local failure text.
        connect(m_params, m_params.host.isEmpty() ? kLocalFailure : kServerFailure);
        return;
    }
    switch (globals().DBType) {
    case 929:
        ConnToNetFireBird();
        break;
    case 912:
        ConnToYunFireBird();
        break;
    // Any DBType other than the two server values, 326 included, opens the local file.
    default:
        ConnToLocalFireBird();
        break;
    }
}

void Tdm::DataModuleDestroy()
{
    DbConnection::close(m_connectionName);
    // The registry connection is the GUI module's, so a worker leaves it open.
    if (!m_worker)
        DbConnection::close(QLatin1String(kRegistryConnectionName));
    m_connected = false;
    m_offline = false;
    m_fileHeld = false;
}

void Tdm::holdFile()
{
    if (DbTransaction::isOpenOn(m_connectionName))
        throw SqlError(QStringLiteral("当前有未完成的数据库事务，不能释放账套文件。"));
    // Closed and removed, not only closed: the driver detaches, so the engine lets the file go.
    DbConnection::close(m_connectionName);
    m_connected = false;
    m_offline = false;
    // While m_fileHeld is set, database() and workerSetup() throw kFileHeldText instead of
    // reconnecting.
    m_fileHeld = true;
}

void Tdm::releaseFile()
{
    if (!m_fileHeld)
        return;
    // Cleared before reconnecting, so a failed reconnect throws with the hold already gone and
    // database() reports the module as not connected.
    m_fileHeld = false;
    connectByMode();
}

void Tdm::leaveFileClosed()
{
    // Ends the hold without reconnecting: later database() calls throw the not-connected error
    // rather than the held-file one.
    m_fileHeld = false;
    m_connected = false;
}

void Tdm::connect(const DbParams &params, const QString &failurePrefix)
{
    // Flags are cleared before the attempt, so a failed open leaves the module unconnected; the
    // idle count restarts only after success.
    m_connected = false;
    m_offline = false;
    m_params = params;
    try {
        DbConnection::open(m_connectionName, params);
    } catch (const SqlError &e) {
        // The prefix names the side that failed, and the kind is kept so callers can still tell
        // damage or a lost connection.
        throw SqlError(failurePrefix + e.message(), e.kind());
    }
    m_connected = true;
    m_appNoOps = 0;
}

QString Tdm::localFile()
{
    return AccountSetBackup::accountSetFile(globals());
}

void Tdm::ConnToLocalFireBird()
{
    const QString file = localFile();
    DbConnection::close(m_connectionName);
    m_connected = false;
    if (!QFileInfo(file).isFile())
        throw SqlError(QStringLiteral("账套文件不存在，不能启动应用程序！"));
    DbParams params;
    params.database = file;
    params.user = QStringLiteral("SYSDBA");
    connect(params, kLocalFailure);
}

void Tdm::ConnToNetFireBird()
{
    const Settings &g = globals();
    const IniFile ini(SettingsFile::path(g.sAppPath));
    const SettingsFile::ServerConfig server = SettingsFile::readServerConfig(ini);
    DbParams params;
    params.host = server.address;
    params.port = server.port;
    params.user = server.user;
    params.password = server.password;
    // The server folder is joined directly to the name: folder "D:/db/" and name "Shop" give
    // "D:/db/Shop.FDB", so the folder must end with its own separator.
    params.database = g.sDBServerDir + g.sDBName + QStringLiteral(".FDB");
    connect(params, kServerFailure);
}

void Tdm::ConnToYunFireBird()
{
    const Settings &g = globals();
    SettingsFile::CloudKey key;
    DbConnection::close(m_connectionName);
    m_connected = false;
    if (!SettingsFile::parseCloudKey(g.sUKey, &key))
        throw SqlError(kServerFailure + QStringLiteral("云服务密钥无效。"));
    DbParams params;
    params.host = key.address;
    params.port = cloudDatabasePort;
    params.user = QStringLiteral("SYSDBA");
    params.password = key.password;
    params.database = g.sDBServerDir + g.sDBName + QStringLiteral(".FDB");
    connect(params, kServerFailure);
}

void Tdm::InitVar()
{
    Settings &g = globals();
    IniFile ini(SettingsFile::path(g.sAppPath));
    const bool exists = ini.exists();
    const auto step = [this](const QString &text) {
        if (onLoadStep)
            onLoadStep(text);
    };
    // The last step is told when InitVar ends, however it ends.
    struct Finish {
        std::function<void()> done;
        ~Finish() { done(); }
    } finish{[&] { step(QString()); }};

    step(QStringLiteral("正在载入软件环境信息..."));
    if (!exists)
        SettingsFile::writeDefaults(ini, g.sAppPath);
    SettingsFile::read(ini, g.sAppPath, g);

    step(QStringLiteral("正在载入全局信息..."));

    // Only the first company row is used; with no rows the company fields keep their earlier
    // values.
    const DataSet company = query(kCompanyRows);
    if (!company.isEmpty()) {
        auto field = [&](const char *name) { return company.value(0, QLatin1String(name)).toString().trimmed(); };
        g.CompanyName = field("CompanyName");
        g.CompanyAddr = field("CompanyAddr");
        g.CompanyPhone = field("CompanyPhone");
        g.CompanyFax = field("CompanyFax");
        g.CompanyMan = field("CompanyMan");
        g.CompanyEmail = field("CompanyEmail");
        g.CompanyURL = field("CompanyURL");
        g.CompanyNote = field("CompanyNote");
        g.CompanyYB = field("CompanyYB");
    }

    // A default warehouse or handler that no longer exists is dropped for this run only.
    if (query(kWarehouseNamed, {g.DefaultCK.trimmed()}).isEmpty())
        g.DefaultCK.clear();
    // Each default is looked up trimmed; a name with no matching row is cleared in memory and the
    // settings file keeps it.
    if (query(kHandlerNamed, {g.DefaultEmp.trimmed()}).isEmpty())
        g.DefaultEmp.clear();

    step(QStringLiteral("正在载入自定义字段信息..."));
    // Kept whole, and handed to workers through workerSetup().
    fdMemField = query(kFieldCaptions);

    DbConnection::close(QLatin1String(kRegistryConnectionName));
}

// Reads what InitVar reads, through db instead of this module's connection, keeping none of the
// results.
void Tdm::readAsInitVar(const QSqlDatabase &db)
{
    Sql::fetch(db, kCompanyRows);
    // Every name, and no name (no default set), so that every page of the index that a default's
    // look-up may read is read.
    const auto lookUpEach = [&db](const QString &names, const QString &named) {
        const DataSet rows = Sql::fetch(db, names);
        SqlStatement lookUp(db, named); // prepared once, as the plan is the same for every name
        // Example: three warehouses give four runs of the warehouse look-up, the empty name first.
        lookUp.exec({QStringLiteral("")}).fetchAll();
        for (int i = 0; i < rows.rowCount(); ++i)
            lookUp.exec({rows.value(i, 0).toString().trimmed()}).fetchAll();
    };
    lookUpEach(QStringLiteral("SELECT CKNAME FROM ZLCKINFO"), kWarehouseNamed);
    lookUpEach(QStringLiteral("SELECT EMPNAME FROM ZLEMPLOYEE"), kHandlerNamed);
    Sql::fetch(db, kFieldCaptions);
}

bool Tdm::isConnected() const
{
    return m_connected;
}

QSqlDatabase Tdm::database()
{
    // Checked first: reopening here would attach to a file that is being copied or replaced.
    if (m_fileHeld)
        throw SqlError(QString::fromUtf8(kFileHeldText));
    // The idle close leaves m_connected true, so that case passes here and is reopened below.
    if (!m_connected)
        throw SqlError(QStringLiteral("数据库未连接"));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        reopen(db);
    return db;
}

void Tdm::reopen(QSqlDatabase &db)
{
    if (db.isOpen())
        db.close();
    // A failed open throws the driver's error, and m_offline is cleared only after success.
    if (!db.open())
        throw SqlError(db.lastError());
    m_offline = false;
}

template<typename Fn>
auto Tdm::withReconnect(Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const SqlError &e) {
        // Inside a transaction no retry is made: a reopened connection would not carry the
        // transaction's earlier statements.
        if (e.kind() != SqlError::Kind::LostConnection || DbTransaction::isOpenOn(m_connectionName))
            throw;
    }
    // The connection went away between statements: reconnect and try once more.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    reopen(db);
    // Errors of the second run pass to the caller, so a statement runs at most twice.
    return fn();
}

DataSet Tdm::query(const QString &sql, const QVariantList &params)
{
    return withReconnect([&] { return Sql::fetch(database(), sql, params); });
}

int Tdm::exec(const QString &sql, const QVariantList &params)
{
    return withReconnect([&] { return Sql::change(database(), sql, params); });
}

QVariant Tdm::scalar(const QString &sql, const QVariantList &params)
{
    return withReconnect([&] { return Sql::scalar(database(), sql, params); });
}

void Tdm::conOfflineTimerTimer()
{
    ++m_appNoOps;
    // Further ticks do nothing until a reopen clears m_offline.
    if (m_appNoOps >= kIdleTicks && m_connected && !m_offline)
        goOffline();
}

void Tdm::goOffline()
{
    // An open transaction keeps its connection: releasing it would lose the work.
    if (DbTransaction::isOpenOn(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // m_connected stays true, so the next database() call reopens the connection.
    if (db.isOpen())
        db.close();
    m_offline = true;
}

void Tdm::setIdleTimerRunning(bool running)
{
    if (running)
        m_offlineTimer.start();
    else
        m_offlineTimer.stop();
}

bool Tdm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses and mouse moves count as activity; a click without movement does not reset
    // the count.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        m_appNoOps = 0;
    return QObject::eventFilter(watched, event);
}

void Tdm::announceChange(const QString &table, const QStringList &keys)
{
    // Trimmed and upper-cased, so " zlckinfo" and "ZLCKINFO" reach listeners as one name.
    const QString name = table.trimmed().toUpper();
    if (m_worker) {
        // Nobody on this thread listens; the GUI's module announces it when the work is over.
        m_heldAnnouncements.append(Announcement{name, keys});
        return;
    }
    if (DbTransaction::isOpenOn(m_connectionName)) {
        // Queued, so listeners run only once control returns to the event loop, not in the middle
        // of the current statements.
        QMetaObject::invokeMethod(
            this, [this, name, keys] { emit tableChanged(name, keys); }, Qt::QueuedConnection);
        return;
    }
    emit tableChanged(name, keys);
}

Tdm::WorkerSetup Tdm::workerSetup() const
{
    if (m_fileHeld)
        throw SqlError(QString::fromUtf8(kFileHeldText));
    if (!m_connected)
        throw SqlError(QStringLiteral("数据库未连接"));
    // A copy: later changes to this module's parameters, captions or rights do not reach a worker
    // already made.
    return WorkerSetup{m_params, fdMemField, m_rights};
}

// A worker module starts no idle timer, installs no event filter and does not replace the instance
// dm() returns.
Tdm::Tdm(const WorkerSetup &setup, const QString &connectionName)
    : m_connectionName(connectionName), m_params(setup.params), m_worker(true), m_rights(setup.rights)
{
    fdMemField = setup.captions;
}

std::unique_ptr<Tdm> Tdm::openWorker(const WorkerSetup &setup)
{
    // Connection names are global to the process: each worker's module has its own.
    static std::atomic<int> serial{0};
    // Example: the third worker gets kConnectionName followed by ".worker3"; the atomic counter
    // keeps names distinct across threads.
    const QString name = QStringLiteral("%1.worker%2").arg(QLatin1String(kConnectionName)).arg(++serial);
    std::unique_ptr<Tdm> module(new Tdm(setup, name));
    // Connects at once; a failure throws from here and the unique_ptr destroys the module.
    module->connectByMode();
    return module;
}

QList<Tdm::Announcement> Tdm::takeHeldAnnouncements()
{
    // Hands over the list and leaves it empty in one step, so each announcement is taken once.
    return std::exchange(m_heldAnnouncements, {});
}
