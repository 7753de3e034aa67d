/*
 * Defines each document kind once as a function-local static BillKind, built on the first call and
 * kept for the life of the program, so callers can hold the returned references and pointers into
 * them. A kind is a table of names and switches: its header and lines tables, numbering prefix,
 * list query pieces, the warehouses its approval moves stock in with a sign and a cost rule, and
 * the texts for its refusals. The member functions only read these fields: they pick a kind by
 * bill type, build the list query and inspect stockSides.
 */
#include "engine/documents/BillKind.h"

namespace {

// Both sales kinds use this as their settlementRefusal; the two purchase kinds share the next text
// the same way.
const QString kSalesSettledRefusal = QStringLiteral(
    "该单已经进行过销售收款单结算，不能去审。\r\n\r\n请在财务管理菜单-销售收款单中去审并删除与该单据相关的销售收款单后再去审");
const QString kPurchaseSettledRefusal = QStringLiteral(
    "该单已经进行过采购付款单结算，不能去审。\r\n\r\n请在财务管理菜单-采购付款单中去审并删除与该单据相关的采购付款单后再去审");
// The header columns the delivery and receipt lists show.
const QString kTradeListColumns =
    QStringLiteral("BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, DBILLCODE, "
                   "BILLMONEY, BILLQTY, YHMONEY, YSMONEY, GETEDMONEY, BILLNOTE, ISSH, ISPRINT, OPERMAN, "
                   "INPUTDATE, LASTDATE, FPCODE, SHMAN, MONEYTYPE, SHTYPE, WLMONEY, BILLTYPE, ISOVER, "
                   "MYBILLCODE, CARNO, CKNAME");

} // namespace

// Designated initializers must follow the order in which BillKind declares its fields, so a new
// field goes in at its declared position, and any field left out takes its default. A delivery
// issues stock (sign -1) from CKNAME with no cost rule, and names DBILL and DBILL_2 as the order
// it can come from.
const BillKind &BillKind::salesDelivery()
{
    static const BillKind kind{.code = QStringLiteral("SXCH"),
                               .billType = QStringLiteral("XS"),
                               .headerTable = QStringLiteral("BUSBILL"),
                               .linesTable = QStringLiteral("BUSBILL_2"),
                               .numberHeader = QStringLiteral("XS."),
                               .moduleKey = QStringLiteral("mmSXCH"),
                               .title = QStringLiteral("销售送货单"),
                               .fillType = QStringLiteral("XS"),
                               .orderTable = QStringLiteral("DBILL"),
                               .settledColumn = QStringLiteral("GETEDMONEY"),
                               .counterColumns = {QStringLiteral("GETEDMONEY")},
                               .stockSides = {{QStringLiteral("CKNAME"), -1, CostRule::None}},
                               .lineDiscount = true,
                               .lineCost = true,
                               .amountDueColumn = QStringLiteral("YSMONEY"),
                               .billDiscount = true,
                               .orderType = QStringLiteral("XS"),
                               .orderLinesTable = QStringLiteral("DBILL_2"),
                               .listApprovalSetsOver = true,
                               .settlementRefusal = kSalesSettledRefusal,
                               .listColumns = kTradeListColumns,
                               .gridEnterPath = GridEnterPath::withDiscount(),
                               .priceButton = true,
                               .lineColumns = LineColumns::withDiscount()};
    return kind;
}

// Shares the BUSBILL tables with the delivery and is told apart by billType "XT". The sign is +1
// because returned goods come back into CKNAME. It sets no order source, no line or bill discount
// and no list approval of over, and it sets storesPlainTradeLines.
const BillKind &BillKind::salesReturn()
{
    static const BillKind kind{.code = QStringLiteral("SXTH"),
                               .billType = QStringLiteral("XT"),
                               .headerTable = QStringLiteral("BUSBILL"),
                               .linesTable = QStringLiteral("BUSBILL_2"),
                               .numberHeader = QStringLiteral("XT."),
                               .moduleKey = QStringLiteral("mmSXTH"),
                               .title = QStringLiteral("销售退货单"),
                               .fillType = QStringLiteral("XT"),
                               .orderTable = QString(),
                               .settledColumn = QStringLiteral("GETEDMONEY"),
                               .counterColumns = {QStringLiteral("GETEDMONEY")},
                               .stockSides = {{QStringLiteral("CKNAME"), 1, CostRule::None}},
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
                               .lineColumns = LineColumns::plain(),
                               .storesPlainTradeLines = true};
    return kind;
}

