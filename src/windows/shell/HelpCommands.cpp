/*
 * Opens the help menu's three destinations: the manual shipped in the program folder, and the web
 * site and support chat addresses that SupportContacts reads from the settings file. Each command
 * first checks its target and, when the target is missing or unset, says so in a box that names
 * the file or the settings key to fill. Otherwise it hands the address to DesktopOpener and warns
 * if nothing opened it.
 */
#include "windows/shell/HelpCommands.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SupportContacts.h"
#include "engine/shell/DesktopOpener.h"
#include "windows/widgets/CommonDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace HelpCommands {

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");

IniFile settingsFile()
{
    return IniFile(SettingsFile::path(globals().sAppPath));
}

// Where the key lives, as the box names it for whoever sets it.
QString keyPlace(const char *key)
{
    return QStringLiteral("程序文件夹中 %1 的 [%2] 节 %3 项")
        .arg(QLatin1String(SettingsFile::kFileName), QLatin1String(SupportContacts::kSection), QLatin1String(key));
}

} // namespace

QString manualPath(const QString &appPath)
{
    // appPath is joined as it stands, so it must end in a separator: "/opt/app/" gives
    // "/opt/app/manual/index.html".
    return appPath + QStringLiteral("manual/index.html");
}

void openManual()
{
    const QString path = manualPath(globals().sAppPath);
    // The absolute native path is shown, so the user can find the file even when appPath is
    // relative.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(path).isFile()) {
        ShowWarning(QStringLiteral("没有找到操作说明文件：\n") + shown, kWarningTitle);
        return;
    }
    if (!DesktopOpener::open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        ShowWarning(QStringLiteral("不能打开操作说明，本机没有可以显示网页的程序。\n操作说明文件：") + shown,
                    kWarningTitle);
}

void openWebSite()
{
    const QUrl site = SupportContacts::webSite(settingsFile());
    // An empty address is treated as not set, and the box names the key to fill.
    if (site.isEmpty()) {
        ShowInfo(QStringLiteral("没有设置官方网站的网址。\n请在") + keyPlace(SupportContacts::kWebSite) +
                     QStringLiteral("填写网址（以 http:// 或 https:// 开头）。"),
                 kInfoTitle);
        return;
    }
    if (!DesktopOpener::open(site))
        ShowWarning(QStringLiteral("不能打开官方网站，本机没有可以显示网页的程序。\n网址：") + site.toString(),
                    kWarningTitle);
}

void openSupportChat()
{
    const QUrl chat = SupportContacts::supportChat(settingsFile());
    if (chat.isEmpty()) {
        ShowInfo(QStringLiteral("没有设置在线咨询的QQ号码。\n请在") + keyPlace(SupportContacts::kQQ) +
                     QStringLiteral("填写号码（只填数字）。"),
                 kInfoTitle);
        return;
    }
    if (!DesktopOpener::open(chat))
        ShowWarning(QStringLiteral("不能打开QQ对话，本机没有安装QQ软件。"), kWarningTitle);
}

} // namespace HelpCommands
