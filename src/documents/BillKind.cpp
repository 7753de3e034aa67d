/*
 * Defines three fixed bill kinds, each built once in a function-local static on its first call and
 * then handed out by reference. listSource turns a kind's header table, list columns, list order
 * and bill type into the parts of a list query. The two sales kinds share one settlement-refusal
 * text. The order kind leaves several fields to their defaults.
 */
#include "documents/BillKind.h"

namespace {

// A single instance used as the settlementRefusal of both sales kinds below.
const QString kSalesSettledRefusal =
    QStringLiteral("该单已经进行过销售收款单结算，不能去审。\r\n\r\n请在财务管理菜单-销售收款单中去审并删除与该单据相关的销售收款单后再去审");

} // namespace

const BillKind &BillKind::salesDelivery()
{
    // Designated initializers must follow BillKind's field order, and fields left out take their
    // default member values. Of the three kinds, only this one names an order table, order type
    // and order lines table and sets listApprovalSetsOver; its stockSign of -1 is the opposite of
    // the return kind's 1.
    static const BillKind kind{.code = QStringLiteral("SXCH"),
                               .billType = QStringLiteral("XS"),
                               .headerTable = QStringLiteral("BUSBILL"),
                               .linesTable = QStringLiteral("BUSBILL_2"),
                               .numberHeader = QStringLiteral("XS."),
                               .moduleKey = QStringLiteral("mmSXCH"),
                               .title = QStringLiteral("销售送货单"),
                               .fillType = QStringLiteral("XS"),
                               .warehouseColumn = QStringLiteral("CKNAME"),
                               .orderTable = QStringLiteral("DBILL"),
                               .settledColumn = QStringLiteral("GETEDMONEY"),
                               .counterColumns = {QStringLiteral("GETEDMONEY")},
                               .stockSign = -1,
                               .stockCost = CostRule::None,
                               .costPriceColumn = QStringLiteral("SPPRICE"),
                               .lineDiscount = true,
                               .lineCost = true,
                               .amountDueColumn = QStringLiteral("YSMONEY"),
                               .billDiscount = true,
                               .orderType = QStringLiteral("XS"),
                               .orderLinesTable = QStringLiteral("DBILL_2"),
                               .listApprovalSetsOver = true,
                               .settlementRefusal = kSalesSettledRefusal,
                               .listColumns = QStringLiteral(
                                   "BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, DBILLCODE, "
                                   "BILLMONEY, BILLQTY, YHMONEY, YSMONEY, GETEDMONEY, BILLNOTE, ISSH, ISPRINT, OPERMAN, "
                                   "INPUTDATE, LASTDATE, FPCODE, SHMAN, MONEYTYPE, SHTYPE, WLMONEY, BILLTYPE, ISOVER, "
                                   "MYBILLCODE, CARNO, CKNAME"),
                               .gridEnterPath = GridEnterPath::withDiscount(),
                               .priceButton = true,
                               .lineColumns = LineColumns::withDiscount()};
    // Every caller gets the same static object, which lives for the rest of the program.
    return kind;
}

const BillKind &BillKind::salesReturn()
{
    // Shares BUSBILL and BUSBILL_2 with the delivery kind; listSource keeps their lists apart by
    // BILLTYPE, XT here against XS there. Order links are left empty, and the line discount and
    // line cost are off.
    static const BillKind kind{.code = QStringLiteral("SXTH"),
                               .billType = QStringLiteral("XT"),
                               .headerTable = QStringLiteral("BUSBILL"),
                               .linesTable = QStringLiteral("BUSBILL_2"),
                               .numberHeader = QStringLiteral("XT."),
                               .moduleKey = QStringLiteral("mmSXTH"),
                               .title = QStringLiteral("销售退货单"),
                               .fillType = QStringLiteral("XT"),
                               .warehouseColumn = QStringLiteral("CKNAME"),
                               .orderTable = QString(),
                               .settledColumn = QStringLiteral("GETEDMONEY"),
                               .counterColumns = {QStringLiteral("GETEDMONEY")},
                               .stockSign = 1,
                               .stockCost = CostRule::None,
                               .costPriceColumn = QStringLiteral("SPPRICE"),
                               .lineDiscount = false,
                               .lineCost = false,
                               .amountDueColumn = QStringLiteral("YSMONEY"),
                               .billDiscount = false,
                               .orderType = QString(),
                               .orderLinesTable = QString(),
                               .listApprovalSetsOver = false,
                               .settlementRefusal = kSalesSettledRefusal,
                               .gridEnterPath = GridEnterPath::plain(),
                               .priceButton = true,
                               .lineColumns = LineColumns::plain()};
    return kind;
}

const BillKind &BillKind::customerOrder()
{
    // Its header table DBILL is the delivery kind's orderTable, and its counter column BILLDHQTY
    // is the delivered quantity that deliveryState reads. listColumns, gridEnterPath and
    // lineColumns are left to their defaults.
    static const BillKind kind{.code = QStringLiteral("SXCHD"),
                               .billType = QStringLiteral("XS"),
                               .headerTable = QStringLiteral("DBILL"),
                               .linesTable = QStringLiteral("DBILL_2"),
                               .numberHeader = QStringLiteral("XD."),
                               .moduleKey = QStringLiteral("mmSXCHD"),
                               .title = QStringLiteral("客户订货单"),
                               .fillType = QStringLiteral("XD"),
                               .warehouseColumn = QStringLiteral("CKNAME"),
                               .orderTable = QString(),
                               .settledColumn = QString(),
                               .counterColumns = {QStringLiteral("BILLDHQTY")},
                               .stockSign = 0,
                               .stockCost = CostRule::None,
                               .costPriceColumn = QString(),
                               .lineDiscount = true,
                               .lineCost = true,
                               .amountDueColumn = QStringLiteral("YSMONEY"),
                               .billDiscount = true,
                               .orderType = QString(),
                               .orderLinesTable = QString(),
                               .listApprovalSetsOver = false,
                               .settlementRefusal = QString(),
                               .priceButton = true};
    return kind;
}

ListSource BillKind::listSource() const
{
    ListSource source;
    // An empty listColumns selects every column; for customerOrder, with its default list columns,
    // this gives "SELECT * FROM DBILL".
    source.selectFrom = QStringLiteral("SELECT %1 FROM %2")
                            .arg(listColumns.isEmpty() ? QStringLiteral("*") : listColumns, headerTable);
    // None of the three kinds sets listOrder, so their lists take its default value.
    source.orderBy = listOrder;
    // All three kinds have a bill type, so each list is narrowed to BILLTYPE equal to it, for
    // example XT for sales returns.
    if (!billType.isEmpty()) {
        source.typeColumn = QStringLiteral("BILLTYPE");
        source.typeValue = billType;
    }
    return source;
}
