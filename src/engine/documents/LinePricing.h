#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Decimal.h"
#include "engine/masterdata/GoodsTexts.h"

#include <QString>

#include <optional>
#include <stdexcept>

class Tdm;

// Which price policy a document kind's lines start from.
enum class PriceFamily { Sales, Purchase, None };

// Which columns after the goods texts a document kind fills.
enum class LineLayout {
    Trade,     // XS, JH: quantity, price, discount, discounted price, note in 13, cost in 14
    Return,    // XT, TH: quantity, price, discount, note in 11
    Order,     // XD, JD: as Trade with the note in 14 and the cost in 15
    Issue,     // CK, LR, LT: quantity, sales price or cost, note
    Receipt,   // RK, SC, DB: quantity, purchase price or cost, note
    StockTake, // PD: stock quantity, empty price and amount, note
    Bom,       // BOM: quantity, purchase price, note
    Assembly,  // ZZ: quantity, purchase price, note in 12
    None,      // only the goods texts
};

// The fill type of a document kind ("XS", "jh", ... compared without regard to case).
struct LineFillKind {
    PriceFamily family = PriceFamily::None;
    LineLayout layout = LineLayout::None;
};
LineFillKind lineFillKindOf(const QString &billType);

// One goods item as the goods picker or the barcode look-up delivers it: the goods' columns and
// the stock quantity and average cost of the chosen warehouse.
struct PickedGoods {
    GoodsTexts texts;
    QString note;      // SPNOTE
    Decimal outPrice;  // SPOUTPRICE
    QString outPrice2; // SPFIELD1, a text
    QString outPrice3; // SPFIELD2, a text
    Decimal inPrice;   // SPINPRICE
    Decimal stockQty;  // SPQTY
    Decimal stockCost; // SPPRICE
    // Throws std::out_of_range for a missing column, DecimalOverflow for a number out of range.
    static PickedGoods fromRow(const DataSet &rows, int row);
};

// The database reads behind the price policies. Every value is bound.
class LinePriceReader {
public:
    explicit LinePriceReader(Tdm &dm) : m_dm(dm) {}

    // JKPRICE of the most recently entered line of the goods in trade documents of the kind;
    // nullopt when there is none. A NULL price reads as 0.
    std::optional<Decimal> lastTradePrice(const QString &billType, const QString &spCode) const;
    // The same, restricted to documents of one partner.
    std::optional<Decimal> lastTradePriceOfPartner(const QString &billType, const QString &cusCode,
                                                   const QString &spCode) const;
    // The customer's own sales price of the goods, nullopt without one.
    std::optional<Decimal> customerPrice(const QString &cusCode, const QString &spCode) const;
    // The code before the first ")" of the partner's price source (empty without one); nullopt
    // when the partner does not exist.
    std::optional<QString> priceSourceCode(const QString &cusCode) const;

private:
    Tdm &m_dm;
};

// A preset price text of the goods that cannot be read as a number.
class PriceTextError : public std::runtime_error {
public:
    explicit PriceTextError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The starting unit price of a new sales or purchase line. sxPrice and jhPrice are the sales and
// purchase price settings (2 last delivery / receipt of the goods, 3 the same with this partner,
// 4 the customer price resp. the stock cost, anything else the partner's price source).
class LinePricePolicy {
public:
    LinePricePolicy(const LinePriceReader &reader, int sxPrice, int jhPrice)
        : m_reader(reader), m_sxPrice(sxPrice), m_jhPrice(jhPrice)
    {
    }

    // Price of a line chosen in the goods picker; 0 outside the two families. Throws
    // PriceTextError when the partner's source is a text price that cannot be read, SqlError on
    // a database failure.
    Decimal pickerPrice(PriceFamily family, const PickedGoods &goods, const QString &cusCode) const;
    // Price of a scanned line: the preset price unless the setting finds another; the partner's
    // price source is not consulted.
    Decimal barcodePrice(PriceFamily family, const PickedGoods &goods, const QString &cusCode) const;

private:
    Decimal bySource(const QString &sourceCode, const PickedGoods &goods, Decimal fallback) const;

    const LinePriceReader &m_reader;
    int m_sxPrice;
    int m_jhPrice;
};
