/*
 * Chooses the price a new document line starts with. lineFillKindOf maps a document type code to
 * its price family and line layout; PickedGoods gathers the goods row the operator picked;
 * LinePriceReader queries past trade prices, customer prices and a customer's price source;
 * LinePricePolicy chooses among them by the sales or purchase setting (m_sxPrice, m_jhPrice).
 * pickerPrice and barcodePrice read the same settings but fall back differently: a picked line
 * gets 0 when a query finds nothing, a barcode line the goods' preset price.
 */
#include "engine/documents/LinePricing.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/UnitDm.h"

namespace {

// Past prices come from the trades of the family's own type, so returns and orders of a family
// take their price from its trades.
const QString kSalesTrade = QStringLiteral("XS");
const QString kPurchaseTrade = QStringLiteral("JH");

std::optional<Decimal> firstPrice(const DataSet &rows)
{
    // An empty result gives no value so that each caller chooses its own fallback; otherwise the
    // first column of the first row is read.
    if (rows.isEmpty())
        return std::nullopt;
    return DbDecimal::fromDb(rows.value(0, 0));
}

QString text(const DataSet &rows, int row, const char *column)
{
    return rows.value(row, QLatin1String(column)).toString();
}

Decimal number(const DataSet &rows, int row, const char *column)
{
    return DbDecimal::fromDb(rows.value(row, QLatin1String(column)));
}

Decimal readPriceText(const PickedGoods &goods, const QString &value, const QString &caption)
{
    // E.g. a preset price text "abc" throws PriceTextError naming the goods code, the caption and
    // "abc".
    if (const std::optional<Decimal> parsed = Decimal::parse(value))
        return *parsed;
    throw PriceTextError(
        QStringLiteral("商品“%1”的%2“%3”不是有效的数值。").arg(goods.texts.code.trimmed(), caption, value));
}

// The code of a "code)name" text as the drop-downs show it: what stands before the first ")";
// empty when there is no ")".
QString codeOfShown(const QString &shown)
{
    // E.g. "A01)Coat" gives "A01", "a)b)c" gives "a", and "A01" alone gives an empty code.
    const qsizetype at = shown.indexOf(QLatin1Char(')'));
    return at < 0 ? QString() : shown.left(at);
}

} // namespace

LineFillKind lineFillKindOf(const QString &billType)
{
    static const struct {
        const char *code;
        LineFillKind kind;
    } kKinds[] = {
        {"XS", {PriceFamily::Sales, LineLayout::Trade}},     {"XT", {PriceFamily::Sales, LineLayout::Return}},
        {"XD", {PriceFamily::Sales, LineLayout::Order}},     {"JH", {PriceFamily::Purchase, LineLayout::Trade}},
        {"TH", {PriceFamily::Purchase, LineLayout::Return}}, {"JD", {PriceFamily::Purchase, LineLayout::Order}},
        {"CK", {PriceFamily::None, LineLayout::Issue}},      {"LR", {PriceFamily::None, LineLayout::Issue}},
        {"LT", {PriceFamily::None, LineLayout::Issue}},      {"RK", {PriceFamily::None, LineLayout::Receipt}},
        {"SC", {PriceFamily::None, LineLayout::Receipt}},    {"DB", {PriceFamily::None, LineLayout::Receipt}},
        {"PD", {PriceFamily::None, LineLayout::StockTake}},  {"BOM", {PriceFamily::None, LineLayout::Bom}},
        {"ZZ", {PriceFamily::None, LineLayout::Assembly}},
    };
    // Codes match without regard to case, so "xs" behaves as "XS"; an unknown code gives a
    // default-built LineFillKind.
    for (const auto &k : kKinds)
        if (billType.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0)
            return k.kind;
    return {};
}

PickedGoods PickedGoods::fromRow(const DataSet &rows, int row)
{
    PickedGoods g;
    g.texts = GoodsTexts::fromRow(rows, row);
    g.note = text(rows, row, "SPNOTE");
    g.outPrice = number(rows, row, "SPOUTPRICE");
    // The two extra preset prices are kept as text and parsed only when bySource uses them, so a
    // bad text fails only for customers whose source names it.
    g.outPrice2 = text(rows, row, "SPFIELD1");
    g.outPrice3 = text(rows, row, "SPFIELD2");
    g.inPrice = number(rows, row, "SPINPRICE");
    g.stockQty = number(rows, row, "SPQTY");
    g.stockCost = number(rows, row, "SPPRICE");
    return g;
}

std::optional<Decimal> LinePriceReader::lastTradePrice(const QString &billType, const QString &spCode) const
{
    // FIRST 1 with INPUTDATE descending takes the JKPRICE of the most recently input trade of the
    // type, over all partners.
    return firstPrice(
        m_dm.query(QStringLiteral("SELECT FIRST 1 A.JKPRICE FROM BUSBILL B, BUSBILL_2 A WHERE B.BILLCODE = A.BILLCODE "
                                  "AND B.BILLTYPE = ? AND A.SPCODE = ? ORDER BY B.INPUTDATE DESC"),
                   {billType, spCode}));
}

