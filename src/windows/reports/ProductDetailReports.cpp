// The line reports of the product-structured documents: one row per material line, the
// product header repeated. The goods pairs test the product; the class tests the material.
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/documents/production/Unit_SPZZBILL.h"
#include "windows/documents/production/Unit_SpCXBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

// Handler, the product's goods, the material's class, [the product's warehouse]; no dictionary.
QList<FilterPairSpec> productPairs(bool withWarehouse)
{
    // There is no department pair and no dictionary-driven pair, because these reports set no
    // dictionary table.
    QList<FilterPairSpec> pairs{ReportPairs::employee("btnMan", "cbbMan", QStringLiteral("经  手 人"), std::nullopt,
                                                      QStringLiteral("a.BILLMAN"))};
    // The goods pairs filter header alias a, which is the product. This keeps RefreshRecord's
    // oneGoods false, so these reports never take the goods-index path.
    pairs << ReportPairs::goodsPairs(QStringLiteral("a"),
                                     {QStringLiteral("产品编码"), QStringLiteral("产品名称"),
                                      QStringLiteral("规格型号"), QStringLiteral("品牌名称"),
                                      QStringLiteral("颜色名称"), QStringLiteral("条形码")},
                                     false);
    // Only the disassembly and assembly reports add a warehouse pair, and it tests the product's
    // warehouse.
    if (withWarehouse)
        pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return pairs;
}

// The product's goods texts and the materials', each under its side's name.
ColumnPick productGoods()
{
    // Each caption names the product side, so the product's goods texts stay apart from the
    // material's in a single row.
    return {ColumnRun::Goods,
            {{"SPKG", QStringLiteral("产品规格型号")},
             {"SPDW", QStringLiteral("产品单位")},
             {"SPSN", QStringLiteral("产品条形码")},
             {"SPPINPAI", QStringLiteral("产品品牌")},
             {"SPCOLOR", QStringLiteral("产品颜色")}}};
}

ColumnPick materialGoods()
{
    // Code and name are recaptioned too, which marks every material goods column as belonging to
    // the material side.
    return {ColumnRun::Goods,
            {{"SPCODE", QStringLiteral("物料编码")},
             {"SPNAME", QStringLiteral("物料名称")},
             {"SPKG", QStringLiteral("物料规格型号")},
             {"SPDW", QStringLiteral("物料单位")},
             {"SPSN", QStringLiteral("物料条形码")},
             {"SPPINPAI", QStringLiteral("物料品牌")},
             {"SPCOLOR", QStringLiteral("物料颜色")}}};
}

// A material's number, shown as held.
ColumnPick material(const char *field, const QString &caption)
{
    // The number is shown as stored instead of through the count, price or money setting.
    return ColumnPick(field, caption).as(ColumnFormat::Plain);
}

// A product's quantity and amount, summed though the header repeats on every material line.
ColumnPick productSum(const char *field, const QString &caption)
{
    // Because the header repeats on every row, a product with quantity 10 and three material lines
    // adds 30 to the footer sum.
    return ColumnPick(field, caption).summed(true);
}

// No kind, department or dictionary is set, so the whole table is read and FormShow leaves the
// captions as written.
LineDetailReport productReport(const char *header, const char *lines)
{
    LineDetailReport r;
    r.headerTable = QLatin1String(header);
    r.linesTable = QLatin1String(lines);
    return r;
}

// What an assembly and a disassembly call their columns.
struct AssemblyTexts {
    const char *warehouse; // the product's CKNAME
    const char *quantity;  // its SPQTY
    const char *price;     // its SPPRICE
    // The header's BILLQTY caption.
    const char *linesQuantity;
    // The material lines' SPQTY caption.
    const char *materialQuantity;
    // The material lines' CKNAME caption.
    const char *materialWarehouse;
};

