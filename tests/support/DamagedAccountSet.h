#pragma once

#include <QString>

// Damages an account set the way a torn write would: the first record of the table's first
// data page is marked as continued in a fragment on a line that does not exist. The file must
// not be open in the engine. Reading that record then fails with "internal Firebird consistency
// check (cannot find record fragment (248), ...)". False (with the reason) when the table has no
// record to damage.
bool damageFirstRecord(const QString &file, int relationId, QString *error);

// Damages an account set the way a lost write of a whole page would: the page is zeroed. Page 3
// of a new account set is a pointer page, which the engine reads while it attaches, so the
// damage shows at the open ("wrong page type"). The file must not be open in the engine.
bool zeroPage(const QString &file, int page, QString *error);
