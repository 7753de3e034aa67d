#include "support/PrivateFbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTcpServer>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Bounds on every wait, so a broken installation fails the test instead of hanging it.
constexpr int kIsqlTimeoutMs = 60000;
constexpr int kListenTimeoutMs = 30000;
// Now and then the server misses its wake-up on SIGTERM and idles for a minute; its data is
// throwaway, so it is killed soon after.
constexpr int kTerminateTimeoutMs = 3000;
constexpr int kKillTimeoutMs = 15000;
// Another process may take the free port before the server binds it; then try another one.
constexpr int kPortAttempts = 3;

QString firebirdHome()
{
    return QStringLiteral(VELMO_FIREBIRD_HOME);
}

QString sqlText(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString randomPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 20; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return password;
}

// A loopback port that is free right now: the kernel picks it for a socket bound to port 0.
int freeLoopbackPort(QString *error)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        *error = QStringLiteral("no free loopback port: ") + probe.errorString();
        return 0;
    }
    return probe.serverPort();
}

// Socket inodes that listen on the port, from the kernel's TCP tables.
QSet<QByteArray> listeningInodes(int port)
{
    QSet<QByteArray> inodes;
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Fields: slot, local address:port, remote, state (0A = listen), ..., inode (10th).
            if (fields.size() > 9 && fields[1].endsWith(':' + portHex) && fields[3] == "0A")
                inodes.insert(fields[9]);
        }
    }
    return inodes;
}

} // namespace

PrivateFbServer::PrivateFbServer() : m_root(QDir::tempPath() + QStringLiteral("/velmo-fbserver-XXXXXX"))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

PrivateFbServer::~PrivateFbServer()
{
    stop();
}

QString PrivateFbServer::dataDir() const
{
    return m_root.filePath(QStringLiteral("data"));
}

bool PrivateFbServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool PrivateFbServer::start(QString *error)
{
    if (isRunning())
        return true;
    if (!QFileInfo(QStringLiteral(VELMO_FIREBIRD_SERVER)).isExecutable()) {
        *error = QStringLiteral("the Firebird server (firebird3.0-server) is not installed: " VELMO_FIREBIRD_SERVER);
        return false;
    }
    // A second start after stop() keeps the password and the databases.
    if (m_password.isEmpty() && (!prepareRoot(error) || !createSecurityDatabase(error))) {
        m_password.clear();
        return false;
    }
    for (int attempt = 1; attempt <= kPortAttempts; ++attempt) {
        if (launch(error))
            return true;
    }
    return false;
}

// The server reads firebird.conf and firebird.msg from its root folder and loads character sets
// from <root>/intl (plugins come from their installed folder); the links lead to the installed
// files, which are only read.
bool PrivateFbServer::prepareRoot(QString *error)
{
    if (!m_root.isValid()) {
        *error = QStringLiteral("cannot create a temporary folder: ") + m_root.errorString();
        return false;
    }
    const QDir root(m_root.path());
    // A root-run server would append to (or create, root-owned) the system's Firebird log, whose
    // place is fixed at build time; "nobody" may not write there.
    if (geteuid() == 0) {
        if (const passwd *nobody = getpwnam("nobody");
            nobody && chown(QFile::encodeName(root.path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0) {
            m_uid = int(nobody->pw_uid);
            m_gid = int(nobody->pw_gid);
        }
        for (QDir up(root.path()); m_uid >= 0 && up.cdUp();) {
            if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther)) {
                *error = QStringLiteral("the server runs as \"nobody\", who cannot enter %1; point TMPDIR elsewhere")
                             .arg(up.path());
                return false;
            }
        }
    }
    for (const char *folder : {"lock", "tmp", "data"}) {
        const QString path = root.filePath(QString::fromLatin1(folder));
        if (!root.mkpath(path)) {
            *error = QStringLiteral("cannot create ") + path;
            return false;
        }
        if (!handOver(path, error))
            return false;
    }
    for (const char *entry : {"firebird.msg", "intl"}) {
        const QString name = QString::fromLatin1(entry);
        const QString target = firebirdHome() + QLatin1Char('/') + name;
        if (!QFile::exists(root.filePath(name)) && !QFile::link(target, root.filePath(name))) {
            *error = QStringLiteral("cannot link %1 to %2").arg(root.filePath(name), target);
            return false;
        }
    }
    m_password = randomPassword();
    return writeConfig(0, error);
}

bool PrivateFbServer::handOver(const QString &path, QString *error) const
{
    if (m_uid < 0 || chown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) == 0)
        return true;
    *error = QStringLiteral("cannot hand %1 over to the server's account").arg(path);
    return false;
}

bool PrivateFbServer::writeFile(const QString &path, const QString &text, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return handOver(path, error);
}

