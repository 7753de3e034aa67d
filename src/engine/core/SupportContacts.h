#pragma once

#include <QUrl>

class IniFile;

// The support addresses kept in "SysSet.ini", section "Support": the web site ("WebSite", an
// http or https address) and the instant-messenger account of the support desk ("QQ", its
// number). The help commands read them from the file each time they run, so an edited file
// takes effect without a restart.
namespace SupportContacts {

inline constexpr const char *kSection = "Support";
inline constexpr const char *kWebSite = "WebSite";
inline constexpr const char *kQQ = "QQ";

// The web site; empty unless the key holds an absolute http or https address with a host.
QUrl webSite(const IniFile &ini);

// The messenger's chat address for the support account; empty unless the key holds digits
// only, so the file's value can never change what kind of address is handed to the desktop.
QUrl supportChat(const IniFile &ini);

} // namespace SupportContacts