const BillKind &BillKind::customerOrder()
{
    // An order has no stockSides, so it moves no stock. Its header and line counter columns are
    // BILLDHQTY and SPDHQTY, where the trade kinds name GETEDMONEY. madeIntoTable and madeIntoType
    // point at BUSBILL documents of type XS, and its list is ordered by BILLCODE descending.
    static const BillKind kind{
        .code = QStringLiteral("SXCHD"),
        .billType = QStringLiteral("XS"),
        .headerTable = QStringLiteral("DBILL"),
        .linesTable = QStringLiteral("DBILL_2"),
        .numberHeader = QStringLiteral("XD."),
        .moduleKey = QStringLiteral("mmSXCHD"),
        .title = QStringLiteral("客户订货单"),
        .fillType = QStringLiteral("XD"),
        .orderTable = QString(),
        .settledColumn = QString(),
        .counterColumns = {QStringLiteral("BILLDHQTY")},
        .lineDiscount = true,
        .lineCost = true,
        .amountDueColumn = QStringLiteral("YSMONEY"),
        .billDiscount = true,
        .orderType = QString(),
        .orderLinesTable = QString(),
        .listApprovalSetsOver = false,
        .settlementRefusal = QString(),
        .listColumns = QString(),
        .listOrder = QStringLiteral("BILLCODE DESC"),
        .hasSettledFlag = true,
        .gridEnterPath = {}, // the base's Enter path is not the order's
        .priceButton = true,
        .lineColumns = LineColumns::order(QStringLiteral("出货数量")),
        .lineCounterColumns = {QStringLiteral("SPDHQTY")},
        .listApprovalWithoutLines = true,
        .madeIntoTable = QStringLiteral("BUSBILL"),
        .madeIntoType = QStringLiteral("XS"),
        .namedRefusal = QStringLiteral("该订单已经被销售送货单引用，不能去审。\r\n\r\n"
                                       "请去审并删除与该订单相关的销售送货单后再进行去审订单操作。"),
        .namedApprovalRefusal = QStringLiteral("已审核的销售送货单引用了该订单，不能审核。\r\n\r\n"
                                               "请先去审引用该订单的销售送货单，审核订单后再审核送货单。"),
        .repeatedGoodsRefusal = QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码："),
        .unapprovalFailed = QStringLiteral("单据去审失败。"),
        .preparationFailed = QString()};
    return kind;
}

const BillKind &BillKind::purchaseOrder()
{
    // Same shape as the customer order, but with billType "JH" and prefix "JD.", pointing at
    // BUSBILL documents of type JH, and without the price button.
    static const BillKind kind{
        .code = QStringLiteral("CKJHD"),
        .billType = QStringLiteral("JH"),
        .headerTable = QStringLiteral("DBILL"),
        .linesTable = QStringLiteral("DBILL_2"),
        .numberHeader = QStringLiteral("JD."),
        .moduleKey = QStringLiteral("mmCKJHD"),
        .title = QStringLiteral("采购订货单"),
        .fillType = QStringLiteral("JD"),
        .counterColumns = {QStringLiteral("BILLDHQTY")},
        .lineDiscount = true,
        .lineCost = true,
        .amountDueColumn = QStringLiteral("YSMONEY"),
        .billDiscount = true,
        .gridEnterPath = {}, // Enter has no path through an order's grid
        .priceButton = false,
        .lineColumns = LineColumns::order(QStringLiteral("收货数量")),
        .lineCounterColumns = {QStringLiteral("SPDHQTY")},
        .listApprovalWithoutLines = true,
        .madeIntoTable = QStringLiteral("BUSBILL"),
        .madeIntoType = QStringLiteral("JH"),
        .namedRefusal = QStringLiteral("该订单已经被采购进货单引用，不能去审。\r\n\r\n"
                                       "请去审并删除与该订单相关的采购进货单后再进行去审订单操作。"),
        .namedApprovalRefusal = QStringLiteral("已审核的采购进货单引用了该订单，不能审核。\r\n\r\n"
                                               "请先去审引用该订单的采购进货单，审核订单后再审核进货单。"),
        .repeatedGoodsRefusal = QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码："),
        .unapprovalFailed = QStringLiteral("单据去审失败。"),
        .preparationFailed = QString()};
    return kind;
}

