#include "engine/documents/BillApproval.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillSql.h"
#include "engine/documents/MovementTotals.h"
#include "engine/documents/OrderProgress.h"
#include "engine/documents/StockPosting.h"

#include <QHash>

namespace {

const QString kNoLines = QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入");

// The lines with the unit price of the column priceColumn of the rows (none: 0).
QList<StockLine> stockLines(const DataSet &rows, const QString &priceColumn)
{
    QList<StockLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        StockLine line;
        line.goods = GoodsTexts::fromRow(rows, r);
        line.qty = DbDecimal::fromDb(rows.value(r, QStringLiteral("SPQTY")));
        line.price = priceColumn.isEmpty() ? Decimal() : DbDecimal::fromDb(rows.value(r, priceColumn));
        line.amount = DbDecimal::fromDb(rows.value(r, QStringLiteral("SPMONEY")));
        lines << line;
    }
    return lines;
}

} // namespace

BillApproval::BillApproval(Tdm &dm, const BillKind &kind) : m_dm(&dm), m_kind(kind) {}

BillApproval::BillApproval(const BillKind &kind, QSqlDatabase db) : m_kind(kind), m_db(std::move(db)) {}

QSqlDatabase BillApproval::database() const
{
    return m_dm ? m_dm->database() : m_db;
}

void BillApproval::approve(const QString &billCode, const QString &operatorName, bool fromList)
{
    run(billCode, operatorName, true, fromList);
}

void BillApproval::unapprove(const QString &billCode, const QString &operatorName)
{
    run(billCode, operatorName, false, true);
}

void BillApproval::run(const QString &billCode, const QString &operatorName, bool approve, bool fromList)
{
    const bool setOver = fromList && m_kind.listApprovalSetsOver;
    const QString code = billCode.trimmed();
    const QString failed = approve ? QStringLiteral("单据审核失败。") : m_kind.unapprovalFailed;
    const QString stale = failed + (approve ? QStringLiteral("单据已经处于审核状态或已被删除，请刷新后再操作。")
                                            : QStringLiteral("单据已经处于去审核状态或已被删除，请刷新后再操作。"));
    const QString header = Sql::identifier(m_kind.headerTable);
    QString typeCondition;
    QVariantList typeValue;
    if (!m_kind.billType.isEmpty()) {
        typeCondition = QStringLiteral(" AND BILLTYPE = ?");
        typeValue << m_kind.billType;
    }

    // Nothing is written before the transaction's work starts: a failure until then (no
    // connection, no transaction) is one of preparing the action.
    bool started = false;
    try {
        const QSqlDatabase db = database();
        BillSql::transact(db, failed, [&] {
            started = true;
            // The state change comes first: exactly one client can move the document out of the
            // state it expects, and the others find no row (or wait for it and then conflict).
            QString sql = QStringLiteral("UPDATE %1 SET ISSH = %2, SHMAN = ?").arg(header, approve ? "TRUE" : "FALSE");
            if (setOver)
                sql += QStringLiteral(", ISOVER = (COALESCE(YSMONEY, 0) = COALESCE(GETEDMONEY, 0))");
            sql += QStringLiteral(" WHERE BILLCODE = ?%1 AND ISSH = %2").arg(typeCondition, approve ? "FALSE" : "TRUE");
            BillSql::changeExpected(db, sql, QVariantList{operatorName.trimmed(), code} + typeValue, stale);

            if (!approve && !m_kind.settlementRefusal.isEmpty() && isNamedBySettlement(db, code))
                throw BillError(m_kind.settlementRefusal, BillError::Kind::Refusal);
            if (!m_kind.madeIntoTable.isEmpty()) {
                // An order keeps its approval while any document made from it names it, and is not
                // approved under an approved one of its partner, which advanced nothing when it was
                // approved and whose un-approval would then take quantities off it. Another
                // partner's documents never move the order.
                if (!approve && OrderProgress::isNamed(db, m_kind, code, OrderProgress::Naming::Any))
                    throw BillError(m_kind.namedRefusal, BillError::Kind::Refusal);
                if (approve && OrderProgress::isNamed(db, m_kind, code, OrderProgress::Naming::ApprovedOfItsPartner))
                    throw BillError(m_kind.namedApprovalRefusal, BillError::Kind::Refusal);
            }

            // What is posted is what is stored, read inside this transaction: the warehouses of
            // the header, its product and the lines in their order.
            const bool withOrder = !m_kind.orderTable.isEmpty();
            const QList<StockSideColumns> &sides = m_kind.stockSides;
            QStringList headerColumns;
            QStringList lineColumns{m_kind.linesHaveAmount ? QStringLiteral("SPMONEY")
                                                           : QStringLiteral("CAST(0 AS NUMERIC(18,4)) AS SPMONEY")};
            for (int i = 0; i < sides.size(); ++i) {
                const QString column = Sql::identifier(sides[i].warehouseColumn);
                const QString price =
                    sides[i].priceColumn.isEmpty()
                        ? QString()
                        : QStringLiteral("%1 AS COSTPRICE%2").arg(Sql::identifier(sides[i].priceColumn)).arg(i);
                switch (sides[i].goods) {
                case StockGoods::Lines:
                    headerColumns << QStringLiteral("%1 AS WAREHOUSE%2").arg(column).arg(i);
                    if (!price.isEmpty())
                        lineColumns << price;
                    break;
                case StockGoods::Product:
                    // The header's product reads as a line: its code, texts, quantity and cost.
                    headerColumns << QStringLiteral("%1 AS WAREHOUSE%2").arg(column).arg(i)
                                  << QStringLiteral(
                                         "SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY, SPMONEY");
                    if (!price.isEmpty())
                        headerColumns << price;
                    break;
                case StockGoods::LinesOwnWarehouse:
                    lineColumns << QStringLiteral("%1 AS WAREHOUSE%2").arg(column).arg(i);
                    if (!price.isEmpty())
                        lineColumns << price;
                    break;
                }
            }
            if (!sides.isEmpty())
                headerColumns << QStringLiteral("BILLCODE");
            if (withOrder)
                headerColumns << QStringLiteral("DBILLCODE") << QStringLiteral("CUSCODE");
            DataSet stored;
            if (!headerColumns.isEmpty())
                stored = Sql::fetch(db,
                                    QStringLiteral("SELECT %1 FROM %2 WHERE BILLCODE = ?%3")
                                        .arg(headerColumns.join(QStringLiteral(", ")), header, typeCondition),
                                    QVariantList{code} + typeValue);
            // A kind's lines may carry no amount or price (a stock-take posts quantities only).
            const DataSet lineRows =
                Sql::fetch(db,
                           QStringLiteral("SELECT SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY, %1 "
                                          "FROM %2 WHERE BILLCODE = ? ORDER BY SH")
                               .arg(lineColumns.join(QStringLiteral(", ")), Sql::identifier(m_kind.linesTable)),
                           {code});
            const QList<StockLine> lines = stockLines(lineRows, QString());
            if (approve && lines.isEmpty() && !(fromList && m_kind.listApprovalWithoutLines))
                throw BillError(kNoLines, BillError::Kind::Refusal);

            if (!sides.isEmpty() && !stored.isEmpty())
                postStock(db, stored, lineRows, approve);
            if (withOrder && !stored.isEmpty())
                OrderProgress::post(db, m_kind, stored.value(0, QStringLiteral("DBILLCODE")).toString(),
                                    stored.value(0, QStringLiteral("CUSCODE")).toString(), lines, approve ? 1 : -1,
                                    approve ? QStringLiteral("更新订单错误，审核失败")
                                            : QStringLiteral("更新订单错误，去审核失败"));
        });
    } catch (const BillError &) {
        throw;
    } catch (const std::exception &e) {
        if (!started && !m_kind.preparationFailed.isEmpty())
            throw BillError(m_kind.preparationFailed + errorText(e), BillError::Kind::Preparation);
        throw BillError(failed + errorText(e));
    }
}

