#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/ListFilter.h"
#include "engine/reports/BillLinePages.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Tdm;
struct BillKind;
struct StockSideColumns;

// A condition the stock reports put on every kind of movement alike: a column of the united rows
// ("CKNAME", "SPCODE" and the other goods texts, "BILLMAN", "CUSNAME", "DEPTID") equal to a
// value. An exact-length text also counts trailing blanks (a name as typed).
struct MovementTerm {
    QString column;
    QVariant value;
    bool exactLength = false;

    // The term on an expression standing for its column.
    SqlWhere on(const QString &expression) const;
};

// One kind of stock movement: one stock side of a document kind's approval (a purchase receipt's
// lines coming in, a transfer's lines leaving the issuing warehouse, an assembly's product), with
// the text and the names the stock reports give it. Its tables, warehouse column and sign are
// those of the kind's stock side, so the reports move stock exactly as approval does.
struct StockMovement {
    int order = 0; // 1..16: the order of the kinds on one day
    const BillKind *kind = nullptr;
    int side = 0;     // the kind's stock side
    QString typeText; // "采购入库单": the ledgers' document type
    QString sumName;  // "CKJH": the summary's CKJHQTY and CKJHMONEY

    const StockSideColumns &stockSide() const;
    int sign() const;
    // The header's one product moves, not the lines.
    bool isProduct() const;
    // The lines carry an amount (a stock-take counts quantities only).
    bool hasAmount() const;
    // The expression of a united column in this movement's rows: the warehouse it moves in, the
    // goods (lines, or the header's product), or a header column.
    QString column(const QString &name) const;
    // The quantity and amount with the movement's sign (an issue: 0 minus the value, none as 0).
    QString signedQuantity() const;
    QString signedAmount() const;
    QString lineNumber() const; // b.SH, or 0 for a product
    // The movement's rows over the days in the approval state under the terms; the lines (or
    // product) of the documents, selecting selectList.
    // goods is a further condition on the goods moved (alias of column("SPCODE")).
    BillLineQuery query(const QString &selectList, const std::optional<DatePeriod> &days, std::optional<bool> approved,
                        const QList<MovementTerm> &terms, const SqlWhere &goods = SqlWhere()) const;

    // The sixteen movements, in their order.
    static const QList<StockMovement> &all();
};

// The three movement ledgers: every movement; the partner documents' lines with prices; the
// department documents' lines with prices.
enum class MovementLedger { Stock, Partner, Department };

namespace StockMovements {

// The goods' texts the lines copy: "SPNAME", "SPKG", "SPDW", "SPCOLOR", "SPPINPAI", "SPSN".
const QStringList &goodsTexts();
// The movements a ledger lists.
QList<const StockMovement *> ofLedger(MovementLedger ledger);
// The pages of a ledger: one row per moving line, keyed by date, movement, number and line
// (DDATE, MOVE, BILLCODE, SH). Every term and the days are put inside each movement's own
// statement, so each is narrowed before the union.
std::shared_ptr<const KeyedPageSource> ledgerPages(MovementLedger ledger, const DatePeriod &days,
                                                   std::optional<bool> approved, const QList<MovementTerm> &terms);

// The in/out summary of the approved movements over the days, per warehouse and goods as the
// lines name them (a goods item renamed between two documents has two rows), joined with the stock
// row (NOWQTY): every sum column, the derived in, out and net columns, ordered by goods code,
// warehouse and the goods' texts. Movements of a warehouse and goods without a stock row are left
// out.
DataSet summary(Tdm &dm, const DatePeriod &days, const QList<MovementTerm> &terms);
// The summary's sum columns, in the grid's order: "CKJHQTY", "CKJHMONEY", ...
QStringList summarySumColumns();

} // namespace StockMovements

// A stock row: its warehouse and goods code.
struct StockKey {
    QString warehouse;
    QString goodsCode;
};

// The stock quantities the approved documents (or, with approvedOnly false, every document) leave
// in warehouses for goods items, over all time. One reading covers all the rows asked for: the
// goods codes go into the connection's STOCK_RECOUNT_GOODS and every movement's lines of those
// goods are summed per warehouse and goods in one statement. It reads within the transaction open
// on the connection, or on its own. Names compare as the stock rows' keys do (trailing blanks
// ignored).
class StockRecount {
public:
    explicit StockRecount(const QSqlDatabase &db, bool approvedOnly = true);
    // For each of the rows, in their order: its quantity, or nothing when no such document moves
    // the goods in that warehouse.
    QList<std::optional<QVariant>> quantities(const QList<StockKey> &rows);
    std::optional<QVariant> quantity(const StockKey &row);

private:
    QSqlDatabase m_db;
    bool m_approvedOnly;
};