std::optional<Decimal> LinePriceReader::lastTradePriceOfPartner(const QString &billType, const QString &cusCode,
                                                                const QString &spCode) const
{
    return firstPrice(
        m_dm.query(QStringLiteral("SELECT FIRST 1 A.JKPRICE FROM BUSBILL B, BUSBILL_2 A WHERE B.BILLCODE = A.BILLCODE "
                                  "AND B.CUSCODE = ? AND B.BILLTYPE = ? AND A.SPCODE = ? ORDER BY B.INPUTDATE DESC"),
                   {cusCode, billType, spCode}));
}

std::optional<Decimal> LinePriceReader::customerPrice(const QString &cusCode, const QString &spCode) const
{
    // There is no ordering here; firstPrice takes whichever row comes first.
    return firstPrice(m_dm.query(QStringLiteral("SELECT SALEPRICE FROM CUSTOMPRICE WHERE CUSCODE = ? AND SPCODE = ?"),
                                 {cusCode, spCode}));
}

std::optional<QString> LinePriceReader::priceSourceCode(const QString &cusCode) const
{
    const DataSet rows = m_dm.query(QStringLiteral("SELECT CUSFIELD1 FROM ZLCUSTOM WHERE CUSCODE = ?"), {cusCode});
    // No customer row gives no source; a CUSFIELD1 without ")" gives an empty code, which bySource
    // treats as unknown and answers with the fallback.
    if (rows.isEmpty())
        return std::nullopt;
    return codeOfShown(rows.value(0, 0).toString());
}

Decimal LinePricePolicy::bySource(const QString &sourceCode, const PickedGoods &goods, Decimal fallback) const
{
    // Code "0" gives the in price, "1" the out price, "2" and "3" the parsed second and third
    // preset prices; any other code the fallback.
    if (sourceCode == QLatin1String("0"))
        return goods.inPrice;
    if (sourceCode == QLatin1String("1"))
        return goods.outPrice;
    if (sourceCode == QLatin1String("2"))
        return readPriceText(goods, goods.outPrice2, QStringLiteral("预设出库价2"));
    if (sourceCode == QLatin1String("3"))
        return readPriceText(goods, goods.outPrice3, QStringLiteral("预设出库价3"));
    return fallback;
}

Decimal LinePricePolicy::pickerPrice(PriceFamily family, const PickedGoods &goods, const QString &cusCode) const
{
    const QString &code = goods.texts.code;
    if (family == PriceFamily::Sales) {
        // Setting 2 takes the latest sales trade price, 3 this partner's latest, 4 the customer's
        // own price, each 0 when nothing is found; any other setting uses the customer's price
        // source, falling back to the out price.
        switch (m_sxPrice) {
        case 2:
            return m_reader.lastTradePrice(kSalesTrade, code).value_or(Decimal());
        case 3:
            return m_reader.lastTradePriceOfPartner(kSalesTrade, cusCode, code).value_or(Decimal());
        case 4:
            return m_reader.customerPrice(cusCode, code).value_or(Decimal());
        default: {
            const std::optional<QString> source = m_reader.priceSourceCode(cusCode);
            return source ? bySource(*source, goods, goods.outPrice) : goods.outPrice;
        }
        }
    }
    if (family == PriceFamily::Purchase) {
        switch (m_jhPrice) {
        case 2:
            return m_reader.lastTradePrice(kPurchaseTrade, code).value_or(Decimal());
        case 3:
            return m_reader.lastTradePriceOfPartner(kPurchaseTrade, cusCode, code).value_or(Decimal());
        case 4:
            // Setting 4 on purchases takes the goods' stock cost without a query.
            return goods.stockCost;
        default: {
            const std::optional<QString> source = m_reader.priceSourceCode(cusCode);
            return source ? bySource(*source, goods, goods.inPrice) : goods.inPrice;
        }
        }
    }
    // A kind of no price family, such as a stock issue, starts at 0.
    return Decimal();
}

Decimal LinePricePolicy::barcodePrice(PriceFamily family, const PickedGoods &goods, const QString &cusCode) const
{
    const QString &code = goods.texts.code;
    if (family == PriceFamily::Sales) {
        switch (m_sxPrice) {
        case 2:
            return m_reader.lastTradePrice(kSalesTrade, code).value_or(goods.outPrice);
        case 3:
            return m_reader.lastTradePriceOfPartner(kSalesTrade, cusCode, code).value_or(goods.outPrice);
        case 4:
            return m_reader.customerPrice(cusCode, code).value_or(goods.outPrice);
        // A scanned line never consults the customer's price source, unlike pickerPrice.
        default:
            return goods.outPrice;
        }
    }
    if (family == PriceFamily::Purchase) {
        switch (m_jhPrice) {
        case 2:
            return m_reader.lastTradePrice(kPurchaseTrade, code).value_or(goods.inPrice);
        case 3:
            return m_reader.lastTradePriceOfPartner(kPurchaseTrade, cusCode, code).value_or(goods.inPrice);
        case 4:
            return goods.stockCost;
        default:
            return goods.inPrice;
        }
    }
    return Decimal();
}
