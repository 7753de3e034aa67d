/*
 * Writes and reads the rows of one money document kind, shaping every statement from its
 * MoneyKind. The BILLTYPE condition and value are added only for a kind that shares its table, and
 * the partner, account and income columns only for kinds that have them. saveNew draws a number
 * through BillNumbering and inserts inside the callback it passes. saveEdit and remove each run in
 * one BillSql transaction and change the row on the condition of its state. Refusals are thrown as
 * BillError of kind Refusal, and kSaveFailed or kDeleteFailed is passed on as the failure text.
 */
#include "engine/money/MoneyBillStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillNumbering.h"
#include "engine/documents/BillSql.h"

#include <QStringList>

namespace {

// The failure texts handed to the numbering and transaction helpers, one for any save and one for
// a delete.
const QString kSaveFailed = QStringLiteral("保存单据失败。");
const QString kDeleteFailed = QStringLiteral("删除单据失败。");

// The current time as text in the startup date-time format, written as INPUTDATE on insert and as
// LASTDATE on every write.
QString now()
{
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

} // namespace

// The whole table ordered by number; a kind with a type also filters on BILLTYPE, so the two kinds
// sharing INITMONEY or YSYFMONEY list apart (an advance payment filters on "2").
ListSource MoneyBillStore::listSource(const MoneyKind &kind)
{
    ListSource source;
    source.selectFrom = QStringLiteral("SELECT * FROM %1").arg(kind.table);
    source.orderBy = QStringLiteral("BILLCODE");
    if (kind.hasType()) {
        source.typeColumn = QStringLiteral("BILLTYPE");
        source.typeValue = QString::number(kind.billType);
    }
    return source;
}

// With the data module, the database is asked of it on each use; with a connection given directly,
// m_dm stays null and that connection is used.
MoneyBillStore::MoneyBillStore(Tdm &dm, const MoneyKind &kind) : m_dm(&dm), m_kind(kind) {}

MoneyBillStore::MoneyBillStore(const MoneyKind &kind, QSqlDatabase db) : m_kind(kind), m_db(std::move(db)) {}

QSqlDatabase MoneyBillStore::database() const
{
    return m_dm ? m_dm->database() : m_db;
}

// Goes at the end of a WHERE clause and pairs with withType, which appends the matching value
// last, so no placeholder may follow it in a statement.
QString MoneyBillStore::typeCondition() const
{
    return m_kind.hasType() ? QStringLiteral(" AND BILLTYPE = ?") : QString();
}

// Takes the list by value and returns it with billType appended, or unchanged for a kind of a
// one-kind table.
QVariantList MoneyBillStore::withType(QVariantList values) const
{
    if (m_kind.hasType())
        values << m_kind.billType;
    return values;
}

// The columns both insert and update write: texts trimmed, the amount through DbDecimal, the
// operator given and LASTDATE now. Columns a kind lacks are left out, so income and expense writes
// no CUSCODE. BILLCODE, INPUTDATE, BILLTYPE, ISSH and GETEDMONEY are not here, which is why an
// edit leaves them as stored.
QList<std::pair<QString, QVariant>> MoneyBillStore::fields(const MoneyBill &bill, const QString &operatorName) const
{
    QList<std::pair<QString, QVariant>> f{{QStringLiteral("DDATE"), bill.date},
                                          {QStringLiteral("BILLMAN"), bill.handler.trimmed()},
                                          {QStringLiteral("BILLMONEY"), DbDecimal::toDb(bill.amount)},
                                          {QStringLiteral("BILLNOTE"), bill.note.trimmed()},
                                          {QStringLiteral("OPERMAN"), operatorName.trimmed()},
                                          {QStringLiteral("LASTDATE"), now()}};
    if (m_kind.hasPartner)
        f << std::pair{QStringLiteral("CUSCODE"), QVariant(bill.partnerCode.trimmed())}
          << std::pair{QStringLiteral("CUSNAME"), QVariant(bill.partnerName.trimmed())};
    if (m_kind.hasAccount)
        f << std::pair{QStringLiteral("BANKCODE"), QVariant(bill.accountCode.trimmed())}
          << std::pair{QStringLiteral("BANKNAME"), QVariant(bill.accountName.trimmed())};
    if (m_kind.hasIncomeType)
        f << std::pair{QStringLiteral("SZTYPE"), QVariant(bill.incomeType.trimmed())}
          << std::pair{QStringLiteral("FEETYPE"), QVariant(bill.feeType.trimmed())};
    return f;
}

// Only exactly zero is refused here; a negative amount passes.
void MoneyBillStore::checkAmount(const MoneyBill &bill) const
{
    if (bill.amount.isZero())
        throw BillError(QStringLiteral("单据金额不能为0。"), BillError::Kind::Refusal);
}

void MoneyBillStore::checkPartnerFree(const QSqlDatabase &db, const MoneyBill &bill) const
{
    if (!m_kind.onePerPartner)
        return;
    // The partner's row is locked first: two clients saving a balance for one partner at once
    // take turns, and the second then finds the first's.
    Sql::fetch(db, QStringLiteral("SELECT CUSCODE FROM ZLCUSTOM WHERE CUSCODE = ? WITH LOCK"),
               {bill.partnerCode.trimmed()});
    // Another row of this table and type with the same partner but a different number is a repeat;
    // leaving out the document's own number lets an edit keep its partner, and a new one is tested
    // under the number just drawn.
    const DataSet others =
        Sql::fetch(db,
                   QStringLiteral("SELECT FIRST 1 BILLCODE FROM %1 WHERE CUSCODE = ? AND BILLCODE <> ?%2")
                       .arg(m_kind.table, typeCondition()),
                   withType({bill.partnerCode.trimmed(), bill.billCode.trimmed()}));
    if (!others.isEmpty())
        throw BillError(m_kind.repeatedPartner, BillError::Kind::Refusal);
}

// The amount is checked before any number is drawn.
QString MoneyBillStore::saveNew(const MoneyBill &given, const QString &operatorName)
{
    checkAmount(given);
    const QSqlDatabase db = database();
    return BillNumbering::SaveWithNewBillCode(
        db, m_kind.table, QStringLiteral("BILLCODE"), m_kind.numberHeader, kSaveFailed, [&](const QString &billCode) {
            MoneyBill bill = given;
            bill.billCode = billCode;
            checkPartnerFree(db, bill);
            // BILLCODE and INPUTDATE are written only here, on insert.
            QStringList columns{QStringLiteral("BILLCODE"), QStringLiteral("INPUTDATE")};
            QVariantList values{billCode, now()};
            for (const auto &[column, value] : fields(bill, operatorName)) {
                columns << column;
                values << value;
            }
            if (m_kind.hasType()) {
                columns << QStringLiteral("BILLTYPE");
                values << m_kind.billType;
            }
            // A kind with approval starts as a draft with ISSH false and an empty approver; a kind
            // without approval starts with a settled amount (GETEDMONEY) of zero instead.
            if (m_kind.approval) {
                columns << QStringLiteral("ISSH") << QStringLiteral("SHMAN");
                values << false << QString();
            } else {
                columns << QStringLiteral("GETEDMONEY");
                values << DbDecimal::toDb(Decimal());
            }
            // Sql::marks gives one placeholder per value, so columns and values must grow in step.
            Sql::change(db,
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_kind.table, columns.join(QStringLiteral(", ")), Sql::marks(int(values.size()))),
                        values);
        });
}