bool PrivateFbServer::writeConfig(int port, QString *error) const
{
    const QString config = QStringLiteral("# Private test server; nothing here is shared with the system's Firebird.\n"
                                          "ServerMode = Super\n"
                                          "RemoteServicePort = %1\n"
                                          "RemoteBindAddress = 127.0.0.1\n"
                                          "SecurityDatabase = %2\n"
                                          "Providers = Remote, Engine12, Loopback\n"
                                          "AuthServer = Srp256, Srp\n"
                                          "AuthClient = Srp256, Srp\n"
                                          "UserManager = Srp\n"
                                          // Enabled (not Required) lets a client of any WireCrypt setting log in.
                                          "WireCrypt = Enabled\n"
                                          "UdfAccess = None\n"
                                          "DefaultDbCachePages = 256\n")
                               .arg(port)
                               .arg(m_root.filePath(QStringLiteral("security3.fdb")));
    // An empty alias list, so no alias of the system's databases.conf applies.
    return writeFile(m_root.filePath(QStringLiteral("firebird.conf")), config, error) &&
           writeFile(m_root.filePath(QStringLiteral("databases.conf")), QString(), error);
}

void PrivateFbServer::prepareProcess(QProcess &process) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ISC_USER", "ISC_PASSWORD", "ISC_PATH", "FIREBIRD_MSG", "FIREBIRD_BOOT_BUILD"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("FIREBIRD"), m_root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_root.filePath(QStringLiteral("tmp")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_root.path());
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([uid = m_uid, gid = m_gid, parent = getpid()] {
        if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(gid)) != 0 || setuid(uid_t(uid)) != 0))
            _exit(126);
        // Set after the account change, which clears it: the child dies with the test process,
        // so a crashed or timed-out test leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
}

// isql-fb opens the new file through the embedded engine under the private configuration, whose
// security database is that very file, so the user goes into it.
bool PrivateFbServer::createSecurityDatabase(QString *error)
{
    const QString script = m_root.filePath(QStringLiteral("security.sql"));
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA';\n"
                                       "CREATE OR ALTER USER SYSDBA PASSWORD %2 USING PLUGIN Srp;\n"
                                       "COMMIT;\n")
                            .arg(sqlText(m_root.filePath(QStringLiteral("security3.fdb"))), sqlText(m_password));
    if (!writeFile(script, sql, error))
        return false;

    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    prepareProcess(isql);
    isql.start(QStringLiteral(VELMO_ISQL), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script});
    if (!isql.waitForFinished(kIsqlTimeoutMs)) {
        isql.kill();
        isql.waitForFinished();
        *error = QStringLiteral("isql-fb did not create the security database: ") + isql.errorString();
        return false;
    }
    QFile::remove(script);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        *error = QStringLiteral("isql-fb failed (exit code %1) to create the security database:\n%2")
                     .arg(isql.exitCode())
                     .arg(QString::fromLocal8Bit(isql.readAll()));
        return false;
    }
    return true;
}

bool PrivateFbServer::launch(QString *error)
{
    m_port = freeLoopbackPort(error);
    if (m_port == 0 || !writeConfig(m_port, error))
        return false;
    prepareProcess(m_process);
    m_process.start(QStringLiteral(VELMO_FIREBIRD_SERVER), {});
    if (!m_process.waitForStarted(kListenTimeoutMs)) {
        *error = QStringLiteral("cannot start " VELMO_FIREBIRD_SERVER ": ") + m_process.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(kListenTimeoutMs)) {
        if (listening())
            return true;
        if (m_process.waitForFinished(50) || m_process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the Firebird server on port %1 exited with code %2 before listening:\n%3")
                         .arg(m_port)
                         .arg(m_process.exitCode())
                         .arg(QString::fromLocal8Bit(m_process.readAll()));
            return false;
        }
    }
    // Also what a lost race for the port looks like: the server keeps retrying its bind.
    const QString output = QString::fromLocal8Bit(m_process.readAll());
    stop();
    *error = QStringLiteral("the Firebird server did not listen on port %1 within %2 s:\n%3")
                 .arg(m_port)
                 .arg(kListenTimeoutMs / 1000)
                 .arg(output);
    return false;
}

// True when the port's listening socket belongs to our server process, not merely when something
// listens there: a port taken by another process must not pass for ours. Where the process's
// descriptors cannot be read (root without ptrace rights over "nobody"), a listener must do.
bool PrivateFbServer::listening() const
{
    const QSet<QByteArray> inodes = listeningInodes(m_port);
    if (inodes.isEmpty())
        return false;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(m_process.processId());
    const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    int readable = 0;
    for (const QString &fd : fds) {
        char target[128];
        const ssize_t length =
            readlink(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        ++readable;
        const QByteArray link(target, int(length));
        if (link.startsWith("socket:[") && inodes.contains(link.mid(8, link.size() - 9)))
            return true;
    }
    return readable == 0;
}

void PrivateFbServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kTerminateTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kKillTimeoutMs);
    }
}

QString PrivateFbServer::copyDatabase(const QString &source, const QString &fileName, QString *error) const
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.'))) {
        *error = QStringLiteral("not a plain file name: ") + fileName;
        return {};
    }
    const QString path = QDir(dataDir()).filePath(fileName);
    if (!QFile::copy(source, path)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(source, path);
        return {};
    }
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot set the permissions of ") + path;
        return {};
    }
    return handOver(path, error) ? path : QString();
}

QString PrivateFbServer::copyTemplate(const QString &fileName, QString *error) const
{
    return copyDatabase(QStringLiteral(VELMO_TEMPLATE_DB), fileName, error);
}

DbParams PrivateFbServer::params(const QString &databasePath) const
{
    DbParams params;
    params.database = databasePath;
    params.host = host();
    params.port = m_port;
    params.user = user();
    params.password = m_password;
    return params;
}
