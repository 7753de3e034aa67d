#include "engine/reports/StockCorrections.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlStatement.h"
#include "engine/reports/StockMovements.h"

#include <functional>
#include <memory>

namespace {

// Locks the rows that exist of those given, so a posting or another client waits for this
// command; the rows are locked in the order given.
void lockRows(const QSqlDatabase &db, const QList<StockKey> &rows)
{
    SqlStatement lock(db, QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ? WITH LOCK"));
    for (const StockKey &row : rows) {
        lock.exec({row.warehouse, row.goodsCode});
        while (lock.next()) {
        }
    }
}

// The values of the update for a row (the index-th of those given), or nothing to leave the row
// as it is.
using RowValues = std::function<std::optional<QVariantList>(const StockKey &, qsizetype index)>;

// Runs an update of the rows, one execution per row's values, after locking them; returns the
// rows changed. The values are made afresh for every attempt of the transaction.
int updateRows(const QSqlDatabase &db, const QList<StockKey> &rows, const QString &sql,
               const std::function<RowValues(const QSqlDatabase &)> &makeValues)
{
    int changed = 0;
    DbTransaction::run(db, [&] {
        changed = 0;
        lockRows(db, rows);
        SqlStatement update(db, sql);
        const RowValues values = makeValues(db);
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (const std::optional<QVariantList> v = values(rows.at(i), i)) {
                update.exec(*v);
                changed += update.affectedRows();
            }
    });
    return changed;
}

} // namespace

StockCorrections::StockCorrections(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<Decimal> StockCorrections::parseCost(const QString &typed)
{
    return Decimal::parse(typed);
}

int StockCorrections::setCost(const StockKey &row, Decimal cost)
{
    const Decimal rounded = cost.rounded(Decimal::decimalsOfPattern(globals().PriceSet));
    return updateRows(m_db, {row}, QStringLiteral("UPDATE STOCKINFO SET SPPRICE = ? WHERE CKNAME = ? AND SPCODE = ?"),
                      [&](const QSqlDatabase &) -> RowValues {
                          return [&](const StockKey &key, qsizetype) {
                              return QVariantList{DbDecimal::toDb(rounded), key.warehouse, key.goodsCode};
                          };
                      });
}

int StockCorrections::setCostToPresetPrice(const QList<StockKey> &rows)
{
    return updateRows(m_db, rows,
                      QStringLiteral("UPDATE STOCKINFO s SET s.SPPRICE = COALESCE((SELECT g.SPINPRICE FROM ZLSPINFO g "
                                     "WHERE g.SPCODE = s.SPCODE), s.SPPRICE) WHERE s.CKNAME = ? AND s.SPCODE = ?"),
                      [](const QSqlDatabase &) -> RowValues {
                          return [](const StockKey &key, qsizetype) {
                              return QVariantList{key.warehouse, key.goodsCode};
                          };
                      });
}

int StockCorrections::setCostToLastPurchase(const QList<StockKey> &rows)
{
    return updateRows(
        m_db, rows, QStringLiteral("UPDATE STOCKINFO SET SPPRICE = ? WHERE CKNAME = ? AND SPCODE = ?"),
        [](const QSqlDatabase &db) -> RowValues {
            // The receipt saved last; among its lines of the goods, the last.
            auto last = std::make_shared<SqlStatement>(
                db,
                QStringLiteral("SELECT FIRST 1 b.JKPRICE FROM BUSBILL a JOIN BUSBILL_2 b ON b.BILLCODE = a.BILLCODE "
                               "WHERE a.BILLTYPE = 'JH' AND a.ISSH = TRUE AND a.CKNAME = ? AND b.SPCODE = ? "
                               "ORDER BY a.INPUTDATE DESC, a.BILLCODE DESC, b.SH DESC"));
            return [last](const StockKey &key, qsizetype) -> std::optional<QVariantList> {
                last->exec({key.warehouse, key.goodsCode});
                if (!last->next())
                    return std::nullopt;
                const QVariant found = last->value(0);
                while (last->next()) {
                }
                if (found.isNull())
                    return std::nullopt; // a line without a price gives none
                return QVariantList{DbDecimal::toDb(DbDecimal::fromDb(found)), key.warehouse, key.goodsCode};
            };
        });
}

int StockCorrections::recountQuantities(const QList<StockKey> &rows)
{
    return updateRows(
        m_db, rows, QStringLiteral("UPDATE STOCKINFO SET SPQTY = ? WHERE CKNAME = ? AND SPCODE = ?"),
        [&rows](const QSqlDatabase &db) -> RowValues {
            // Every row's quantity in one reading, before the first is written.
            auto counted = std::make_shared<const QList<std::optional<QVariant>>>(StockRecount(db).quantities(rows));
            return [counted](const StockKey &key, qsizetype index) -> std::optional<QVariantList> {
                const std::optional<QVariant> &quantity = counted->at(index);
                if (!quantity)
                    return std::nullopt;
                return QVariantList{DbDecimal::toDb(DbDecimal::fromDb(*quantity)), key.warehouse, key.goodsCode};
            };
        });
}

bool StockCorrections::isNamed(const StockKey &row)
{
    return StockRecount(m_db, false).quantity(row).has_value();
}

bool StockCorrections::remove(const StockKey &row)
{
    bool removed = false;
    DbTransaction::run(m_db, [&] {
        removed = false;
        lockRows(m_db, {row});
        if (isNamed(row))
            return;
        Sql::change(m_db, QStringLiteral("DELETE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                    {row.warehouse, row.goodsCode});
        removed = true;
    });
    return removed;
}