const BillKind &BillKind::purchaseReceipt()
{
    // Among the four BUSBILL kinds, only the receipt brings goods in under CostRule::Receipt, with
    // JKPRICE named as its price column; its sign +1 adds to CKNAME.
    static const BillKind kind{
        .code = QStringLiteral("CKJH"),
        .billType = QStringLiteral("JH"),
        .headerTable = QStringLiteral("BUSBILL"),
        .linesTable = QStringLiteral("BUSBILL_2"),
        .numberHeader = QStringLiteral("JH."),
        .moduleKey = QStringLiteral("mmCKJH"),
        .title = QStringLiteral("采购进货单"),
        .fillType = QStringLiteral("JH"),
        .orderTable = QStringLiteral("DBILL"),
        .settledColumn = QStringLiteral("GETEDMONEY"),
        .counterColumns = {QStringLiteral("GETEDMONEY")},
        .stockSides = {{QStringLiteral("CKNAME"), 1, CostRule::Receipt, QStringLiteral("JKPRICE")}},
        .lineDiscount = true,
        .lineCost = true,
        .amountDueColumn = QStringLiteral("YSMONEY"),
        .billDiscount = true,
        .orderType = QStringLiteral("JH"),
        .orderLinesTable = QStringLiteral("DBILL_2"),
        .listApprovalSetsOver = true,
        .settlementRefusal = kPurchaseSettledRefusal,
        .listColumns = kTradeListColumns,
        .gridEnterPath = GridEnterPath::withDiscount(),
        .priceButton = true,
        .lineColumns = LineColumns::withDiscount()};
    return kind;
}

const BillKind &BillKind::purchaseReturn()
{
    // A purchase return takes goods back out of CKNAME (sign -1) under CostRule::Reverse; it is
    // the only kind here that uses that rule.
    static const BillKind kind{.code = QStringLiteral("CKTH"),
                               .billType = QStringLiteral("TH"),
                               .headerTable = QStringLiteral("BUSBILL"),
                               .linesTable = QStringLiteral("BUSBILL_2"),
                               .numberHeader = QStringLiteral("TH."),
                               .moduleKey = QStringLiteral("mmCKTH"),
                               .title = QStringLiteral("采购退货单"),
                               .fillType = QStringLiteral("TH"),
                               .settledColumn = QStringLiteral("GETEDMONEY"),
                               .counterColumns = {QStringLiteral("GETEDMONEY")},
                               .stockSides = {{QStringLiteral("CKNAME"), -1, CostRule::Reverse}},
                               .amountDueColumn = QStringLiteral("YSMONEY"),
                               .settlementRefusal = kPurchaseSettledRefusal,
                               .gridEnterPath = GridEnterPath::plain(),
                               .priceButton = true,
                               .lineColumns = LineColumns::plain(),
                               .storesPlainTradeLines = true};
    return kind;
}

