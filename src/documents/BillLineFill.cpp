/*
 * Turns goods chosen in the picker, or found by a scanned barcode, into lines of a document grid.
 * fromPicker puts each chosen row on a grid row, prices it through LinePricePolicy for the kind's
 * family and writes it with writeLine. byBarcode looks the code up through PickerQuery and opens
 * the picker dialog when several goods match. It then adds one to a line already holding the
 * goods, or writes a new line. Both show any exception as an error dialog and stop there, so rows
 * already written stay on the grid.
 */
#include "documents/BillLineFill.h"

#include "core/Common.h"
#include "core/DataSet.h"
#include "core/Settings.h"
#include "core/SqlError.h"
#include "core/UnitDm.h"
#include "documents/BillGrid.h"
#include "masterdata/PickerQuery.h"
#include "masterdata/Unit_SelectSp.h"
#include "widgets/CommonDialogs.h"

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kGridFull =
    QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。");
const QString kDuplicate = QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：");
const QString kBarcodeUnknown = QStringLiteral("系统找不到该商品条码，请确认商品资料中是否已录入该条码。");
const QString kOne = QStringLiteral("1");

// Grid columns shared by every layout: writeLine puts the seven goods texts in columns kCodeCol to
// kCodeCol + 6, and each layout starts with quantity and price at columns 8 and 9.
constexpr int kCodeCol = 1;
constexpr int kQtyCol = 8;
constexpr int kPriceCol = 9;

QString priceText(Decimal value)
{
    // Price texts follow the global PriceSet display format, so a grid price may carry fewer
    // decimals than the stored value.
    return value.format(globals().PriceSet);
}

QString countText(Decimal value)
{
    // Quantities follow the global CountSet format, both for stock-take counts and for the
    // incremented barcode quantity.
    return value.format(globals().CountSet);
}

// Database failures, unreadable price texts and numbers out of range alike.
void showFailure(const std::exception &e)
{
    ShowError(errorText(e), kErrorTitle);
}

} // namespace

BillLineFill::BillLineFill(Tdm &dm, BillGrid &grid) : m_dm(dm), m_grid(grid) {}

void BillLineFill::writeLine(BillGrid &grid, int row, LineLayout layout, const PickedGoods &goods, Decimal price)
{
    // The order here sets the columns: code 1, name 2, SPKG 3, SPDW 4, SPSN 5, SPPINPAI 6, SPCOLOR
    // 7.
    const QString texts[] = {goods.spCode, goods.spName,   goods.spKg,   goods.spDw,
                             goods.spSn,   goods.spPinPai, goods.spColor};
    for (int i = 0; i < 7; ++i)
        grid.SetCells(kCodeCol + i, row, texts[i]);

    auto set = [&](int col, const QString &text) { grid.SetCells(col, row, text); };
    // Formatted cost, used as the price only by Issue and Receipt when the matching global setting
    // is 1.
    const QString cost = priceText(goods.stockCost);
    // The hidden cost column keeps every stored decimal: rounding it to the price display would
    // change the line's cost amount and the profit reported on it.
    const QString exactCost = goods.stockCost.toString();
    switch (layout) {
    // Order lines have every column from 13 onward one place further right than Trade lines: note
    // 14 instead of 13, exact cost 15 instead of 14.
    case LineLayout::Trade:
    case LineLayout::Order:
        set(kQtyCol, kOne);
        set(kPriceCol, priceText(price));
        set(10, kOne);
        set(11, grid.Cells(kPriceCol, row));
        set(layout == LineLayout::Trade ? 13 : 14, goods.spNote);
        set(layout == LineLayout::Trade ? 14 : 15, exactCost);
        break;
    // Return lines write no cost column, and their note goes to column 11.
    case LineLayout::Return:
        set(kQtyCol, kOne);
        set(kPriceCol, priceText(price));
        set(10, kOne);
        set(11, goods.spNote);
        break;
    // Issue and Receipt ignore the price argument: the price comes from cost or from the goods'
    // own out/in price, and column 10 is left as it was.
    case LineLayout::Issue:
        set(kQtyCol, kOne);
        set(kPriceCol, globals().iOutPriceInCos == 1 ? cost : priceText(goods.outPrice));
        set(11, goods.spNote);
        break;
    case LineLayout::Receipt:
        set(kQtyCol, kOne);
        set(kPriceCol, globals().iInPriceInCos == 1 ? cost : priceText(goods.inPrice));
        set(11, goods.spNote);
        break;
    // A stock take starts from the goods' current stock quantity and clears price and column 10.
    case LineLayout::StockTake:
        set(kQtyCol, countText(goods.stockQty));
        set(kPriceCol, QString());
        set(10, QString());
        set(11, goods.spNote);
        break;
    case LineLayout::Bom:
        set(kQtyCol, kOne);
        set(kPriceCol, priceText(goods.inPrice));
        set(11, goods.spNote);
        break;
    case LineLayout::Assembly:
        set(kQtyCol, kOne);
        set(kPriceCol, priceText(goods.inPrice));
        set(12, goods.spNote);
        break;
    // None writes only the seven goods texts.
    case LineLayout::None:
        break;
    }
}

