// The line reports of the product-structured documents: one row per material line, the
// product header repeated. The goods pairs test the product; the class tests the material.
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/documents/production/Unit_SPZZBILL.h"
#include "windows/documents/production/Unit_SpCXBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

using F = ReportFormat;

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

const QStringList kMaterialLines = {QStringLiteral("BILLCODE"), QStringLiteral("SPCODE"),  QStringLiteral("SPNAME"),
                                    QStringLiteral("SPKG"),     QStringLiteral("SPDW"),    QStringLiteral("SPSN"),
                                    QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR"), QStringLiteral("SPPRICE"),
                                    QStringLiteral("SPQTY"),    QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE"),
                                    QStringLiteral("SH")};

// Handler, the product's goods, the material's class, [the product's warehouse]; no dictionary.
QList<FilterPairSpec> productPairs(bool withWarehouse)
{
    QList<FilterPairSpec> pairs{ReportPairs::employee("btnMan", "cbbMan", QStringLiteral("经  手 人"), std::nullopt,
                                                      QStringLiteral("a.BILLMAN"))};
    pairs << ReportPairs::goodsPairs(QStringLiteral("a"),
                                     {QStringLiteral("产品编码"), QStringLiteral("产品名称"),
                                      QStringLiteral("规格型号"), QStringLiteral("品牌名称"),
                                      QStringLiteral("颜色名称"), QStringLiteral("条形码")},
                                     false);
    if (withWarehouse)
        pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return pairs;
}

// The material columns, as the two product kinds with own warehouses show them.
QList<ReportColumn> materialColumns(const char *qtyCaption, const char *warehouseCaption)
{
    return {col("SPCODE_1", "物料编码"),
            col("SPNAME_1", "物料名称"),
            col("SPKG_1", "物料规格型号"),
            col("SPDW_1", "物料单位"),
            col("SPSN_1", "物料条形码"),
            col("SPPINPAI_1", "物料品牌"),
            col("SPCOLOR_1", "物料颜色"),
            col("SPPRICE_1", "物料单价"),
            col("SPQTY_1", qtyCaption, F::Plain, true),
            col("SPMONEY_1", "物料金额", F::Plain, true),
            col("SPNOTE_1", "物料备注说明"),
            col("SH", "序号"),
            col("CKNAME_1", warehouseCaption)};
}

LineDetailReport productReport(const char *header, const char *lines, const QStringList &headerFields)
{
    LineDetailReport r;
    r.headerTable = QLatin1String(header);
    r.linesTable = QLatin1String(lines);
    r.headerFields = headerFields;
    return r;
}

const QStringList kAssemblyHeader = {
    QStringLiteral("BILLCODE"),   QStringLiteral("DDATE"),   QStringLiteral("BILLMAN"),   QStringLiteral("CKNAME"),
    QStringLiteral("MYBILLCODE"), QStringLiteral("SPCODE"),  QStringLiteral("SPNAME"),    QStringLiteral("SPKG"),
    QStringLiteral("SPDW"),       QStringLiteral("SPSN"),    QStringLiteral("SPPINPAI"),  QStringLiteral("SPCOLOR"),
    QStringLiteral("SPQTY"),      QStringLiteral("SPPRICE"), QStringLiteral("SPMONEY"),   QStringLiteral("SPNOTE"),
    QStringLiteral("ISSH"),       QStringLiteral("SHMAN"),   QStringLiteral("INPUTDATE"), QStringLiteral("LASTDATE"),
    QStringLiteral("OPERMAN"),    QStringLiteral("BILLQTY"), QStringLiteral("BILLNOTE")};

} // namespace

