// The line reports of material issues and returns and production receipts: one table of three
// kinds, each document with its department.
#include "windows/documents/production/Unit_LRCHBill.h"
#include "windows/documents/production/Unit_LRTHBill.h"
#include "windows/documents/production/Unit_SCRKBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

using F = ReportFormat;

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

struct MaterialTexts {
    const char *kind;
    const char *flag;
    const char *personPair;   // the check box of LRMAN
    const char *personColumn; // the grid's LRMAN
    const char *department;   // the grid's CLASSNAME
};

LineDetailReport materialReport(const MaterialTexts &t)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("LRBILL");
    r.linesTable = QStringLiteral("LRBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(t.kind);
    r.joinsDepartment = true;
    r.headerFields = {QStringLiteral("BILLCODE"),   QStringLiteral("DDATE"),    QStringLiteral("BILLMAN"),
                      QStringLiteral("DEPTID"),     QStringLiteral("LRMAN"),    QStringLiteral("BILLMONEY"),
                      QStringLiteral("BILLQTY"),    QStringLiteral("BILLNOTE"), QStringLiteral("ISSH"),
                      QStringLiteral("ISPRINT"),    QStringLiteral("OPERMAN"),  QStringLiteral("INPUTDATE"),
                      QStringLiteral("LASTDATE"),   QStringLiteral("SHMAN"),    QStringLiteral("BILLTYPE"),
                      QStringLiteral("MYBILLCODE"), QStringLiteral("CKNAME")};
    r.lineFields = {QStringLiteral("BILLCODE"), QStringLiteral("SPCODE"),  QStringLiteral("SPNAME"),
                    QStringLiteral("SPKG"),     QStringLiteral("SPDW"),    QStringLiteral("SPPINPAI"),
                    QStringLiteral("SPCOLOR"),  QStringLiteral("SPSN"),    QStringLiteral("SPPRICE"),
                    QStringLiteral("SPQTY"),    QStringLiteral("SPMONEY"), QStringLiteral("SH"),
                    QStringLiteral("SPNOTE")};
    r.dictionaryTable = QStringLiteral("LRBILL");
    r.dictionaryFlag = QLatin1String(t.flag);
    r.columns = {col("BILLCODE", "单据编号"),
                 col("DDATE", "业务日期"),
                 col("BILLMAN", "经手人"),
                 col("LRMAN", t.personColumn),
                 col("CLASSNAME", t.department),
                 col("BILLMONEY", "单据金额", F::Money),
                 col("BILLQTY", "单据数量", F::Count),
                 col("BILLNOTE", "摘要说明"),
                 col("ISSH", "审核状态"),
                 col("ISPRINT", "打印状态"),
                 col("OPERMAN", "操作员"),
                 col("INPUTDATE", "录入时间"),
                 col("LASTDATE", "最后修改时间"),
                 col("SHMAN", "审核人"),
                 col("MYBILLCODE", "自定义单号"),
                 col("CKNAME", "仓库名称"),
                 col("SPCODE", "商品编码"),
                 col("SPNAME", "商品名称"),
                 col("SPKG", "规格型号"),
                 col("SPDW", "计量单位"),
                 col("SPPINPAI", "品牌"),
                 col("SPCOLOR", "颜色"),
                 col("SPSN", "条形码"),
                 col("SPPRICE", "单价", F::Price),
                 col("SPQTY", "数量", F::Count),
                 col("SPMONEY", "金额", F::Money),
                 col("SH", "序号"),
                 col("SPNOTE", "备注说明")};
    r.pairs = {ReportPairs::department(QStringLiteral("a.DEPTID")),
               ReportPairs::employee("btnMan", "cbbMan", QStringLiteral("经  手 人"), std::nullopt,
                                     QStringLiteral("a.BILLMAN")),
               ReportPairs::employee("btnLRMan", "cbbLRMan", QString::fromUtf8(t.personPair), std::nullopt,
                                     QStringLiteral("a.LRMAN"))};
    r.pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::materialIssue()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = materialReport({"LR", "LRCH", "领料人", "领用人", "部门名称"});
        r.formName = QStringLiteral("frmLRCHDetail");
        r.caption = QStringLiteral("领料出库明细表");
        r.rightsKey = QStringLiteral("mmLRCHDetail");
        r.failureText = QStringLiteral("生成领用出库单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmLRCHBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::materialReturn()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = materialReport({"LT", "LRTH", "退料人", "退回人", "退回部门"});
        r.formName = QStringLiteral("frmLRTHDetail");
        r.caption = QStringLiteral("领料退回明细表");
        r.rightsKey = QStringLiteral("mmLRTHDetail");
        r.failureText = QStringLiteral("生成领用退回单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmLRTHBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::productionReceipt()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = materialReport({"SC", "SCRK", "交货人", "交货人", "生产部门"});
        r.formName = QStringLiteral("frmSCRKDetail");
        r.caption = QStringLiteral("生产入库明细表");
        r.rightsKey = QStringLiteral("mmSCRKDetail");
        r.failureText = QStringLiteral("生成生产入库单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmSCRKBill>;
        return r;
    }();
    return report;
}
