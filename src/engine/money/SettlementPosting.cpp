/*
 * Approval and un-approval share one body, differing only in a direction of +1 or -1 that
 * multiplies every amount posted. Un-approving therefore reverses what approving did, using the
 * figures stored at that moment. The constructors choose where the connection comes from: the data
 * module, which also enables the right check, or a database handle given directly. run flips ISSH,
 * then reads the header and lines back and posts them, all inside one BillSql::transact call.
 */
#include "engine/money/SettlementPosting.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillSql.h"
#include "engine/money/MoneyPosting.h"

namespace {

// Used only when approving finds no stored lines; un-approving a document without lines still
// reverses its total.
const QString kNoLines = QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入");

} // namespace

SettlementPosting::SettlementPosting(Tdm &dm, const Settlement &settlement) : m_dm(&dm), m_settlement(settlement) {}

// With this constructor m_dm stays null, so no right is checked and database() returns db.
SettlementPosting::SettlementPosting(const Settlement &settlement, QSqlDatabase db)
    : m_settlement(settlement), m_db(std::move(db))
{
}

QSqlDatabase SettlementPosting::database() const
{
    return m_dm ? m_dm->database() : m_db;
}

void SettlementPosting::approve(const QString &billCode, const QString &operatorName)
{
    run(billCode, operatorName, true);
}

void SettlementPosting::unapprove(const QString &billCode, const QString &operatorName)
{
    run(billCode, operatorName, false);
}

void SettlementPosting::run(const QString &billCode, const QString &operatorName, bool approve)
{
    // Every message this run raises starts with this prefix, naming approval or un-approval.
    const QString failed = approve ? QStringLiteral("单据审核失败。") : QStringLiteral("单据去审核失败。");
    const BillKind &kind = m_settlement.kind;
    if (m_dm)
        MoneyPosting::requireRight(*m_dm, kind.moduleKey, approve);
    const QString code = billCode.trimmed();
    try {
        const QSqlDatabase db = database();
        BillSql::transact(db, failed, [&] {
            // The WHERE on the old ISSH value matches no row when the document is already in the
            // target state or deleted, which is the case the last message describes. Because this
            // update runs first, a repeated approval stops before anything is posted.
            BillSql::changeExpected(
                db,
                QStringLiteral(
                    "UPDATE SKFKBILL SET ISSH = %1, SHMAN = ? WHERE BILLCODE = ? AND BILLTYPE = ? AND ISSH = %2")
                    .arg(approve ? "TRUE" : "FALSE", approve ? "FALSE" : "TRUE"),
                {operatorName.trimmed(), code, kind.billType},
                failed + (approve ? QStringLiteral("单据已经处于审核状态或已被删除，请刷新后再操作。")
                                  : QStringLiteral("单据已经处于去审核状态或已被删除，请刷新后再操作。")));

            // What is posted is what is stored, read inside this transaction.
            const DataSet header = Sql::fetch(
                db, QStringLiteral("SELECT CUSCODE, BANKCODE, YSYF, BILLMONEY FROM SKFKBILL WHERE BILLCODE = ?"),
                {code});
            const DataSet lines = Sql::fetch(
                db,
                QStringLiteral(
                    "SELECT BUSBILLCODE, BILLTYPE, GETEDMONEY FROM SKFKBILL_2 WHERE BILLCODE = ? ORDER BY SH"),
                {code});
            // Only approval refuses an empty line set; with direction -1 an empty document still
            // posts its total back.
            if (approve && lines.isEmpty())
                throw BillError(kNoLines, BillError::Kind::Refusal);
            const QString partner = header.value(0, QStringLiteral("CUSCODE")).toString().trimmed();
            // This sign multiplies every movement below, so the same code both posts and reverses.
            const Decimal direction = Decimal::fromInt(approve ? 1 : -1);

            for (int r = 0; r < lines.rowCount(); ++r) {
                const SettledKind *settled =
                    m_settlement.kindOfText(lines.value(r, QStringLiteral("BILLTYPE")).toString());
                if (!settled)
                    continue; // a line of no known kind settles nothing
                const QString number = lines.value(r, QStringLiteral("BUSBILLCODE")).toString().trimmed();
                // Example: a sales-return line of 300 (sign -1) gives 300 × -1 × 1 = -300 when
                // approved, so the return's GETEDMONEY falls by 300; un-approving adds 300 back.
                const Decimal delta = DbDecimal::fromDb(lines.value(r, QStringLiteral("GETEDMONEY"))) *
                                      Decimal::fromInt(settled->sign) * direction;
                // CUSCODE in the WHERE makes a document of another partner match no row, just like
                // a missing one, so both fail the changed != 1 test.
                const int changed = Sql::change(db,
                                                QStringLiteral("UPDATE %1 SET GETEDMONEY = COALESCE(GETEDMONEY, 0) + ? "
                                                               "WHERE BILLCODE = ? AND BILLTYPE = ? AND CUSCODE = ?")
                                                    .arg(settled->table),
                                                {DbDecimal::toDb(delta), number, settled->billType, partner});
                if (changed != 1)
                    throw BillError(failed + QStringLiteral("结算的单据“%1”已不存在或不属于本往来单位。").arg(number));
                // Settled exactly when the settled amount equals the amount due, at every decimal.
                if (!settled->isOpening())
                    Sql::change(
                        db,
                        QStringLiteral("UPDATE BUSBILL SET ISOVER = (COALESCE(YSMONEY, 0) = COALESCE(GETEDMONEY, 0)) "
                                       "WHERE BILLCODE = ? AND BILLTYPE = ?"),
                        {number, settled->billType});
            }

            const Decimal total = DbDecimal::fromDb(header.value(0, QStringLiteral("BILLMONEY")));
            // From the advance balance the total is always subtracted on approval, for receipts
            // and payments alike; accountSign is not applied. Example: a total of 500 gives
            // YSMONEY - 500 on approval and - (-500) on un-approval.
            if (header.value(0, QStringLiteral("YSYF")).toBool()) {
                const int changed =
                    Sql::change(db,
                                QStringLiteral("UPDATE ZLCUSTOM SET %1 = COALESCE(%1, 0) - ? WHERE CUSCODE = ?")
                                    .arg(m_settlement.advanceBalance),
                                {DbDecimal::toDb(total * direction), partner});
                if (changed != 1)
                    throw BillError(failed + QStringLiteral("往来单位“%1”已不存在。").arg(partner));
            } else {
                const QString account = header.value(0, QStringLiteral("BANKCODE")).toString().trimmed();
                // Example: a receipt (accountSign +1) of 500 adds 500 to BANKMONEY on approval; a
                // payment (-1) subtracts 500; un-approval flips both.
                const int changed = Sql::change(
                    db, QStringLiteral("UPDATE ZLBANK SET BANKMONEY = COALESCE(BANKMONEY, 0) + ? WHERE BANKCODE = ?"),
                    {DbDecimal::toDb(total * direction * Decimal::fromInt(m_settlement.accountSign)), account});
                if (changed != 1)
                    throw BillError(failed + QStringLiteral("结算帐户“%1”已不存在。").arg(account));
            }
        });
    } catch (const BillError &) {
        // A BillError already carries its full text, so it passes through without a second prefix.
        throw;
    } catch (const std::exception &e) {
        // Any other failure inside the transaction becomes a BillError, with the prefix and
        // errorText's rendering of it.
        throw BillError(failed + errorText(e));
    }
}
