#pragma once

#include "engine/documents/StockSide.h"

#include <QList>
#include <QSqlDatabase>

// The one stock-posting engine of every document kind. It runs inside the caller's
// transaction: the stock rows of the lines' goods are read with a lock, each line moves the
// quantity (and, on sides with cost, the moving-average cost) of its row, and a later line of
// the same goods continues from the earlier line's result. Missing rows are created.
class StockPosting {
public:
    enum class Direction { Approve, Unapprove };

    // Largest number of goods codes bound into one read.
    static constexpr int kCodesPerRead = 500;

    explicit StockPosting(QSqlDatabase db) : m_db(std::move(db)) {}

    // Posts the lines on every side in turn. Un-approval runs each side reversed. Throws
    // BillError ("插入审核失败", "更新审核失败" or their 去审 forms) when a statement did not
    // touch exactly its row, SqlError for a database failure (a key violation when another
    // client created the row meanwhile); the caller rolls back.
    void post(const QList<StockSide> &sides, const QList<StockLine> &lines, Direction direction);

    // New moving-average costs, computed exactly and rounded once to four decimals, ties to even.
    // Q and C are the row's quantity and cost, q, m and p the line's quantity, amount and price.
    static Decimal receiptCost(Decimal Q, Decimal C, Decimal q, Decimal m, Decimal p);
    static Decimal reverseCost(Decimal Q, Decimal C, Decimal q, Decimal m, Decimal p);

private:
    void postSide(const StockSide &side, const QList<StockLine> &lines, Direction direction);

    QSqlDatabase m_db;
};