const BillKind &BillKind::stockTake()
{
    // The lines hold the book and the counted quantity; the approval posts their difference,
    // quantity only. Counting one goods on two lines would post both differences.
    static const BillKind kind{.code = QStringLiteral("KCPD"),
                               .headerTable = QStringLiteral("PDBILL"),
                               .linesTable = QStringLiteral("PDBILL_2"),
                               .numberHeader = QStringLiteral("PD."),
                               .moduleKey = QStringLiteral("mmCKPD"),
                               .title = QStringLiteral("仓库盘点单"),
                               .fillType = QStringLiteral("PD"),
                               .stockSides = {{QStringLiteral("CKNAME"), 1, CostRule::None, QString()}},
                               .hasSettledFlag = false,
                               .lineColumns = LineColumns::stockTake(),
                               .repeatedGoodsRefusal =
                                   QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码："),
                               .headerTotals = false,
                               .linesHaveAmount = false};
    return kind;
}

const BillKind &BillKind::otherReceipt()
{
    // Other receipts and issues share RKBILL and are told apart by billType RK or CK. The receipt
    // adds to CKNAME under CostRule::Receipt.
    static const BillKind kind{.code = QStringLiteral("SPRK"),
                               .billType = QStringLiteral("RK"),
                               .headerTable = QStringLiteral("RKBILL"),
                               .linesTable = QStringLiteral("RKBILL_2"),
                               .numberHeader = QStringLiteral("RK."),
                               .moduleKey = QStringLiteral("mmSPRK"),
                               .title = QStringLiteral("其它入库单"),
                               .fillType = QStringLiteral("RK"),
                               .stockSides = {{QStringLiteral("CKNAME"), 1, CostRule::Receipt}},
                               .hasSettledFlag = false,
                               .gridEnterPath = GridEnterPath::plain(),
                               .lineColumns = LineColumns::plain()};
    return kind;
}

const BillKind &BillKind::otherIssue()
{
    // Sign -1 with CostRule::None: the issue lowers quantity in CKNAME and applies no cost rule.
    static const BillKind kind{.code = QStringLiteral("SPCK"),
                               .billType = QStringLiteral("CK"),
                               .headerTable = QStringLiteral("RKBILL"),
                               .linesTable = QStringLiteral("RKBILL_2"),
                               .numberHeader = QStringLiteral("CK."),
                               .moduleKey = QStringLiteral("mmSPCK"),
                               .title = QStringLiteral("其它出库单"),
                               .fillType = QStringLiteral("CK"),
                               .stockSides = {{QStringLiteral("CKNAME"), -1, CostRule::None}},
                               .hasSettledFlag = false,
                               .gridEnterPath = GridEnterPath::plain(),
                               .lineColumns = LineColumns::plain()};
    return kind;
}

const BillKind &BillKind::warehouseTransfer()
{
    // The receiving side first: it averages in the line price; the issuing side moves quantity only.
    static const BillKind kind{
        .code = QStringLiteral("CKDB"),
        .headerTable = QStringLiteral("DBBILL"),
        .linesTable = QStringLiteral("DBBILL_2"),
        .numberHeader = QStringLiteral("DB."),
        .moduleKey = QStringLiteral("mmCKDB"),
        .title = QStringLiteral("仓库调货单"),
        .fillType = QStringLiteral("DB"),
        .stockSides = {{QStringLiteral("INCK"), 1, CostRule::Receipt}, {QStringLiteral("OUTCK"), -1, CostRule::None}},
        .hasSettledFlag = false,
        .gridEnterPath = GridEnterPath::plain(),
        .lineColumns = LineColumns::plain()};
    return kind;
}