// The two product kinds with own warehouses: the product's header, then each material line in its
// warehouse.
ReportColumns assemblyColumns(const AssemblyTexts &t)
{
    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };
    // CKNAME, SPQTY, SPPRICE, SPMONEY and SPNOTE appear on both sides. The line copy of each is
    // selected under the name plus "_1", for example CKNAME_1.
    return ReportColumns()
        .header({{"BILLCODE", QStringLiteral("单据编码")},
                 {"DDATE"},
                 {"BILLMAN"},
                 {"CKNAME", text(t.warehouse)},
                 {"MYBILLCODE"},
                 productGoods(),
                 productSum("SPQTY", text(t.quantity)),
                 {"SPPRICE", text(t.price)},
                 productSum("SPMONEY", QStringLiteral("产品金额")),
                 {"SPNOTE", QStringLiteral("产品备注说明")},
                 {"ISSH"},
                 {"SHMAN"},
                 {"INPUTDATE"},
                 {"LASTDATE"},
                 {"OPERMAN"},
                 {"BILLQTY", text(t.linesQuantity)},
                 {"BILLNOTE"}})
        .lines({materialGoods(),
                material("SPPRICE", QStringLiteral("物料单价")),
                material("SPQTY", text(t.materialQuantity)),
                material("SPMONEY", QStringLiteral("物料金额")),
                {"SPNOTE", QStringLiteral("物料备注说明")},
                {"SH"},
                {"CKNAME", text(t.materialWarehouse)}});
}

} // namespace

const LineDetailReport &LineDetailReport::billOfMaterials()
{
    static const LineDetailReport report = [] {
        // A bill of materials has no own warehouse, so it uses inline columns instead of
        // assemblyColumns.
        LineDetailReport r = productReport("BOM", "BOM_2");
        r.formName = QStringLiteral("frmBOMDetail");
        r.caption = QStringLiteral("BOM物料单明细表");
        r.rightsKey = QStringLiteral("mmBOMDetail");
        r.failureText = QStringLiteral("生成BOM物料单明细报表出错：");
        // No alsoHeader or alsoLines are given, so the select list holds only the columns shown.
        r.setColumns(ReportColumns()
                         .header({{"BILLCODE"},
                                  {"DDATE"},
                                  {"BILLMAN"},
                                  {"BILLNOTE"},
                                  {"OPERMAN"},
                                  {"INPUTDATE"},
                                  {"LASTDATE"},
                                  productGoods(),
                                  productSum("SPQTY", QStringLiteral("产品数量")),
                                  {"SPPRICE", QStringLiteral("产品成本单价")},
                                  productSum("SPMONEY", QStringLiteral("产品金额")),
                                  {"BILLQTY", QStringLiteral("所需物料数量")},
                                  {"SPNOTE", QStringLiteral("产品备注说明")},
                                  {"BILLSTATE"},
                                  {"MYBILLCODE"},
                                  {"ISSH"},
                                  {"SHMAN"}})
                         .lines({materialGoods(),
                                 material("SPQTY", QStringLiteral("物料所需数量")),
                                 material("SPPRICE", QStringLiteral("物料成本单价")),
                                 material("SPMONEY", QStringLiteral("物料金额")),
                                 {"SH"},
                                 {"SPNOTE", QStringLiteral("物料备注说明")}}));
        // No warehouse pair, because the BOM columns include no warehouse.
        r.pairs = productPairs(false);
        r.viewForm = &makeViewForm<TfrmBOMBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::disassembly()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = productReport("SPCX", "SPCX_2");
        r.formName = QStringLiteral("frmSPCXDetail");
        r.caption = QStringLiteral("产品拆卸单明细表");
        r.rightsKey = QStringLiteral("mmSPCXDetail");
        r.failureText = QStringLiteral("生成产品拆卸单明细报表出错：");
        // The texts follow AssemblyTexts' order: the product's warehouse, quantity and price, then
        // the header's BILLQTY, the materials' quantity and their warehouse.
        r.setColumns(
            assemblyColumns({"产品出货仓库", "产品数量", "产品单价", "折卸总数量", "物料数量", "物料收货仓库"}));
        r.pairs = productPairs(true);
        r.viewForm = &makeViewForm<TfrmSpCXBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::assembly()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = productReport("SPZZ", "SPZZ_2");
        r.formName = QStringLiteral("frmSPZZDetail");
        r.caption = QStringLiteral("产品组装明细报表");
        r.rightsKey = QStringLiteral("mmSPZZDetail");
        r.failureText = QStringLiteral("生成产品组装单明细报表出错：");
        // Here the header's BILLQTY and the materials' SPQTY share one caption.
        r.setColumns(assemblyColumns(
            {"产品收货仓库", "组装数量", "产品成本单价", "所需物料数量", "所需物料数量", "物料所在仓库"}));
        // Like disassembly, the assembly report adds the product-warehouse pair.
        r.pairs = productPairs(true);
        r.viewForm = &makeViewForm<TfrmSpZZBill>;
        return r;
    }();
    return report;
}
