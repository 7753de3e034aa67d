#pragma once

#include "engine/core/DataSet.h"

#include <QString>

#include <functional>

class Tdm;

// Reading and writing the customers' own sales prices (CUSTOMPRICE, one row per customer and
// goods item) for the customer-price window. Values always travel as bound parameters.
class CustomPriceStore {
public:
    // Fields of the working table (one row per goods item): the goods' texts, trimmed, the
    // default sales price and the customer's price, both Decimal.
    static constexpr const char *kSpCode = "SpCode";
    static constexpr const char *kSpName = "SpName";
    static constexpr const char *kSpKG = "SpKG";
    static constexpr const char *kSpDw = "SpDw";
    static constexpr const char *kSpPinPai = "SpPinPai";
    static constexpr const char *kSpColor = "SpColor";
    static constexpr const char *kSpOutPrice = "SpOutPrice";
    static constexpr const char *kCusPrice = "CusPrice";

    explicit CustomPriceStore(Tdm &dm);

    // CUSCODE and CUSNAME of every partner (stopped ones and suppliers included), by code.
    DataSet loadCustoms();
    // Every goods item by code, the customer's price set to the default sales price.
    DataSet loadGoodsPrices();
    // The customer's stored prices (SPCODE, SALEPRICE) by goods code.
    DataSet storedPrices(const QString &cusCode);
    // Sets CusPrice of the goods rows to the stored prices; goods codes match without regard to
    // case, and prices of goods no longer in the working table are ignored.
    static void applyStoredPrices(DataSet &goodsPrices, const DataSet &stored);

    // Writes CusPrice of every working row as the customer's price of that goods item, adding
    // or changing rows, in one transaction: on any failure nothing of this save stays. afterRow
    // runs after each row is written.
    void savePrices(const QString &cusCode, const DataSet &goodsPrices, const std::function<void()> &afterRow = {});
    // Removes every price of the customer; returns the rows removed.
    int deletePrices(const QString &cusCode);

private:
    Tdm &m_dm;
};