const LineDetailReport &LineDetailReport::billOfMaterials()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = productReport(
            "BOM", "BOM_2", {QStringLiteral("BILLCODE"), QStringLiteral("DDATE"),     QStringLiteral("BILLMAN"),
                             QStringLiteral("BILLNOTE"), QStringLiteral("OPERMAN"),   QStringLiteral("INPUTDATE"),
                             QStringLiteral("LASTDATE"), QStringLiteral("SPCODE"),    QStringLiteral("SPNAME"),
                             QStringLiteral("SPKG"),     QStringLiteral("SPDW"),      QStringLiteral("SPSN"),
                             QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR"),   QStringLiteral("SPQTY"),
                             QStringLiteral("SPPRICE"),  QStringLiteral("SPMONEY"),   QStringLiteral("BILLQTY"),
                             QStringLiteral("SPNOTE"),   QStringLiteral("BILLSTATE"), QStringLiteral("MYBILLCODE"),
                             QStringLiteral("ISSH"),     QStringLiteral("SHMAN")});
        r.lineFields = kMaterialLines;
        r.formName = QStringLiteral("frmBOMDetail");
        r.caption = QStringLiteral("BOM物料单明细表");
        r.rightsKey = QStringLiteral("mmBOMDetail");
        r.failureText = QStringLiteral("生成BOM物料单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编号"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("BILLNOTE", "摘要说明"),
                     col("OPERMAN", "操作员"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("SPCODE", "产品编码"),
                     col("SPNAME", "产品名称"),
                     col("SPKG", "产品规格型号"),
                     col("SPDW", "产品单位"),
                     col("SPSN", "产品条形码"),
                     col("SPPINPAI", "产品品牌"),
                     col("SPCOLOR", "产品颜色"),
                     col("SPQTY", "产品数量", F::Count, true),
                     col("SPPRICE", "产品成本单价", F::Price),
                     col("SPMONEY", "产品金额", F::Money, true),
                     col("BILLQTY", "所需物料数量", F::Count),
                     col("SPNOTE", "产品备注说明"),
                     col("BILLSTATE", "使用状态"),
                     col("MYBILLCODE", "自定义单号"),
                     col("ISSH", "审核状态"),
                     col("SHMAN", "审核人"),
                     col("SPCODE_1", "物料编码"),
                     col("SPNAME_1", "物料名称"),
                     col("SPKG_1", "物料规格型号"),
                     col("SPDW_1", "物料单位"),
                     col("SPSN_1", "物料条形码"),
                     col("SPPINPAI_1", "物料品牌"),
                     col("SPCOLOR_1", "物料颜色"),
                     col("SPQTY_1", "物料所需数量", F::Plain, true),
                     col("SPPRICE_1", "物料成本单价"),
                     col("SPMONEY_1", "物料金额", F::Plain, true),
                     col("SH", "序号"),
                     col("SPNOTE_1", "物料备注说明")};
        r.pairs = productPairs(false);
        r.viewForm = &makeViewForm<TfrmBOMBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::disassembly()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = productReport("SPCX", "SPCX_2", kAssemblyHeader);
        r.lineFields = kMaterialLines;
        r.lineFields << QStringLiteral("CKNAME");
        r.formName = QStringLiteral("frmSPCXDetail");
        r.caption = QStringLiteral("产品拆卸单明细表");
        r.rightsKey = QStringLiteral("mmSPCXDetail");
        r.failureText = QStringLiteral("生成产品拆卸单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编码"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("CKNAME", "产品出货仓库"),
                     col("MYBILLCODE", "自定义单号"),
                     col("SPCODE", "产品编码"),
                     col("SPNAME", "产品名称"),
                     col("SPKG", "产品规格型号"),
                     col("SPDW", "产品单位"),
                     col("SPSN", "产品条形码"),
                     col("SPPINPAI", "产品品牌"),
                     col("SPCOLOR", "产品颜色"),
                     col("SPQTY", "产品数量", F::Count, true),
                     col("SPPRICE", "产品单价", F::Price),
                     col("SPMONEY", "产品金额", F::Money, true),
                     col("SPNOTE", "产品备注说明"),
                     col("ISSH", "审核状态"),
                     col("SHMAN", "审核人"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("OPERMAN", "操作员"),
                     col("BILLQTY", "折卸总数量", F::Count),
                     col("BILLNOTE", "摘要说明")};
        r.columns << materialColumns("物料数量", "物料收货仓库");
        r.pairs = productPairs(true);
        r.viewForm = &makeViewForm<TfrmSpCXBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::assembly()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = productReport("SPZZ", "SPZZ_2", kAssemblyHeader);
        r.lineFields = kMaterialLines;
        r.lineFields << QStringLiteral("CKNAME");
        r.formName = QStringLiteral("frmSPZZDetail");
        r.caption = QStringLiteral("产品组装明细报表");
        r.rightsKey = QStringLiteral("mmSPZZDetail");
        r.failureText = QStringLiteral("生成产品组装单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编码"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("CKNAME", "产品收货仓库"),
                     col("MYBILLCODE", "自定义单号"),
                     col("SPCODE", "产品编码"),
                     col("SPNAME", "产品名称"),
                     col("SPKG", "产品规格型号"),
                     col("SPDW", "产品单位"),
                     col("SPSN", "产品条形码"),
                     col("SPPINPAI", "产品品牌"),
                     col("SPCOLOR", "产品颜色"),
                     col("SPQTY", "组装数量", F::Count, true),
                     col("SPPRICE", "产品成本单价", F::Price),
                     col("SPMONEY", "产品金额", F::Money, true),
                     col("SPNOTE", "产品备注说明"),
                     col("ISSH", "审核状态"),
                     col("SHMAN", "审核人"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("OPERMAN", "操作员"),
                     col("BILLQTY", "所需物料数量", F::Count),
                     col("BILLNOTE", "摘要说明")};
        r.columns << materialColumns("所需物料数量", "物料所在仓库");
        r.pairs = productPairs(true);
        r.viewForm = &makeViewForm<TfrmSpZZBill>;
        return r;
    }();
    return report;
}
