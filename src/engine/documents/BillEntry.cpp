/*
 * Builds the entry settings for each kind code once, on the first call of BillEntry::of. A few
 * helpers shape the entries: stockEntry for kinds without trade terms, productionEntry for
 * material issue, material return and production receipt, and productEntry for assembly and
 * disassembly. The BillParty factories set the captions, refusals and picker kind for the partner
 * side of each kind. A code missing from the table gets the default entry: a customer trade
 * document with trade terms.
 */
#include "engine/documents/BillEntry.h"

#include "engine/documents/BillKind.h"

#include <QHash>

namespace {

// Shared by kinds that issue goods; %1 takes the goods code.
const QString kIssueQuestion = QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
// Own columns of kinds that can name an order. DBILLCODE is the one BillEditor::load blanks on a
// copy when the kind has an order type.
const QStringList kOrderNamed = {QStringLiteral("DBILLCODE"), QStringLiteral("FPCODE")};
// Product header columns shared by assembly, disassembly and the bill of materials.
const QStringList kProduct = {QStringLiteral("SPCODE"),  QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                              QStringLiteral("SPSN"),    QStringLiteral("SPDW"),   QStringLiteral("SPPINPAI"),
                              QStringLiteral("SPCOLOR"), QStringLiteral("SPNOTE")};

// Turns off the trade terms and keeps the defaults for incomplete lines, goods rules and advance.
// An empty stock question means the kind asks nothing.
BillEntry stockEntry(BillParty party, QStringList ownColumns, QList<HeaderRule> rules, QString stockQuestion = {})
{
    return BillEntry{.party = std::move(party),
                     .tradeTerms = false,
                     .ownColumns = std::move(ownColumns),
                     .headerRules = std::move(rules),
                     .stockQuestion = std::move(stockQuestion)};
}

// Department and person are own columns that must both be filled, and the department is checked
// first.
BillEntry productionEntry(const QString &warehouse, const QString &pickerKind, const QString &deptMissing,
                          const QString &personMissing, QString stockQuestion = {})
{
    return stockEntry(BillParty::warehouseOnly(warehouse, pickerKind),
                      {QStringLiteral("DEPTID"), QStringLiteral("LRMAN")},
                      {{QStringLiteral("DEPTID"), HeaderRule::Test::Filled, deptMissing},
                       {QStringLiteral("LRMAN"), HeaderRule::Test::Filled, personMissing}},
                      std::move(stockQuestion));
}

// An assembly or a disassembly: one product in the warehouse "所在仓库", its materials each in a
// warehouse of their own.
BillEntry productEntry(const BillKind &kind, const QString &productMissing)
{
    BillParty party = BillParty::warehouseOnly(QStringLiteral("所在仓库"), QStringLiteral("RK"));
    // Neither starts in the default warehouse nor asks for it before goods entry.
    party.defaultWarehouse = false;
    party.warehouseForGoods = false;
    QString warehouseCaption;
    // The caption of the lines' CKNAME column fills the %1 of the incomplete-lines text. The last
    // match wins, and with no match %1 becomes empty.
    for (const LineColumn &column : kind.lineColumns)
        if (column.name == QLatin1String("CKNAME"))
            warehouseCaption = column.caption;
    // Rules run as warehouse, product, quantity. CKNAME here is the party's warehouse column, so
    // ruleProblem reads the header warehouse field for it.
    BillEntry entry = stockEntry(
        party, kProduct + QStringList{QStringLiteral("SPQTY"), QStringLiteral("SPPRICE"), QStringLiteral("SPMONEY")},
        {{QStringLiteral("CKNAME"), HeaderRule::Test::Filled, QStringLiteral("请选择仓库。")},
         {QStringLiteral("SPCODE"), HeaderRule::Test::Filled, productMissing},
         // A quantity of 0 would make a product of nothing (and divide the cost by it).
         {QStringLiteral("SPQTY"), HeaderRule::Test::NotZero, kind.productQuantityMissing}});
    entry.incompleteLines =
        QStringLiteral("表格中的物料资料填写不完整。如：数量、单价、%1 等信息").arg(warehouseCaption);
    return entry;
}

QHash<QString, BillEntry> makeEntries()
{
    QHash<QString, BillEntry> entries;
    // Designated initializers leave every unnamed field at its BillEntry default, so a sales
    // delivery is a customer trade entry with trade terms.
    entries[BillKind::salesDelivery().code] = {.ownColumns = kOrderNamed, .stockQuestion = kIssueQuestion};
    entries[BillKind::salesReturn().code] = {.party = BillParty::customer(QStringLiteral("收货仓库")),
                                             .ownColumns = kOrderNamed,
                                             .pricesNeedPartner = QStringLiteral("请选择退货客户。")};
    entries[BillKind::customerOrder().code] = {
        .ownColumns = {QStringLiteral("ODATE")},
        .stockQuestion = QStringLiteral("商品【%1】的当前订货数量大于该商品的库存数量，是否继续保存该单据？")};
    // Supplier kinds set neededForGoods false: only the warehouse is asked for before goods, and
    // the supplier at saving.
    entries[BillKind::purchaseOrder().code] = {.party = BillParty::supplier(QStringLiteral("收货仓库")),
                                               .ownColumns = {QStringLiteral("ODATE")}};
    entries[BillKind::purchaseReceipt().code] = {.party = BillParty::supplier(QStringLiteral("收货仓库")),
                                                 .ownColumns = kOrderNamed};
    entries[BillKind::purchaseReturn().code] = {.party = BillParty::supplier(QStringLiteral("退货仓库")),
                                                .ownColumns = kOrderNamed,
                                                .stockQuestion = kIssueQuestion};

    const QString inOutType = QStringLiteral("INOUTTYPE");
    // Other receipt and issue name an optional partner and need the in/out type filled.
    entries[BillKind::otherReceipt().code] =
        stockEntry(BillParty::optional(QStringLiteral("收货仓库"), QStringLiteral("RK")), {inOutType},
                   {{inOutType, HeaderRule::Test::Filled, QStringLiteral("请选择入库类型。")}});
    entries[BillKind::otherIssue().code] =
        stockEntry(BillParty::optional(QStringLiteral("出货仓库"), QStringLiteral("CK")), {inOutType},
                   {{inOutType, HeaderRule::Test::Filled, QStringLiteral("请选择出库类型。")}}, kIssueQuestion);

    // The issuing warehouse is the header warehouse, kept in OUTCK, while the receiving INCK is an
    // own column. At saving, INCK must be filled and differ from OUTCK; goods entry repeats only
    // the filled test, as a hint.
    BillParty issuing = BillParty::warehouseOnly(QStringLiteral("调出仓库"), QStringLiteral("DB"));
    issuing.warehouseColumn = QStringLiteral("OUTCK");
    issuing.chooseWarehouse = QStringLiteral("请选择调出仓库。");
    issuing.warehouseMissing = QStringLiteral("请选择调出仓库");
    issuing.defaultWarehouse = false;
    const QString receiving = QStringLiteral("INCK");
    BillEntry transfer =
        stockEntry(issuing, {receiving},
                   {{receiving, HeaderRule::Test::Filled, QStringLiteral("请选择调入仓库")},
                    {receiving, HeaderRule::Test::OtherThanWarehouse, QStringLiteral("调出与调入仓库不能相同")}},
                   kIssueQuestion);
    transfer.goodsRules = {{receiving, HeaderRule::Test::Filled, QStringLiteral("请选择调入仓库。")}};
    entries[BillKind::warehouseTransfer().code] = transfer;

    // A stock take names only its warehouse, with no own columns or rules.
    BillEntry stockTake =
        stockEntry(BillParty::warehouseOnly(QStringLiteral("盘点仓库"), QStringLiteral("PD")), {}, {});
    stockTake.incompleteLines = QStringLiteral("表格中的商品资料填写不完整。如：本次盘点数量等商品信息");
    entries[BillKind::stockTake().code] = stockTake;

    entries[BillKind::materialIssue().code] =
        productionEntry(QStringLiteral("发料仓库"), QStringLiteral("LR"), QStringLiteral("请选择领料部门。"),
                        QStringLiteral("请选择领料人。"), kIssueQuestion);
    entries[BillKind::materialReturn().code] =
        productionEntry(QStringLiteral("收料仓库"), QStringLiteral("LT"), QStringLiteral("请选择退料部门。"),
                        QStringLiteral("请选择退料人。"));
    entries[BillKind::productionReceipt().code] =
        productionEntry(QStringLiteral("收货仓库"), QStringLiteral("SC"), QStringLiteral("请选择生产部门。"),
                        QStringLiteral("请选择交货人。"));

    // hasWarehouse false makes the editor skip reading, writing and checking a header warehouse,
    // since the bill of materials has no such column.
    BillParty noWarehouse = BillParty::warehouseOnly(QString(), QStringLiteral("RK"));
    noWarehouse.hasWarehouse = false;
    noWarehouse.defaultWarehouse = false;
    BillEntry materials =
        stockEntry(noWarehouse, kProduct + QStringList{QStringLiteral("BILLSTATE"), QStringLiteral("SPPRICE")},
                   {{QStringLiteral("SPCODE"), HeaderRule::Test::Filled,
                     QStringLiteral("请点击产品编码框后面的小按钮选择产品信息。")}});
    materials.incompleteLines = QStringLiteral("表格中的物料资料填写不完整。如：数量、单价等商品信息");
    entries[BillKind::billOfMaterials().code] = materials;

    entries[BillKind::assembly().code] =
        productEntry(BillKind::assembly(), QStringLiteral("请点击产品编码框后面的小按钮选择本次需要组装的产品信息。"));
    entries[BillKind::disassembly().code] =
        productEntry(BillKind::disassembly(), QStringLiteral("请点击产品编码后面的小按钮选择需要拆卸的产品信息。"));
    return entries;
}

} // namespace

