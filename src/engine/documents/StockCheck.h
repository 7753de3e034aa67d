#pragma once

#include "engine/core/Decimal.h"

#include <QSqlDatabase>
#include <QString>

// True when qty exceeds the stock of the goods in the warehouse (no stock row counts as 0), the
// question a document asks before it issues goods. Codes are trimmed. Throws SqlError.
bool CheckStock(const QSqlDatabase &db, const QString &spCode, const QString &ckName, Decimal qty);
