#pragma once

#include <QString>

// The default warehouse that document forms preselect: the key "DefaultCk" of section "SysSet"
// in "SysSet.ini" and its settings global (an empty value means none).
namespace DefaultWarehouse {

inline constexpr const char *kKey = "DefaultCk";

// Whether the warehouse is the default (names compared trimmed; an empty name never is).
bool isDefault(const QString &name);
// Writes the trimmed name to the settings file and the global. Throws IniRefused for a name
// the file cannot hold (the global is kept), IniWriteError when the file cannot be written.
void save(const QString &name);
// A deleted default warehouse: the global is emptied; the file keeps its value until the
// next start finds no such warehouse.
void forgetDeleted(const QString &name);
// A renamed default warehouse stays the default (the global; the file is the caller's).
void followRename(const QString &oldName, const QString &newName);

} // namespace DefaultWarehouse
