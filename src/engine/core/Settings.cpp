/*
 * Loads and saves the settings in "SysSet.ini" and holds the process's one Settings object.
 * Defaults are written in three runs of keys, one each for FloatSet, SysSet and Servercfg, and
 * read back with the same defaults, apart from CountSet. Start-up reads DBType alone, through
 * readDBType, and the server keys are read anew each time a connection is made. The cloud key is
 * parsed from Base64 text into its address and password items.
 */
#include "engine/core/Settings.h"

#include "engine/core/Common.h"

#include <iterator>

Settings &globals()
{
    // Built on first use and kept until the process ends, so each caller shares the same members.
    static Settings settings;
    return settings;
}

namespace SettingsFile {

namespace {

// Built once from the section constants; Entry holds references to these, so they must live as
// long as any table that names them.
const QString F = QLatin1String(kFloatSet);
const QString S = QLatin1String(kSysSet);
const QString C = QLatin1String(kServercfg);

// appPath is expected to end with a separator, as sAppPath does, so the folder sits inside the
// program folder.
QString backupDir(const QString &appPath)
{
    return appPath + QStringLiteral("Backup");
}

} // namespace

QString path(const QString &appPath)
{
    return appPath + QLatin1String(kFileName);
}

// The password is stored Base64-encoded, matching the Base64Decode in readServerConfig.
void writeDefaults(IniFile &ini, const QString &appPath)
{
    struct Entry {
        const QString &section;
        const char *key;
        QString value;
    };
    const Entry entries[] = {
        {F, "PriceSet", QStringLiteral("0.00")},
        {F, "CountSet", QStringLiteral("0.")},
        {F, "MoneySet", QStringLiteral("0.00")},
        {S, "SavedPopPrint", QStringLiteral("0")},
        {S, "SaveAndSh", QStringLiteral("0")},
        {S, "DefaultEmp", QString()},
        {S, "DefaultCK", QString()},
        {S, "FontSize", QStringLiteral("8")},
        {S, "MultiDB", QStringLiteral("326")},
        {S, "SXPrice", QStringLiteral("1")},
        {S, "JHPrice", QStringLiteral("1")},
        {S, "iPage", QStringLiteral("0")},
        {S, "PageCount", QStringLiteral("100")},
        {S, "IfLogin", QStringLiteral("0")},
        {S, "ManType", QStringLiteral("0")},
        {S, "AutoDir", backupDir(appPath)},
        {S, "HelpTip", QStringLiteral("0")},
        {S, "DBType", QStringLiteral("326")},
        {S, "AutoSpCode", QStringLiteral("1")},
        {S, "AutoEmpCode", QStringLiteral("1")},
        {S, "AutoCusCode", QStringLiteral("1")},
        {S, "iPageSize", QStringLiteral("50")},
        {S, "LastLoginUser", QStringLiteral("admin")},
        {S, "iOutPriceInCos", QStringLiteral("0")},
        {S, "iDefaultUI", QStringLiteral("1")},
        {S, "iInPriceInCos", QStringLiteral("0")},
        {S, "iStockTip", QStringLiteral("0")},
        {S, "iShowZero", QStringLiteral("0")},
        {S, "iShowWarning", QStringLiteral("0")},
        {S, "SpState", QStringLiteral("0")},
        {C, "ServerIP", QStringLiteral("127.0.0.1")},
        {C, "LoginNetName", QStringLiteral("SYSDBA")},
        {C, "PWD", Base64Encode(QLatin1String(kDefaultServerPassword))},
    };
    // One write for each section's run of keys.
    QList<std::pair<QString, QString>> run;
    // Adjacent entries with the same section are merged into one write. With this table that gives
    // three writes: 3 keys for FloatSet, 27 for SysSet and 3 for Servercfg. A section that came
    // back later in the table would get a second write.
    for (size_t i = 0; i < std::size(entries); ++i) {
        run.append({QLatin1String(entries[i].key), entries[i].value});
        if (i + 1 == std::size(entries) || entries[i + 1].section != entries[i].section) {
            ini.writeStrings(entries[i].section, run);
            run.clear();
        }
    }
}

void read(const IniFile &ini, const QString &appPath, Settings &s)
{
    auto text = [&](const QString &section, const char *key, const QString &def) {
        return ini.readString(section, QLatin1String(key), def);
    };
    // Integer keys are read only from SysSet; a text key takes its section explicitly.
    auto number = [&](const char *key, int def) { return ini.readInteger(S, QLatin1String(key), def); };

    s.PriceSet = text(F, "PriceSet", QStringLiteral("0.00"));
    s.CountSet = text(F, "CountSet", QStringLiteral("0.00"));
    s.MoneySet = text(F, "MoneySet", QStringLiteral("0.00"));

    s.DBType = number("DBType", 326);
    s.SavedPopPrint = number("SavedPopPrint", 0);
    s.SaveAndSh = number("SaveAndSh", 0);
    s.DefaultEmp = text(S, "DefaultEmp", QString());
    s.DefaultCK = text(S, "DefaultCK", QString());
    s.FontSize = number("FontSize", 8);
    s.MultiDB = number("MultiDB", 326);
    s.SXPrice = number("SXPrice", 1);
    s.JHPrice = number("JHPrice", 1);
    s.iPage = number("iPage", 0);
    s.PageCount = number("PageCount", 100);
    s.IfLogin = number("IfLogin", 0);
    s.ManType = number("ManType", 0);
    // A missing AutoDir falls back to the Backup folder under appPath, as writeDefaults stores it.
    s.AutoDir = text(S, "AutoDir", backupDir(appPath));
    s.HelpTip = number("HelpTip", 0);
    s.AutoSpCode = number("AutoSpCode", 1);
    s.AutoEmpCode = number("AutoEmpCode", 1);
    s.AutoCusCode = number("AutoCusCode", 1);
    s.iPageSize = number("iPageSize", 50);
    s.LastLoginUser = text(S, "LastLoginUser", QStringLiteral("admin"));
    s.iOutPriceInCos = number("iOutPriceInCos", 0);
    s.iInPriceInCos = number("iInPriceInCos", 0);
    s.iStockTip = number("iStockTip", 0);
    s.iShowZero = number("iShowZero", 0);
    s.iShowWarning = number("iShowWarning", 0);
    s.iDefaultUI = number("iDefaultUI", 1);
    s.SpState = number("SpState", 0);
    s.SameSpName = number("SameSpName", 0);
    s.SameSpKg = number("SameSpKg", 0);
    s.IME = text(S, "IME", QString());

    s.ServerIP = text(C, "ServerIP", QStringLiteral("127.0.0.1"));
}

int readDBType(const IniFile &ini)
{
    // With no SysSet section the key is not looked up at all, and a missing key inside the section
    // also gives 326.
    if (!ini.sectionExists(S))
        return 326;
    return ini.readInteger(S, QStringLiteral("DBType"), 326);
}

ServerConfig readServerConfig(const IniFile &ini)
{
    ServerConfig config;
    config.address = ini.readString(C, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")).trimmed();
    bool ok = false;
    // The port is read as text and trimmed before parsing, so " 9300 " gives 9300. Empty or
    // non-numeric text gives 9291.
    const int port = ini.readString(C, QStringLiteral("ServerPort"), QStringLiteral("9291")).trimmed().toInt(&ok);
    config.port = ok ? port : 9291;
    config.user = ini.readString(C, QStringLiteral("LoginName"), QStringLiteral("SYSDBA")).trimmed();
    // A PWD key that is present is decoded even when it is empty; only a missing key falls back to
    // the built-in password.
    if (ini.valueExists(C, QStringLiteral("PWD")))
        config.password = Base64Decode(ini.readString(C, QStringLiteral("PWD"), QString())).trimmed();
    else
        config.password = QLatin1String(kDefaultServerPassword);
    return config;
}

bool parseCloudKey(const QString &ukey, CloudKey *key)
{
    QStringList items;
    QString current;
    bool quoted = false;
    bool any = false;
    // A double quote flips quoting and is dropped. A blank outside quotes ends an item, but only
    // if something was seen since the last one, so repeated blanks add no empty items while ""
    // does add one.
    for (const QChar c : Base64Decode(ukey)) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any)
                items << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        items << current;
    // For example, a b "c d" e f splits into a, b, c d, e and f, which gives address e and
    // password f.
    if (items.size() < 5)
        return false;
    key->address = items[3].trimmed();
    key->password = items[4].trimmed();
    return true;
}

} // namespace SettingsFile
