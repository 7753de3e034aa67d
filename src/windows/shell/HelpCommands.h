#pragma once

#include <QString>

// The help menu's commands: the operating manual that ships in the program folder, the web
// site and the chat with the support account. Each address goes to the desktop through
// DesktopOpener; what is not set or cannot be opened is said in a box, never thrown.
namespace HelpCommands {

// "<program folder>/manual/index.html": the manual's contents page.
QString manualPath(const QString &appPath);

void openManual();      // "操作说明"
void openWebSite();     // "访问官方网站"
void openSupportChat(); // "在线QQ咨询(本机需装QQ软件)"

} // namespace HelpCommands
