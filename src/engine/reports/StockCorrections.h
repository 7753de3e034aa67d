#pragma once

#include "engine/core/Decimal.h"
#include "engine/reports/StockMovements.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The corrections the stock window makes to the stock rows it shows, outside any document. Each
// command is one transaction: the rows it touches are locked first (an approval posting them at
// the same moment waits, or the command is tried again), and a command on several rows writes all
// of them or none. Throws SqlError with the database's message on a failure.
class StockCorrections {
public:
    explicit StockCorrections(QSqlDatabase db);

    // The typed cost: a number ("12.346", "-1"), or nothing for any other text.
    static std::optional<Decimal> parseCost(const QString &typed);
    // Sets the row's unit cost to the cost rounded as prices are shown ("PriceSet"). Returns the
    // rows changed: 0 when the row is gone.
    int setCost(const StockKey &row, Decimal cost);
    // Sets each row's unit cost to its goods' preset purchase price; a goods item without one
    // keeps the cost it has. Returns the rows changed.
    int setCostToPresetPrice(const QList<StockKey> &rows);
    // Sets each row's unit cost to the discounted price of its goods on the approved purchase
    // receipt into its warehouse saved last; rows without one keep theirs. Returns the rows set.
    int setCostToLastPurchase(const QList<StockKey> &rows);
    // Sets each row's quantity to what the approved documents leave there over all time; rows no
    // approved document moves keep theirs. Returns the rows recounted.
    int recountQuantities(const QList<StockKey> &rows);
    // A document of any state names the row's goods in its warehouse.
    bool isNamed(const StockKey &row);
    // Deletes the row unless a document of any state names its goods in its warehouse (an
    // assembly or disassembly included). False when refused.
    bool remove(const StockKey &row);

private:
    QSqlDatabase m_db;
};
