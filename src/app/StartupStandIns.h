#pragma once

#include <QString>

// Until the account-set and login windows exist, start-up picks the first local account set
// of the registry (creating one from the template when there is none) and logs in as "admin".
namespace StartupStandIns {

// Returns the chosen account set's name, or an empty string with *error set.
QString chooseLocalAccountSet(const QString &appPath, QString *error);

void loginAsAdmin();

} // namespace StartupStandIns
