/*
 * Builds one statement that joins the ledger's branches with UNION ALL, each branch mapping one
 * table's columns onto the common names. The opening branch has no condition and binds no dates.
 * Each other branch keeps approved rows (ISSH = TRUE) whose DDATE falls between the two days, and
 * binds from and to in branch order, so the values line up with the "?" marks in the joined text.
 * The union is wrapped as LEDGER so that filters and the order key can use the common names.
 */
#include "engine/money/BankLedger.h"

#include <QStringList>

namespace BankLedger {

namespace {

// Every field is an SQL fragment pasted into the statement text, not a bound value.
struct Branch {
    const char *table;
    const char *number;
    const char *date;
    const char *kind;   // a column or a quoted text
    // Outflows are negated with "0 - " so that a plain sum gives the balance.
    const char *amount; // signed
    const char *note;
    // nullptr marks the opening branch: no date filter and no approval filter.
    const char *condition; // with "?" for the two days, or none
};

// In the order the ledger has always listed them.
const Branch kBranches[] = {
    {"ZLBANK", "BANKCODE", "INPUTDATE", "'期初金额'", "INITMONEY", "BANKNOTE", nullptr},
    {"SZBILL", "BILLCODE", "DDATE", "SZTYPE", "BILLMONEY", "BILLNOTE", "SZTYPE = '日常收入'"},
    {"SZBILL", "BILLCODE", "DDATE", "SZTYPE", "0 - BILLMONEY", "BILLNOTE", "SZTYPE = '日常支出'"},
    {"SKFKBILL", "BILLCODE", "DDATE", "'销售收入'", "BILLMONEY", "BILLNOTE", "BILLTYPE = 1 AND YSYF = FALSE"},
    {"YSYFMONEY", "BILLCODE", "DDATE", "'预收款项'", "BILLMONEY", "BILLNOTE", "BILLTYPE = 1"},
    {"YSYFMONEY", "BILLCODE", "DDATE", "'预付款项'", "0 - BILLMONEY", "BILLNOTE", "BILLTYPE = 2"},
    {"SKFKBILL", "BILLCODE", "DDATE", "'采购支出'", "0 - BILLMONEY", "BILLNOTE", "BILLTYPE = 2 AND YSYF = FALSE"},
};

} // namespace

void setStatement(PagedQuery &query, const QDate &from, const QDate &to)
{
    QStringList selects;
    QVariantList days;
    for (const Branch &b : kBranches) {
        // The opening row's date is the account's creation time text; the documents' dates are
        // shown as text alike.
        const QString date =
            b.condition ? QStringLiteral("CAST(%1 AS VARCHAR(50))").arg(QLatin1String(b.date)) : QLatin1String(b.date);
        // Each column is cast to one type so that every branch of the union agrees, with amounts
        // as NUMERIC(18,4).
        QString select = QStringLiteral("SELECT %1 AS BILLCODE, %2 AS DDATE, CAST(%3 AS VARCHAR(500)) AS SZTYPE, "
                                        "BANKNAME, BANKCODE, %4 AS BILLNOTE, CAST(%5 AS NUMERIC(18,4)) AS BILLMONEY "
                                        "FROM %6")
                             .arg(QLatin1String(b.number), date, QString::fromUtf8(b.kind), QLatin1String(b.note),
                                  QLatin1String(b.amount), QLatin1String(b.table));
        if (b.condition) {
            select += QStringLiteral(" WHERE %1 AND DDATE BETWEEN ? AND ? AND ISSH = TRUE")
                          .arg(QString::fromUtf8(b.condition));
            // Two values for each conditioned branch; the six such branches bind twelve values.
            days << from << to;
        }
        selects << select;
    }
    // The CASE gives the opening branch's kind text a 0, so each account's opening row sorts
    // before its movements.
    query.setStatement(
        QStringLiteral("SELECT * FROM (%1) LEDGER").arg(selects.join(QStringLiteral(" UNION ALL "))),
        QStringLiteral("BANKCODE, CASE WHEN SZTYPE = '期初金额' THEN 0 ELSE 1 END, DDATE, BILLCODE, SZTYPE"), days);
}

SqlWhere accountCondition(const QString &accountCode)
{
    const QString code = accountCode.trimmed();
    // A blank code gives an empty SqlWhere, which leaves every account in.
    return code.isEmpty() ? SqlWhere() : SqlWhere(QStringLiteral("BANKCODE = ?"), {code});
}

} // namespace BankLedger
