/*
 * Applies a document's lines to the STOCKINFO rows of each side's warehouse and keeps their
 * moving-average cost. postSide locks and reads the touched rows in slices, then walks the lines,
 * holding each goods' running quantity and cost in a hash so that repeated goods chain.
 * receiptCost and reverseCost form the exact numerator in 128-bit units, and averageCost divides
 * and rounds it once.
 */
#include "engine/documents/StockPosting.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"

#include <QHash>
#include <QStringList>

#include <limits>

// Only Receipt and Reverse swap; a CostRule::None side stays None, so un-approving it still moves
// quantity alone.
StockSide StockSide::reversed() const
{
    StockSide side = *this;
    side.sign = -sign;
    if (cost == CostRule::Receipt)
        side.cost = CostRule::Reverse;
    else if (cost == CostRule::Reverse)
        side.cost = CostRule::Receipt;
    return side;
}

namespace {

using Wide = __int128;

// numerator / denominator rounded to the nearest integer, ties to the even one.
Wide divideTiesToEven(Wide numerator, Wide denominator)
{
    // C++ division truncates toward zero and the remainder keeps the numerator's sign, so the
    // quotient steps away from zero when the remainder is over half the divisor, or exactly half
    // with an odd quotient. Example: -7 / 2 gives -3 remainder -1; twice is 2, equal to the
    // divisor, and -3 is odd, so the result is -4.
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    if (remainder != 0) {
        const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
        const Wide divisor = denominator < 0 ? -denominator : denominator;
        const bool negative = (numerator < 0) != (denominator < 0);
        if (twice > divisor || (twice == divisor && quotient % 2 != 0))
            quotient += negative ? -1 : 1;
    }
    return quotient;
}

// (sum of ten-thousandth squared units) / N, as a Decimal.
Decimal averageCost(Wide numeratorE8, Decimal n)
{
    // The numerator is in units squared, so dividing by N's units leaves units; the quotient can
    // pass 64 bits, hence the check before fromUnits.
    const Wide units = divideTiesToEven(numeratorE8, n.units());
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw DecimalOverflow("成本单价超出范围");
    return Decimal::fromUnits(static_cast<std::int64_t>(units));
}

// exists chooses UPDATE or INSERT; qty and cost are what the next line of the same goods starts
// from.
struct StockState {
    bool exists = false;
    Decimal qty;
    Decimal cost;
};

} // namespace

Decimal StockPosting::receiptCost(Decimal Q, Decimal C, Decimal q, Decimal m, Decimal p)
{
    const Decimal n = Q + q;
    if (Q.isZero())
        return p;
    if (n.isZero())
        return C;
    // Computes (m + C·Q) / (Q + q). Example: Q 10 at C 2, receiving q 5 for m 15: 150000·10000 +
    // 20000·100000 = 3,500,000,000, over 150000 is 23333.33, so the cost is 2.3333.
    return averageCost(Wide(m.units()) * Decimal::kUnit + Wide(C.units()) * Q.units(), n);
}

Decimal StockPosting::reverseCost(Decimal Q, Decimal C, Decimal q, Decimal m, Decimal p)
{
    const Decimal n = Q - q;
    if (Q.isZero())
        return p;
    if (n.isZero())
        return C;
    // Computes (C·Q − m) / (Q − q). Undoing the receipt above: 23333·150000 − 150000·10000 =
    // 1,999,950,000, over 100000 is 19999.5, a tie with an odd quotient, so 20000 and a cost of
    // 2.0000 again.
    return averageCost(Wide(C.units()) * Q.units() - Wide(m.units()) * Decimal::kUnit, n);
}

void StockPosting::post(const QList<StockSide> &sides, const QList<StockLine> &lines, Direction direction)
{
    DbTransaction::require(m_db, "StockPosting");
    for (const StockSide &side : sides)
        postSide(direction == Direction::Approve ? side : side.reversed(), lines, direction);
}