namespace {

// The production documents share LRBILL: one warehouse, a department and the person who takes,
// returns or delivers the goods. An issue or a return moves quantity only; a production receipt
// brings its goods in at the line's cost.
BillKind productionKind(const char *code, const char *billType, const char *title, int sign, CostRule cost)
{
    // Returns by value, and each caller copies the result into its own static. From ("LRCH", "LR",
    // ...) the numbering prefix becomes "LR." and the module key "mmLRCH", so a new production
    // kind needs only its code, type, title, sign and cost rule.
    return BillKind{.code = QLatin1String(code),
                    .billType = QLatin1String(billType),
                    .headerTable = QStringLiteral("LRBILL"),
                    .linesTable = QStringLiteral("LRBILL_2"),
                    .numberHeader = QLatin1String(billType) + QLatin1Char('.'),
                    .moduleKey = QStringLiteral("mm") + QLatin1String(code),
                    .title = QString::fromUtf8(title),
                    .fillType = QLatin1String(billType),
                    .stockSides = {{QStringLiteral("CKNAME"), sign, cost}},
                    .hasSettledFlag = false,
                    .gridEnterPath = GridEnterPath::plain(),
                    .lineColumns = LineColumns::plain()};
}

} // namespace

const BillKind &BillKind::materialIssue()
{
    static const BillKind kind = productionKind("LRCH", "LR", "领料出库单", -1, CostRule::None);
    return kind;
}

const BillKind &BillKind::materialReturn()
{
    // The return's billType is "LT", which ofCopySource does not list, so a material return is
    // never a copy source.
    static const BillKind kind = productionKind("LRTH", "LT", "领料退回单", 1, CostRule::None);
    return kind;
}

const BillKind &BillKind::productionReceipt()
{
    static const BillKind kind = productionKind("SCRK", "SC", "生产入库单", 1, CostRule::Receipt);
    return kind;
}

const BillKind &BillKind::billOfMaterials()
{
    // A bill of materials has no stockSides and no billType, so it moves no stock and its list has
    // no type filter. Its product cost is ProductCost::PerUnit, and both its settled and print
    // flags are off.
    static const BillKind kind{.code = QStringLiteral("BOM"),
                               .headerTable = QStringLiteral("BOM"),
                               .linesTable = QStringLiteral("BOM_2"),
                               .numberHeader = QStringLiteral("PL."),
                               .moduleKey = QStringLiteral("mmBOM"),
                               .title = QStringLiteral("BOM物料单"),
                               .fillType = QStringLiteral("BOM"),
                               .hasSettledFlag = false,
                               .gridEnterPath = GridEnterPath::plain(),
                               .lineColumns = LineColumns::materials(),
                               .productCost = ProductCost::PerUnit,
                               .hasPrintFlag = false,
                               .unapprovalFailed = QStringLiteral("单据去审失败。"),
                               .preparationFailed = QString()};
    return kind;
}

namespace {

// Assembly and disassembly: one product in the header's warehouse, the materials each in the
// warehouse of its own line. What is received comes in at its cost (the assembled product at
// the document's unit cost and cost amount, the materials of a disassembly at their line price
// and amount); what is issued moves quantity only.
BillKind productKind(const char *code, const char *header, const char *title, bool assembles)
{
    // The product side takes the header's warehouse (StockGoods::Product), and the materials side
    // takes each line's own warehouse. Both name SPPRICE, and the sign and cost rule flip
    // together, so whichever side receives goods is the one costed.
    const StockSideColumns product{QStringLiteral("CKNAME"), assembles ? 1 : -1,
                                   assembles ? CostRule::Receipt : CostRule::None, QStringLiteral("SPPRICE"),
                                   StockGoods::Product};
    const StockSideColumns materials{QStringLiteral("CKNAME"), assembles ? -1 : 1,
                                     assembles ? CostRule::None : CostRule::Receipt, QStringLiteral("SPPRICE"),
                                     StockGoods::LinesOwnWarehouse};
    // Both tables are derived from the code, so "SPZZ" gives SPZZ and SPZZ_2. The two kinds share
    // fillType "ZZ" but get their own prefix and module key.
    return BillKind{.code = QLatin1String(code),
                    .headerTable = QLatin1String(code),
                    .linesTable = QLatin1String(code) + QStringLiteral("_2"),
                    .numberHeader = QLatin1String(header),
                    .moduleKey = assembles ? QStringLiteral("mmZZ") : QStringLiteral("mmCX"),
                    .title = QString::fromUtf8(title),
                    .fillType = QStringLiteral("ZZ"),
                    .stockSides = {product, materials},
                    .hasSettledFlag = false,
                    .gridEnterPath = {}, // Enter moves nothing in these grids
                    .lineColumns = assembles
                                       ? LineColumns::assembly(QStringLiteral("所需数量"), QStringLiteral("所在仓库"))
                                       : LineColumns::assembly(QStringLiteral("拆卸数量"), QStringLiteral("收货仓库")),
                    .productCost = assembles ? ProductCost::FromMaterials : ProductCost::Typed,
                    .productQuantityMissing = assembles ? QStringLiteral("请输入本次组装的产品数量。")
                                                        : QStringLiteral("请输入本次拆卸的产品数量。"),
                    .hasPrintFlag = false,
                    .preparationFailed = QString()};
}

} // namespace

