#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ServerAgentClient.h"

#include <QSqlDatabase>
#include <QString>

// Where the server modes reach the server machine: its account-set manager and, in the cloud
// mode, its Firebird port. Fixed in the program; tests point them at their own servers.
struct ServerEndpoints {
    quint16 agentPort = ServerAgentClient::kPort;
    int cloudDatabasePort = 9291;
    ServerAgentClient::Timeouts agentTimeouts;
};

// The account-set registry: the list of account sets in MUTILDB.FDB, and, in the local mode,
// creating, deleting and re-passwording the account-set files beside it. Holds the registry
// connection, which stays open for the data module after an account set was chosen.
class AccountSetRegistry {
public:
    static constexpr const char *kLocalRegistryFile = "MUTILDB.FDB";
    static constexpr const char *kServerRegistryFile = "Mutildb.FDB";
    static constexpr const char *kTemplateFile = "Template.FDB";
    static constexpr const char *kDataFolder = "data/";
    static constexpr const char *kExtension = ".FDB";
    // The password of a new account set, a setting of "SysSet.ini" [SysSet] (never written there).
    static constexpr const char *kDefaultPasswordKey = "DefaultDBPwd";
    static constexpr const char *kDefaultPassword = "947";

    enum class Mode { Local, Net, Cloud };

    AccountSetRegistry() = default;
    AccountSetRegistry(const AccountSetRegistry &) = delete;
    AccountSetRegistry &operator=(const AccountSetRegistry &) = delete;

    // (Re)open the registry connection in one mode. Each throws SqlError with the text the user
    // sees, or (server modes) ServerAgentError with the manager's network error unchanged.
    void ConnToLocalFireBird(const QString &appPath);
    // Reads "Servercfg" from the settings file, asks the manager for "dir", opens its registry.
    void ConnToNetFirebird(const QString &appPath, const ServerEndpoints &endpoints = {});
    // The raw cloud key selects the account sets and names the server.
    void ConnToYunFirebird(const QString &cloudKey, const ServerEndpoints &endpoints = {});
    // Closes and forgets the registry connection.
    void close();

    Mode mode() const { return m_mode; }
    // The server's data folder as the manager named it; empty in the local mode.
    const QString &serverDir() const { return m_serverDir; }
    // "UKEY" of "Servercfg" (local network) or the cloud key as given.
    const QString &cloudKey() const { return m_cloudKey; }
    QSqlDatabase database() const;

    // The registry rows ID, DBPWD, DBNAME, DBDATE, DBNOTE in creation order; in the cloud mode
    // only those of the cloud key. Throws SqlError.
    DataSet list() const;

    // ---- Local account-set files.
    QString dataDir() const; // <program folder>data/
    // The account set's file: the one in the data folder named name + ".FDB" in any letter
    // case (a second file differing only in case would be the same account set to the user),
    // else that exact name. Empty when the name could reach outside the data folder.
    QString dbFilePath(const QString &name) const;
    bool dbFileExists(const QString &name) const;
    // A name that stays a plain local file name inside the data folder: no separator, "..",
    // colon (the database path would name a server) or control character.
    static bool isSafeName(const QString &name);

    enum class NameCheck { Ok, Blank, Unsafe, Hidden, BuiltIn, Exists };
    // Checks a new account set's name (trimmed by the caller) in the order of the new-set dialog.
    // A new name may not begin with a dot (Hidden): its file would be hidden, and the program's
    // temporary files beside the sets begin so. A set that has such a name already keeps it.
    NameCheck checkNewName(const QString &name) const;

    // Copies the template to the new file and adds its row, with today's date and the default
    // password (hashed). False when the template could not be copied (nothing changed). Throws
    // SqlError when the row cannot be written, after removing the copy again.
    bool create(const QString &name, const QString &note);

    // Whether typed (trimmed) is the account set's password, stored as a hash or, once, in clear
    // (compared trimmed). A clear value that matches is replaced by its hash. Throws SqlError.
    bool verifyPassword(int id, const QString &typed);
    // Removes the row and the file together: false (nothing changed) when the file cannot be
    // deleted. Throws SqlError.
    bool remove(int id, const QString &name);
    // Stores the hash of the new (trimmed) password. Throws SqlError.
    void changePassword(int id, const QString &newPassword);

    // The default password of new account sets, from the settings file.
    QString defaultPassword() const;

private:
    void open(const DbParams &params, const QString &failurePrefix);

    Mode m_mode = Mode::Local;
    QString m_appPath;
    QString m_serverDir;
    QString m_cloudKey;
};
