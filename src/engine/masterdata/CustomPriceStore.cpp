/*
 * Loads customers, the goods list and one customer's stored prices for the customer-price window,
 * and writes the prices back. The working table starts from loadGoodsPrices, where every customer
 * price equals the default sales price. applyStoredPrices then overwrites the prices that
 * storedPrices returned. savePrices writes every row back as an upsert inside one transaction.
 * Customer and goods codes are trimmed before they are bound.
 */
#include "engine/masterdata/CustomPriceStore.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/UnitDm.h"

#include <QHash>

namespace {

QString text(const DataSet &rows, int row, const char *column)
{
    // Trims every text it reads; savePrices also takes the goods code it binds through this
    // helper.
    return rows.value(row, QLatin1String(column)).toString().trimmed();
}

} // namespace

CustomPriceStore::CustomPriceStore(Tdm &dm) : m_dm(dm) {}

DataSet CustomPriceStore::loadCustoms()
{
    return m_dm.query(QStringLiteral("SELECT CUSCODE, CUSNAME FROM ZLCUSTOM ORDER BY CUSCODE"));
}

DataSet CustomPriceStore::loadGoodsPrices()
{
    const DataSet goods = m_dm.query(QStringLiteral(
        "SELECT SPCODE, SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPOUTPRICE FROM ZLSPINFO ORDER BY SPCODE"));
    DataSet rows({QLatin1String(kSpCode), QLatin1String(kSpName), QLatin1String(kSpKG), QLatin1String(kSpDw),
                  QLatin1String(kSpPinPai), QLatin1String(kSpColor), QLatin1String(kSpOutPrice),
                  QLatin1String(kCusPrice)});
    for (int i = 0; i < goods.rowCount(); ++i) {
        // The same Decimal fills both SpOutPrice and CusPrice, so an item with no stored price is
        // saved at its default sales price.
        const QVariant price = QVariant::fromValue(DbDecimal::fromDb(goods.value(i, QStringLiteral("SPOUTPRICE"))));
        rows.appendRow({text(goods, i, "SPCODE"), text(goods, i, "SPNAME"), text(goods, i, "SPKG"),
                        text(goods, i, "SPDW"), text(goods, i, "SPPINPAI"), text(goods, i, "SPCOLOR"), price, price});
    }
    return rows;
}

DataSet CustomPriceStore::storedPrices(const QString &cusCode)
{
    return m_dm.query(QStringLiteral("SELECT SPCODE, SALEPRICE FROM CUSTOMPRICE WHERE CUSCODE = ? ORDER BY SPCODE"),
                      {cusCode.trimmed()});
}

void CustomPriceStore::applyStoredPrices(DataSet &goodsPrices, const DataSet &stored)
{
    QHash<QString, int> rowOfCode;
    // Filled from the last row to the first: when two codes differ only by case, the later insert
    // wins, so the earliest row's index is kept.
    for (int row = goodsPrices.rowCount() - 1; row >= 0; --row)
        rowOfCode.insert(goodsPrices.value(row, QLatin1String(kSpCode)).toString().toUpper(), row);
    for (int i = 0; i < stored.rowCount(); ++i) {
        // Stored rows whose code has no working row are skipped. A code stored twice is applied
        // twice, and the later stored row wins.
        const auto it = rowOfCode.constFind(stored.value(i, QStringLiteral("SPCODE")).toString().toUpper());
        if (it != rowOfCode.constEnd())
            goodsPrices.setValue(*it, QLatin1String(kCusPrice),
                                 QVariant::fromValue(DbDecimal::fromDb(stored.value(i, QStringLiteral("SALEPRICE")))));
    }
}

void CustomPriceStore::savePrices(const QString &cusCode, const DataSet &goodsPrices,
                                  const std::function<void()> &afterRow)
{
    const QString customer = cusCode.trimmed();
    DbTransaction transaction(m_dm.database());
    for (int row = 0; row < goodsPrices.rowCount(); ++row) {
        const QVariant price = goodsPrices.value(row, QLatin1String(kCusPrice));
        // A cell the window already holds as a Decimal is used as it is; any other value goes
        // through fromDb, the same conversion used on load.
        const Decimal value =
            price.metaType() == QMetaType::fromType<Decimal>() ? price.value<Decimal>() : DbDecimal::fromDb(price);
        // The unique key (CUSCODE, SPCODE) keeps one row per customer and goods item.
        m_dm.exec(QStringLiteral("UPDATE OR INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES (?, ?, ?) "
                                 "MATCHING (CUSCODE, SPCODE)"),
                  {customer, text(goodsPrices, row, kSpCode), DbDecimal::toDb(value)});
        // afterRow runs while the transaction is still open; if it throws, commit is never
        // reached.
        if (afterRow)
            afterRow();
    }
    transaction.commit();
}

int CustomPriceStore::deletePrices(const QString &cusCode)
{
    // Returns the affected-row count that exec reports for the delete.
    return m_dm.exec(QStringLiteral("DELETE FROM CUSTOMPRICE WHERE CUSCODE = ?"), {cusCode.trimmed()});
}