// Keeps the remaining defaults: partner required, needed before goods, contact columns kept.
BillParty BillParty::customer(const QString &warehouseCaption)
{
    BillParty party;
    party.caption = QStringLiteral("客户名称");
    party.choose = QStringLiteral("请选择客户。");
    party.warehouse = warehouseCaption;
    party.amountDue = QStringLiteral("应收金额");
    party.pickerKind = QStringLiteral("XS");
    return party;
}

BillParty BillParty::supplier(const QString &warehouseCaption)
{
    BillParty party;
    party.caption = QStringLiteral("供应商");
    party.choose = QStringLiteral("请选择供应商。");
    party.warehouse = warehouseCaption;
    party.amountDue = QStringLiteral("应付金额");
    party.pickerKind = QStringLiteral("JH");
    party.neededForGoods = false;
    return party;
}

// Optional presence means load reads and bill writes the partner columns, but headerProblem does
// not refuse a missing partner.
BillParty BillParty::optional(const QString &warehouseCaption, const QString &pickerKind)
{
    BillParty party;
    party.caption = QStringLiteral("单位名称");
    party.presence = Presence::Optional;
    party.neededForGoods = false;
    party.warehouse = warehouseCaption;
    party.pickerKind = pickerKind;
    return party;
}

// With no partner, load and bill neither read nor write the partner columns.
BillParty BillParty::warehouseOnly(const QString &warehouseCaption, const QString &pickerKind)
{
    BillParty party;
    party.presence = Presence::None;
    party.neededForGoods = false;
    party.warehouse = warehouseCaption;
    party.pickerKind = pickerKind;
    return party;
}

const BillEntry &BillEntry::of(const BillKind &kind)
{
    // Function-local statics are initialised once, and the returned reference stays valid for the
    // whole program; an unknown code gets the default trade entry.
    static const QHash<QString, BillEntry> entries = makeEntries();
    static const BillEntry trade;
    const auto found = entries.constFind(kind.code);
    return found == entries.cend() ? trade : *found;
}