void MoneyBillStore::saveEdit(const MoneyBill &bill, const QString &operatorName)
{
    const QString code = bill.billCode.trimmed();
    // An empty number means the document was never stored; this is checked before the amount.
    if (code.isEmpty())
        throw BillError(QStringLiteral("单据编号为空，不能保存。"), BillError::Kind::Refusal);
    checkAmount(bill);
    QStringList assignments;
    QVariantList values;
    for (const auto &[column, value] : fields(bill, operatorName)) {
        assignments << column + QStringLiteral(" = ?");
        values << value;
    }
    // Value order matches the statement: the assignments, then BILLCODE, then BILLTYPE appended by
    // withType.
    values << code;
    const QSqlDatabase db = database();
    BillSql::transact(db, kSaveFailed, [&] {
        // With approval only a draft can change; no row answering means it was approved or deleted
        // meanwhile, which the message says.
        if (m_kind.approval) {
            BillSql::changeExpected(db,
                                    QStringLiteral("UPDATE %1 SET %2 WHERE BILLCODE = ?%3 AND ISSH = FALSE")
                                        .arg(m_kind.table, assignments.join(QStringLiteral(", ")), typeCondition()),
                                    withType(values), QStringLiteral("单据已审核或已被删除，不能保存修改。"));
            return;
        }
        // The row first: an approval settling it meanwhile now conflicts with this change.
        BillSql::changeExpected(db,
                                QStringLiteral("UPDATE %1 SET %2 WHERE BILLCODE = ?%3")
                                    .arg(m_kind.table, assignments.join(QStringLiteral(", ")), typeCondition()),
                                withType(values), QStringLiteral("单据已被删除，不能保存修改。"));
        // Checked after the row has been updated, within the same transaction.
        if (isNamedBySettlement(code))
            throw BillError(m_kind.namedEditRefusal, BillError::Kind::Refusal);
        // Runs last, after the row itself has been changed.
        checkPartnerFree(db, bill);
    });
}

// Mirrors saveEdit: a kind with approval deletes only a draft; otherwise the row is deleted first
// and the delete is refused if a settlement line names the number.
void MoneyBillStore::remove(const QString &billCode)
{
    const QString code = billCode.trimmed();
    const QSqlDatabase db = database();
    BillSql::transact(db, kDeleteFailed, [&] {
        if (m_kind.approval) {
            BillSql::changeExpected(db,
                                    QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?%2 AND ISSH = FALSE")
                                        .arg(m_kind.table, typeCondition()),
                                    withType({code}), QStringLiteral("单据已审核或已被删除，不能删除。"));
            return;
        }
        BillSql::changeExpected(
            db, QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?%2").arg(m_kind.table, typeCondition()),
            withType({code}), QStringLiteral("单据已被删除。"));
        if (isNamedBySettlement(code))
            throw BillError(m_kind.namedDeleteRefusal, BillError::Kind::Refusal);
    });
}

// An empty DataSet when nothing matches; the type condition keeps a document of the other kind
// sharing the table from answering.
DataSet MoneyBillStore::row(const QString &billCode)
{
    return Sql::fetch(database(),
                      QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ?%2").arg(m_kind.table, typeCondition()),
                      withType({billCode.trimmed()}));
}

// Any line in SKFKBILL_2 whose BUSBILLCODE equals the trimmed number counts; the document's table
// and type are not part of the test.
bool MoneyBillStore::isNamedBySettlement(const QString &billCode)
{
    return !Sql::fetch(database(), QStringLiteral("SELECT FIRST 1 BILLCODE FROM SKFKBILL_2 WHERE BUSBILLCODE = ?"),
                       {billCode.trimmed()})
                .isEmpty();
}