const BillKind &BillKind::assembly()
{
    static const BillKind kind = productKind("SPZZ", "ZZ.", "产品组装单", true);
    return kind;
}

const BillKind &BillKind::disassembly()
{
    static const BillKind kind = productKind("SPCX", "CX.", "产品拆卸单", false);
    return kind;
}

const BillKind *BillKind::ofCopySource(const QString &billType)
{
    // Only these eight kinds can be copied from. The argument is trimmed and compared without
    // regard to case, so " xt " finds the sales return. The eight billTypes are all distinct and
    // non-empty, so at most one kind matches, and an unknown or blank type returns nullptr.
    const BillKind *kinds[] = {&salesDelivery(), &salesReturn(), &purchaseReceipt(), &purchaseReturn(),
                               &otherReceipt(),  &otherIssue(),  &materialIssue(),   &productionReceipt()};
    for (const BillKind *kind : kinds)
        if (kind->billType.compare(billType.trimmed(), Qt::CaseInsensitive) == 0)
            return kind;
    return nullptr;
}

ListSource BillKind::listSource() const
{
    ListSource source;
    // An empty listColumns selects *. For the delivery this gives "SELECT BILLCODE, ... CKNAME
    // FROM BUSBILL" with BILLTYPE = "XS" as the type filter. Kinds without a billType leave
    // typeColumn and typeValue unset.
    source.selectFrom =
        QStringLiteral("SELECT %1 FROM %2").arg(listColumns.isEmpty() ? QStringLiteral("*") : listColumns, headerTable);
    source.orderBy = listOrder;
    if (!billType.isEmpty()) {
        source.typeColumn = QStringLiteral("BILLTYPE");
        source.typeValue = billType;
    }
    return source;
}

const StockSideColumns *BillKind::lineWarehouseSide() const
{
    // Returns the first side whose goods come from each line's own warehouse; among the kinds
    // here, only the materials side of assembly and disassembly sets that explicitly. The pointer
    // refers into this kind's stockSides and stays valid as long as the kind does.
    for (const StockSideColumns &side : stockSides)
        if (side.goods == StockGoods::LinesOwnWarehouse)
            return &side;
    return nullptr;
}

QString BillKind::warehousesProblem(const QStringList &warehouses) const
{
    QStringList names;
    // Sides and warehouses pair by index, and only sides marked StockGoods::Lines are counted;
    // surplus entries on either list are ignored.
    for (int i = 0; i < stockSides.size() && i < warehouses.size(); ++i)
        if (stockSides[i].goods == StockGoods::Lines)
            names << warehouses[i].trimmed();
    // With fewer than two such sides there is nothing to compare, so a kind with one warehouse
    // always passes here.
    if (names.size() < 2)
        return QString();
    // The blank check comes first, so {"", ""} asks for both warehouses instead of calling them
    // equal. {"A ", "A"} trims to duplicates, removeDuplicates returns 1, and the same-warehouse
    // text is returned.
    if (names.contains(QString()))
        return QStringLiteral("请选择调出仓库和调入仓库。");
    if (names.removeDuplicates() > 0)
        return QStringLiteral("调出与调入仓库不能相同");
    return QString();
}