void BillApproval::postStock(const QSqlDatabase &db, const DataSet &stored, const DataSet &lineRows, bool approve) const
{
    const QList<StockSideColumns> &sides = m_kind.stockSides;
    QStringList warehouses;
    for (int i = 0; i < sides.size(); ++i)
        warehouses << (sides[i].goods == StockGoods::LinesOwnWarehouse
                           ? QString()
                           : stored.value(0, QStringLiteral("WAREHOUSE%1").arg(i)).toString().trimmed());
    if (const QString problem = m_kind.warehousesProblem(warehouses); !problem.isEmpty())
        throw BillError(problem, BillError::Kind::Refusal);

    StockPosting posting(db);
    const auto direction = approve ? StockPosting::Direction::Approve : StockPosting::Direction::Unapprove;
    // The totals follow each side's posting, which locked the stock rows of the same goods.
    MovementTotals totals(db);
    const QString code = stored.value(0, QStringLiteral("BILLCODE")).toString();
    for (int i = 0; i < sides.size(); ++i) {
        postSide(posting, i, warehouses.value(i), stored, lineRows, direction, approve);
        totals.post(m_kind, i, code, approve ? 1 : -1);
    }
}

void BillApproval::postSide(StockPosting &posting, int i, const QString &warehouse, const DataSet &stored,
                            const DataSet &lineRows, StockPosting::Direction direction, bool approve) const
{
    const StockSideColumns &side = m_kind.stockSides.at(i);
    const QString price = side.priceColumn.isEmpty() ? QString() : QStringLiteral("COSTPRICE%1").arg(i);
    if (side.goods != StockGoods::LinesOwnWarehouse) {
        posting.post({StockSide{warehouse, side.sign, side.cost}},
                     stockLines(side.goods == StockGoods::Product ? stored : lineRows, price), direction);
        return;
    }
    // Each warehouse the lines name, in the order they first name it, with its lines in
    // their order: a later line of the same goods continues from the earlier one's result.
    const QString column = QStringLiteral("WAREHOUSE%1").arg(i);
    const QList<StockLine> lines = stockLines(lineRows, price);
    QStringList named;
    QHash<QString, QList<StockLine>> linesOf;
    for (int r = 0; r < lineRows.rowCount(); ++r) {
        const QString warehouse = lineRows.value(r, column).toString().trimmed();
        if (warehouse.isEmpty())
            throw BillError(approve ? QStringLiteral("单据明细的仓库不能为空，不能审核。")
                                    : QStringLiteral("单据明细的仓库不能为空，不能去审核。"),
                            BillError::Kind::Refusal);
        if (!linesOf.contains(warehouse))
            named << warehouse;
        linesOf[warehouse] << lines[r];
    }
    for (const QString &name : named)
        posting.post({StockSide{name, side.sign, side.cost}}, linesOf.value(name), direction);
}

bool isNamedBySettlement(const QSqlDatabase &db, const QString &billCode)
{
    return !Sql::fetch(db, QStringLiteral("SELECT FIRST 1 BILLCODE FROM SKFKBILL_2 WHERE BUSBILLCODE = ?"),
                       {billCode.trimmed()})
                .isEmpty();
}
