#pragma once

#include "engine/core/Decimal.h"

#include <QStringList>

class Tdm;

// The reads the document-entry window needs for itself (its forms' own saves live elsewhere).

// Names of the warehouses in use, in the order the database returns them.
QStringList activeWarehouseNames(Tdm &dm);

// The codes among `codes` that no goods record carries, each once, in the order given. Blank
// codes are not looked up.
QStringList unknownGoodsCodes(Tdm &dm, const QStringList &codes);

// The partner's balance in one of its balance columns (YSMONEY, YFMONEY); 0 for an unknown
// partner.
Decimal partnerBalance(Tdm &dm, const QString &balanceColumn, const QString &partnerCode);

// Whether an employee of that name is on record.
bool isEmployeeName(Tdm &dm, const QString &name);
