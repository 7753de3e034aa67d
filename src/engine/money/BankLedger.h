#pragma once

#include "engine/core/PagedQuery.h"

#include <QDate>
#include <QString>

// The account ledger: every account's opening amount, whatever the dates, and the approved
// movements of the days from..to (both included), each with its signed amount: income, sales
// receipts paid into an account and advance receipts count positive; expense, purchase payments
// paid from an account and advance payments negative. Receipts and payments settled from an
// advance balance move no account and are left out. Over an account's whole history its rows add
// up to its shown balance. The columns, under plain names (the window gives them their captions):
// BILLCODE, DDATE (text), SZTYPE (the kind of movement), BANKNAME, BANKCODE, BILLNOTE and the
// signed BILLMONEY.
namespace BankLedger {

// The statement over the days, every date bound; its rows by account (its opening row first),
// date, number and kind, so pages never repeat or skip a row.
void setStatement(PagedQuery &query, const QDate &from, const QDate &to);
// The rows of one account only (all accounts when the code is blank).
SqlWhere accountCondition(const QString &accountCode);

inline const QString kAmount = QStringLiteral("BILLMONEY");

} // namespace BankLedger
