#pragma once

#include "engine/core/DataSetModel.h"

#include <QList>
#include <QString>

// The columns of the money lists.
namespace MoneyColumns {

inline QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Advance money: the partner under its captions and the amount under its caption.
QList<GridColumn> advance(const QString &code, const QString &name, const QString &amount);
// Income and expense.
QList<GridColumn> incomeExpense();
// Opening balances: the partner, the amount and the settled amount under their captions.
QList<GridColumn> opening(const QString &code, const QString &name, const QString &amount, const QString &settled);

} // namespace MoneyColumns
