/*
 * Keeps the default warehouse name in the settings global and the settings file, comparing names
 * trimmed.
 */
#include "engine/masterdata/DefaultWarehouse.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"

namespace DefaultWarehouse {

bool isDefault(const QString &name)
{
    const QString trimmed = name.trimmed();
    // An empty name never matches, even when the global itself is empty.
    return !trimmed.isEmpty() && globals().DefaultCK.trimmed() == trimmed;
}

void save(const QString &name)
{
    const QString trimmed = name.trimmed();
    IniFile ini(SettingsFile::path(globals().sAppPath));
    // The file is written before the global, so a throwing write leaves the global unchanged.
    ini.writeString(QLatin1String(SettingsFile::kSysSet), QLatin1String(kKey), trimmed);
    globals().DefaultCK = trimmed;
}

void forgetDeleted(const QString &name)
{
    if (isDefault(name))
        globals().DefaultCK.clear();
}

void followRename(const QString &oldName, const QString &newName)
{
    if (isDefault(oldName))
        globals().DefaultCK = newName.trimmed();
}

} // namespace DefaultWarehouse
