/*
 * Approval and un-approval share one routine, run, which differs only in the flag it flips, the
 * sign it applies and its texts. With a data module the right is checked before any statement;
 * with a bare connection none is checked. Inside one BillSql transaction the header is flipped,
 * the row reread and the partner and account rows adjusted. BillErrors pass through unchanged, and
 * any other exception becomes a BillError prefixed with the failure text.
 */
#include "engine/money/MoneyPosting.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillSql.h"

MoneyPosting::MoneyPosting(Tdm &dm, const MoneyKind &kind) : m_dm(&dm), m_kind(kind) {}

MoneyPosting::MoneyPosting(const MoneyKind &kind, QSqlDatabase db) : m_kind(kind), m_db(std::move(db)) {}

QSqlDatabase MoneyPosting::database() const
{
    return m_dm ? m_dm->database() : m_db;
}

// The module's menu item must be allowed and its control not denied: btnSh for approve, btnNoSh
// for un-approve.
bool MoneyPosting::allowed(const Tdm &dm, const QString &moduleKey, bool approve)
{
    const OperatorRights &rights = dm.rights();
    return rights.allowsMenuItem(moduleKey) &&
           !rights.deniesControl(moduleKey, approve ? QStringLiteral("btnSh") : QStringLiteral("btnNoSh"));
}

void MoneyPosting::requireRight(const Tdm &dm, const QString &moduleKey, bool approve)
{
    if (!allowed(dm, moduleKey, approve))
        throw BillError(approve ? QStringLiteral("您没有审核该单据的权限。")
                                : QStringLiteral("您没有去审该单据的权限。"),
                        BillError::Kind::Refusal);
}

void MoneyPosting::approve(const QString &billCode, const QString &operatorName)
{
    run(billCode, operatorName, true);
}

void MoneyPosting::unapprove(const QString &billCode, const QString &operatorName)
{
    run(billCode, operatorName, false);
}

void MoneyPosting::run(const QString &billCode, const QString &operatorName, bool approve)
{
    const QString failed = approve ? QStringLiteral("单据审核失败。") : QStringLiteral("单据去审核失败。");
    // Only the data-module constructor carries rights to check.
    if (m_dm)
        requireRight(*m_dm, m_kind.moduleKey, approve);
    const QString code = billCode.trimmed();
    QString typeCondition;
    QVariantList typeValue;
    // The type value is placed after the operator and the number in the values below.
    if (m_kind.hasType()) {
        typeCondition = QStringLiteral(" AND BILLTYPE = ?");
        typeValue << m_kind.billType;
    }
    try {
        const QSqlDatabase db = database();
        BillSql::transact(db, failed, [&] {
            // The update sets ISSH only from the opposite state and needs one row to answer;
            // un-approval writes the operator into SHMAN as well.
            BillSql::changeExpected(
                db,
                QStringLiteral("UPDATE %1 SET ISSH = %2, SHMAN = ? WHERE BILLCODE = ?%3 AND ISSH = %4")
                    .arg(m_kind.table, approve ? "TRUE" : "FALSE", typeCondition, approve ? "FALSE" : "TRUE"),
                QVariantList{operatorName.trimmed(), code} + typeValue,
                approve ? QStringLiteral("此单据已经处于审核状态或已被删除，请刷新后再操作。")
                        : QStringLiteral("此单据已经处于去审核状态或已被删除，请刷新后再操作。"));

            // What is posted is what is stored, read inside this transaction.
            const DataSet stored =
                Sql::fetch(db, QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ?").arg(m_kind.table), {code});
            const auto text = [&](const char *column) {
                return stored.value(0, QLatin1String(column)).toString().trimmed();
            };
            const Decimal amount = DbDecimal::fromDb(stored.value(0, QStringLiteral("BILLMONEY")));
            // The sign is +1 to approve and -1 to un-approve, so un-approval moves the balances
            // back by the stored amount.
            const Decimal sign = Decimal::fromInt(approve ? 1 : -1);

            // Only kinds with a partner balance column, the advance kinds here, move a partner's
            // balance.
            if (!m_kind.partnerBalance.isEmpty()) {
                const int changed =
                    Sql::change(db,
                                QStringLiteral("UPDATE ZLCUSTOM SET %1 = COALESCE(%1, 0) + ? WHERE CUSCODE = ?")
                                    .arg(m_kind.partnerBalance),
                                {DbDecimal::toDb(amount * sign), text("CUSCODE")});
                // A count other than one means no partner has the stored code; the throw inside
                // the transaction carries the failure text first.
                if (changed != 1)
                    throw BillError(failed + QStringLiteral("往来单位“%1”已不存在。").arg(text("CUSCODE")));
            }
            if (m_kind.hasAccount) {
                int accountSign = m_kind.accountSign;
                // A type-0 kind takes its direction from the stored type: "日常收入" gives +1 and
                // anything else -1. An advance payment of 100 approved gives 1 × -1, so BANKMONEY
                // falls by 100, and un-approving it adds 100 back.
                if (accountSign == 0)
                    accountSign = text("SZTYPE") == MoneyKind::kIncome ? 1 : -1;
                const int changed = Sql::change(
                    db, QStringLiteral("UPDATE ZLBANK SET BANKMONEY = COALESCE(BANKMONEY, 0) + ? WHERE BANKCODE = ?"),
                    {DbDecimal::toDb(amount * sign * Decimal::fromInt(accountSign)), text("BANKCODE")});
                if (changed != 1)
                    throw BillError(failed + QStringLiteral("结算帐户“%1”已不存在。").arg(text("BANKCODE")));
            }
        });
    } catch (const BillError &) {
        // Rethrown as it is, so the texts built above are not prefixed a second time.
        throw;
    } catch (const std::exception &e) {
        // Any other failure, a database error included, is shown after the failure text.
        throw BillError(failed + errorText(e));
    }
}