void StockPosting::postSide(const StockSide &side, const QList<StockLine> &lines, Direction direction)
{
    if (lines.isEmpty())
        return;
    const QString warehouse = side.warehouse.trimmed();
    const bool withCost = side.cost != CostRule::None;
    const bool approve = direction == Direction::Approve;

    // The rows this posting will write, locked until the caller's transaction ends, so no other
    // posting can change them between this read and the writes below.
    QStringList codes;
    QHash<QString, StockState> stock;
    for (const StockLine &line : lines)
        if (!stock.contains(line.goods.code)) {
            stock.insert(line.goods.code, StockState{});
            codes << line.goods.code;
        }
    // Each read binds the warehouse plus at most kCodesPerRead codes; codes without a row keep
    // exists false and are inserted below.
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerRead) {
        const QStringList slice = codes.mid(from, kCodesPerRead);
        QVariantList values{warehouse};
        for (const QString &code : slice)
            values << code;
        const DataSet rows = Sql::fetch(
            m_db,
            QStringLiteral("SELECT SPCODE, SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE IN (%1) WITH LOCK")
                .arg(Sql::marks(int(slice.size()))),
            values);
        for (int r = 0; r < rows.rowCount(); ++r) {
            StockState &state = stock[rows.value(r, QStringLiteral("SPCODE")).toString()];
            state.exists = true;
            state.qty = DbDecimal::fromDb(rows.value(r, QStringLiteral("SPQTY")));
            state.cost = DbDecimal::fromDb(rows.value(r, QStringLiteral("SPPRICE")));
        }
    }

    // The stock row takes the line's goods texts, its new quantity and, with a cost, its new cost.
    QStringList written = GoodsTexts::textColumns();
    written << QStringLiteral("SPQTY");
    if (withCost)
        written << QStringLiteral("SPPRICE");
    // Both statements are prepared once for all lines; INSERT has two marks more than written, for
    // CKNAME and SPCODE.
    SqlStatement insert(m_db, QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, %1) VALUES (%2)")
                                  .arg(written.join(QStringLiteral(", ")), Sql::marks(int(written.size()) + 2)));
    // join gives "a = ?, b = ?, SPQTY", and the format's trailing " = ?" closes the last column;
    // values follow written's order, then warehouse and code.
    SqlStatement update(m_db, QStringLiteral("UPDATE STOCKINFO SET %1 = ? WHERE CKNAME = ? AND SPCODE = ?")
                                  .arg(written.join(QStringLiteral(" = ?, "))));

    for (const StockLine &line : lines) {
        StockState &state = stock[line.goods.code];
        const Decimal newQty = side.sign >= 0 ? state.qty + line.qty : state.qty - line.qty;
        Decimal newCost = state.cost;
        // The formulas take the row's quantity from before this line, not newQty.
        if (side.cost == CostRule::Receipt)
            newCost = receiptCost(state.qty, state.cost, line.qty, line.amount, line.price);
        else if (side.cost == CostRule::Reverse)
            newCost = reverseCost(state.qty, state.cost, line.qty, line.amount, line.price);
        const QVariantList texts = line.goods.textValues();

        if (state.exists) {
            QVariantList values = texts;
            values << QVariant::fromValue(newQty);
            if (withCost)
                values << QVariant::fromValue(newCost);
            values << warehouse << line.goods.code;
            if (update.exec(values).affectedRows() != 1)
                throw BillError(approve ? QStringLiteral("更新审核失败") : QStringLiteral("更新去审核失败"));
        } else {
            QVariantList values{warehouse, line.goods.code};
            values << texts << QVariant::fromValue(newQty);
            if (withCost)
                values << QVariant::fromValue(newCost);
            try {
                insert.exec(values);
            } catch (const SqlError &e) {
                // A row that did not exist cannot be locked: another client created it after
                // the read above. That is a conflict like any other, and the retry finds the row.
                if (e.kind() == SqlError::Kind::UniqueKey)
                    throw SqlError(e.message(), SqlError::Kind::Conflict);
                throw;
            }
            if (insert.affectedRows() != 1)
                throw BillError(approve ? QStringLiteral("插入审核失败") : QStringLiteral("插入去审核失败"));
            // A later line of the same goods then updates the row just inserted instead of
            // inserting it again.
            state.exists = true;
        }
        // The next line of the same goods starts from here; under CostRule::None the cost stays as
        // read and is never written.
        state.qty = newQty;
        state.cost = newCost;
    }
}
