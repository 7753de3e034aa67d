/*
 * Fills the entry grid's lines from goods the user picked in the goods picker or found by a
 * scanned barcode. fromPicker and scanned look up the kind's line layout and price family from its
 * bill type, take a price from a LinePricePolicy over the database, build the line with lineOf and
 * hand it to BillLines, which numbers and prices it. The outcome comes back as a LineFillResult
 * whose notice() the form shows. Lines written before a failure or a full grid stay in the grid.
 */
#include "engine/documents/BillLineFill.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillLines.h"
#include "engine/masterdata/PickerQuery.h"

namespace {

const QString kCounted = QStringLiteral("SPPDQTY");

const QString kQty = QStringLiteral("SPQTY");

// Number of decimals in the PriceSet pattern; every price a fill writes is rounded to it, and the
// setting is read again on each call.
int priceDecimals()
{
    return Decimal::decimalsOfPattern(globals().PriceSet);
}

// Any exception during a fill becomes a Failed outcome carrying its message, so a database error
// reaches the user as a notice instead of leaving the form.
LineFillResult failure(const std::exception &e)
{
    return LineFillResult{LineFillResult::Failed, errorText(e)};
}

} // namespace

std::optional<Notice> LineFillResult::notice() const
{
    // Filled and Nothing stay silent, every refusal is a warning and only Failed is an error;
    // Duplicate appends the goods code it found.
    switch (outcome) {
    case Filled:
    case Nothing:
        return std::nullopt;
    case GridFull:
        return Notice::warning(
            QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
    case Duplicate:
        return Notice::warning(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + text);
    case UnknownBarcode:
        return Notice::warning(QStringLiteral("系统找不到该商品条码，请确认商品资料中是否已录入该条码。"));
    case Failed:
        return Notice::error(text);
    }
    return std::nullopt;
}

BillLineFill::BillLineFill(Tdm &dm, BillLines &lines) : m_dm(dm), m_lines(lines) {}

// Goods texts are copied by position: the i-th value of goods.texts goes into the i-th of
// GoodsTexts::columns(). The price argument is used only by the trade, order and return layouts;
// issues, receipts, bills of materials and assemblies take their price from the goods themselves,
// and a stock-take takes none. A None layout gets the texts alone, without the note.
BillRow BillLineFill::lineOf(LineLayout layout, const PickedGoods &goods, Decimal price)
{
    BillRow line;
    const QStringList texts = goods.texts.values();
    for (qsizetype i = 0; i < texts.size(); ++i)
        line.setText(GoodsTexts::columns()[i], texts[i]);

    const Decimal one = Decimal::fromInt(1);
    const int decimals = priceDecimals();
    const auto setPrice = [&](Decimal value) { line.setDecimal(QStringLiteral("SPPRICE"), value.rounded(decimals)); };
    switch (layout) {
    case LineLayout::Trade:
    case LineLayout::Order:
        line.setDecimal(kQty, one);
        setPrice(price);
        line.setDecimal(QStringLiteral("JK"), one);
        line.setDecimal(QStringLiteral("JKPRICE"), price.rounded(decimals));
        // The unit cost keeps every stored decimal: rounding it would change the line's cost
        // amount and the profit reported on it.
        line.setDecimal(QStringLiteral("SPINPRICE"), goods.stockCost);
        break;
    case LineLayout::Return:
        line.setDecimal(kQty, one);
        setPrice(price);
        line.setDecimal(QStringLiteral("JK"), one);
        break;
    case LineLayout::Issue:
        line.setDecimal(kQty, one);
        // Issues are valued at the stock cost when iOutPriceInCos is 1, otherwise at the goods'
        // out price; receipts below follow iInPriceInCos the same way with the in price.
        setPrice(globals().iOutPriceInCos == 1 ? goods.stockCost : goods.outPrice);
        break;
    case LineLayout::Receipt:
        line.setDecimal(kQty, one);
        setPrice(globals().iInPriceInCos == 1 ? goods.stockCost : goods.inPrice);
        break;
    // A stock-take line gets only its book quantity SPSYSQTY; SPQTY is left for BillLines to
    // derive once a count SPPDQTY is entered.
    case LineLayout::StockTake:
        line.setDecimal(QStringLiteral("SPSYSQTY"), goods.stockQty);
        break;
    case LineLayout::Bom:
    case LineLayout::Assembly:
        line.setDecimal(kQty, one);
        setPrice(goods.inPrice);
        break;
    case LineLayout::None:
        return line;
    }
    line.setText(QStringLiteral("SPNOTE"), goods.note);
    return line;
}

QString BillLineFill::duplicateOf(const DataSet &chosen, int currentRow) const
{
    for (int row = 1; row <= m_lines.slotCount(); ++row) {
        if (!m_lines.isLine(row) || row == currentRow)
            continue;
        const QString code = m_lines.line(row).text(QStringLiteral("SPCODE")).trimmed();
        for (int i = 0; i < chosen.rowCount(); ++i)
            if (chosen.value(i, QStringLiteral("SPCODE")).toString().trimmed() == code)
                return code;
    }
    return QString();
}

LineFillResult BillLineFill::fromPicker(const QString &billType, const DataSet &chosen, const QString &cusCode,
                                        int currentRow)
{
    // An empty choice returns the default result, Nothing, without touching the grid.
    if (chosen.isEmpty())
        return {};
    const LineFillKind kind = lineFillKindOf(billType);
    // An order and a stock-take hold each goods on one line.
    if (kind.layout == LineLayout::Order || kind.layout == LineLayout::StockTake) {
        const QString duplicate = duplicateOf(chosen, currentRow);
        if (!duplicate.isEmpty())
            return LineFillResult{LineFillResult::Duplicate, duplicate};
    }
    const LinePriceReader reader(m_dm);
    const LinePricePolicy policy(reader, globals().SXPrice, globals().JHPrice);
    try {
        for (int i = 0; i < chosen.rowCount(); ++i) {
            // A single chosen row replaces the row the cursor is on, even if it holds a line;
            // several rows go to free slots, and since each setLine fills its slot, firstFree
            // moves on each time. Example: five slots with lines in 1 and 2 and four rows chosen:
            // rows go to 3, 4 and 5, then firstFree returns 0 and GridFull comes back with three
            // lines written.
            const int row = chosen.rowCount() == 1 ? (currentRow > 0 ? currentRow : 1) : m_lines.firstFree();
            if (row == 0)
                return LineFillResult{LineFillResult::GridFull};
            const PickedGoods goods = PickedGoods::fromRow(chosen, i);
            m_lines.setLine(row, lineOf(kind.layout, goods, policy.pickerPrice(kind.family, goods, cusCode)));
        }
    } catch (const std::exception &e) {
        return failure(e);
    }
    return LineFillResult{LineFillResult::Filled};
}

// Returns only the first page (offset 0, iPageSize rows) of the goods picker query filtered by the
// trimmed barcode.
DataSet BillLineFill::goodsOfBarcode(const QString &barcode, const QString &warehouse) const
{
    return PickerQuery(m_dm, PickerTable::Goods, warehouse.trimmed())
        .page(PickerFilter::barcode(barcode.trimmed()), 0, globals().iPageSize);
}

LineFillResult BillLineFill::scanned(const QString &billType, const DataSet &found, int index, const QString &cusCode)
{
    // An index outside found, as with an empty result, returns Nothing and changes no line.
    if (index < 0 || index >= found.rowCount())
        return {};
    try {
        const PickedGoods goods = PickedGoods::fromRow(found, index);
        // A scan of goods already on a line counts one more item: the quantity, or a
        // stock-take's counted quantity (a blank count counting as 0).
        const QString counted = m_lines.columnOf(kCounted) >= 0 ? kCounted : kQty;
        // A line already holding SPQTY 2 becomes 3 through setNumber, which reprices it; on a
        // stock-take SPPDQTY goes up by one and the difference is derived again.
        if (const int held = m_lines.rowOfGoods(goods.texts.code)) {
            m_lines.setNumber(held, counted, m_lines.line(held).decimal(counted) + Decimal::fromInt(1));
            return LineFillResult{LineFillResult::Filled};
        }
        // A full document takes no new goods: the scan never overwrites a line.
        const int row = m_lines.firstFree();
        if (row == 0)
            return LineFillResult{LineFillResult::GridFull};
        const LineFillKind kind = lineFillKindOf(billType);
        const LinePriceReader reader(m_dm);
        const LinePricePolicy policy(reader, globals().SXPrice, globals().JHPrice);
        // A stock-take's first scan lists the goods with its system quantity and no count yet,
        // so the save asks for the count until it is typed or scanned again.
        m_lines.setLine(row, lineOf(kind.layout, goods, policy.barcodePrice(kind.family, goods, cusCode)));
    } catch (const std::exception &e) {
        return failure(e);
    }
    return LineFillResult{LineFillResult::Filled};
}
