#pragma once

#include "engine/core/IniFile.h"

#include <QString>

// The settings globals: one member per key of "SysSet.ini" that the windows share, named after
// the key, plus the login values and the company data. Loaded once at start-up; a window that
// changes a setting writes the file and the member together.
struct Settings {
    // [FloatSet]
    QString PriceSet = QStringLiteral("0.00");
    QString CountSet = QStringLiteral("0.00");
    QString MoneySet = QStringLiteral("0.00");

    // [SysSet]
    int DBType = 326;
    int SavedPopPrint = 0;
    int SaveAndSh = 0;
    QString DefaultEmp;
    QString DefaultCK;
    int FontSize = 8;
    int MultiDB = 326;
    int SXPrice = 1;
    int JHPrice = 1;
    int iPage = 0;
    int PageCount = 100;
    int IfLogin = 0;
    int ManType = 0;
    QString AutoDir;
    int HelpTip = 0;
    int AutoSpCode = 1;
    int AutoEmpCode = 1;
    int AutoCusCode = 1;
    int iPageSize = 50;
    QString LastLoginUser = QStringLiteral("admin");
    int iOutPriceInCos = 0;
    int iInPriceInCos = 0;
    int iStockTip = 0;
    int iShowZero = 0;
    int iShowWarning = 0;
    int iDefaultUI = 1;
    int SpState = 0;
    int SameSpName = 0;
    int SameSpKg = 0;
    QString IME;

    // [Servercfg]
    QString ServerIP = QStringLiteral("127.0.0.1");

    // Not from the file.
    QString sAppPath;     // program folder, with a trailing "/"
    QString sDBName;      // current account set
    QString sDBServerDir; // the server's data folder, with a trailing separator
    QString sUKey;        // cloud key
    QString sUserName;
    QString sUserCode;
    QString sUserPwd;

    QString CompanyName;
    QString CompanyAddr;
    QString CompanyPhone;
    QString CompanyFax;
    QString CompanyMan;
    QString CompanyEmail;
    QString CompanyURL;
    QString CompanyNote;
    QString CompanyYB;
};

// The process's one set of settings globals.
Settings &globals();

// Reading and writing "SysSet.ini".
namespace SettingsFile {

inline constexpr const char *kFileName = "SysSet.ini";
inline constexpr const char *kFloatSet = "FloatSet";
inline constexpr const char *kSysSet = "SysSet";
inline constexpr const char *kServercfg = "Servercfg";

// The password of the local-network connections when "PWD" is missing.
inline constexpr const char *kDefaultServerPassword = "947";

QString path(const QString &appPath);

// Writes the default set of a new file, in its fixed order.
void writeDefaults(IniFile &ini, const QString &appPath);

// Reads every key that has a global, with the defaults of a missing key.
void read(const IniFile &ini, const QString &appPath, Settings &settings);

// The connection mode as start-up reads it: 326 unless the file has a "SysSet" section.
int readDBType(const IniFile &ini);

// Server keys, read each time a server connection is made.
struct ServerConfig {
    QString address;
    int port = 9291;
    QString user;
    QString password;
};
ServerConfig readServerConfig(const IniFile &ini);

// The cloud key "UKEY": Base64 text that decodes to blank-separated items (double quotes group
// blanks); item 3 is the server address, item 4 the database password, both trimmed.
struct CloudKey {
    QString address;
    QString password;
};
// False when the decoded key has fewer than five items.
bool parseCloudKey(const QString &ukey, CloudKey *key);

} // namespace SettingsFile