int BillLineFill::rowOfGoods(const QString &spCode) const
{
    const QString code = spCode.trimmed();
    // Rows run from 1, so 0 can mean "not found"; only line rows count and the first match wins.
    for (int row = 1; row <= m_grid.lastRow(); ++row)
        if (m_grid.isLineRow(row) && m_grid.Cells(kCodeCol, row).trimmed() == code)
            return row;
    return 0;
}

bool BillLineFill::refusesDuplicate(const DataSet &chosen) const
{
    // The current row is skipped, so re-choosing the goods it already holds passes. Example: row 3
    // holds A and is current, row 5 holds B; choosing A passes, choosing B warns with code B.
    const int current = m_grid.Row();
    for (int row = 1; row <= m_grid.lastRow(); ++row) {
        if (!m_grid.isLineRow(row) || row == current)
            continue;
        const QString code = m_grid.Cells(kCodeCol, row).trimmed();
        for (int i = 0; i < chosen.rowCount(); ++i) {
            if (chosen.value(i, QStringLiteral("SPCODE")).toString().trimmed() == code) {
                ShowWarning(kDuplicate + code, kWarningTitle);
                return true;
            }
        }
    }
    return false;
}

void BillLineFill::fromPicker(const QString &billType, const DataSet &chosen, const QString &cusCode)
{
    if (chosen.isEmpty())
        return;
    const LineFillKind kind = lineFillKindOf(billType);

    // One reader and policy serve every chosen row; the policy takes the global sales and purchase
    // price settings.
    const LinePriceReader reader(m_dm);
    const LinePricePolicy policy(reader, globals().SXPrice, globals().JHPrice);
    try {
        // Only Order layouts refuse duplicates, and the check runs before any row is written, so a
        // refused choice changes nothing.
        if (kind.layout == LineLayout::Order && refusesDuplicate(chosen))
            return;
        for (int i = 0; i < chosen.rowCount(); ++i) {
            int row = 0;
            // A single choice overwrites the current row (row 1 without one); several choices each
            // ask for a blank row again, after the previous one was written.
            if (chosen.rowCount() == 1)
                row = m_grid.Row() > 0 ? m_grid.Row() : 1;
            else
                row = m_grid.firstFreeRow();
            // No blank row left: the remaining choices are dropped with a warning, and rows
            // already filled stay.
            if (row == 0) {
                ShowWarning(kGridFull, kWarningTitle);
                return;
            }
            const PickedGoods goods = PickedGoods::fromRow(chosen, i);
            const Decimal price = policy.pickerPrice(kind.family, goods, cusCode);
            writeLine(m_grid, row, kind.layout, goods, price);
        }
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void BillLineFill::byBarcode(const QString &barcode, const QString &billType, const QString &warehouse,
                             const QString &cusCode, QWidget *pickerParent)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return;
    const LineFillKind kind = lineFillKindOf(billType);
    const PickerFilter filter = PickerFilter::barcode(code);
    try {
        // Only the first page (iPageSize rows) of matches is read, from the goods with stock in
        // the trimmed warehouse.
        const DataSet found =
            PickerQuery(m_dm, PickerTable::Goods, warehouse.trimmed()).page(filter, 0, globals().iPageSize);
        if (found.isEmpty()) {
            ShowWarning(kBarcodeUnknown, kWarningTitle);
            return;
        }

        PickedGoods goods;
        // One match is taken directly; several open the picker prepared with the same barcode
        // filter.
        if (found.rowCount() == 1) {
            goods = PickedGoods::fromRow(found, 0);
        } else {
            TfrmSelectSp picker(pickerParent);
            picker.FCKName = warehouse.trimmed();
            picker.openPrepared(filter);
            picker.ShowSpInfo(billType);
            // A cancelled or empty choice leaves the grid unchanged.
            if (!picker.FIsSelect || picker.currentChoice().isEmpty())
                return;
            goods = PickedGoods::fromRow(picker.currentChoice(), 0);
        }

        if (const int held = rowOfGoods(goods.spCode)) {
            // An unreadable quantity counts as 0. Example: "2" becomes "3", "abc" becomes "1".
            // Price and other columns are not touched.
            const Decimal qty = Decimal::parse(m_grid.Cells(kQtyCol, held)).value_or(Decimal());
            m_grid.SetCells(kQtyCol, held, countText(qty + Decimal::fromInt(1)));
            return;
        }
        // A full document takes no new goods: the scan never overwrites a line.
        const int row = m_grid.firstFreeRow();
        if (row == 0) {
            ShowWarning(kGridFull, kWarningTitle);
            return;
        }
        // The policy is built only when a new line is written, and it asks barcodePrice rather
        // than pickerPrice.
        const LinePriceReader reader(m_dm);
        const LinePricePolicy policy(reader, globals().SXPrice, globals().JHPrice);
        writeLine(m_grid, row, kind.layout, goods, policy.barcodePrice(kind.family, goods, cusCode));
    } catch (const std::exception &e) {
        showFailure(e);
    }
}
