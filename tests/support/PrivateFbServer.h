#pragma once

#include "engine/core/DbConnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird SuperServer of the test process's own: its own root folder, configuration, security
// database, lock folder and loopback port. It never uses the system's service, configuration or
// security database, so tests may run in parallel, as root or not, beside a running system server.
// Under root it runs as "nobody", so it cannot write into the system's Firebird log either.
// The destructor stops it.
class PrivateFbServer {
public:
    PrivateFbServer();
    ~PrivateFbServer();
    PrivateFbServer(const PrivateFbServer &) = delete;
    PrivateFbServer &operator=(const PrivateFbServer &) = delete;

    // Creates the security database, starts the server and waits until it listens on its port.
    // On failure returns false and says why, with the server's output. Starting again after
    // stop() keeps the password and the databases but may change the port.
    bool start(QString *error);
    // Terminates the server, killing it when it does not stop in time.
    void stop();
    bool isRunning() const;

    static QString host() { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("SYSDBA"); }
    QString password() const { return m_password; }
    // A folder whose databases the server may open and create. Under root the server runs as
    // "nobody": put files there through copyDatabase(), which hands them over.
    QString dataDir() const;

    // Copies a database file into dataDir() as fileName (a plain name), owned by the server's
    // account, and returns its path, or an empty string with the reason.
    QString copyDatabase(const QString &source, const QString &fileName, QString *error) const;
    // The same for the built template account set.
    QString copyTemplate(const QString &fileName, QString *error) const;
    // Parameters that log in to a database of this server as SYSDBA over TCP.
    DbParams params(const QString &databasePath) const;

private:
    bool prepareRoot(QString *error);
    bool writeConfig(int port, QString *error) const;
    bool createSecurityDatabase(QString *error);
    bool launch(QString *error);
    bool listening() const;
    bool handOver(const QString &path, QString *error) const;
    bool writeFile(const QString &path, const QString &text, QString *error) const;
    void prepareProcess(QProcess &process) const;

    QTemporaryDir m_root;
    QProcess m_process;
    QString m_password;
    int m_port = 0;
    // The account the server runs as when the tests run as root; -1 keeps the current one.
    int m_uid = -1;
    int m_gid = -1;
};
