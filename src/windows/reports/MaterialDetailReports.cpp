// The line reports of material issues and returns and production receipts: one table of three
// kinds, each document with its department.
#include "windows/documents/production/Unit_LRCHBill.h"
#include "windows/documents/production/Unit_LRTHBill.h"
#include "windows/documents/production/Unit_SCRKBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

// The per-kind texts; the tables, the department join, the columns and the pairs are shared by all
// three kinds.
struct MaterialTexts {
    const char *kind;
    // Narrows the LRBILL dictionary captions to this kind.
    const char *flag;
    const char *personPair;   // the check box of LRMAN
    const char *personColumn; // the grid's LRMAN
    const char *department;   // the grid's CLASSNAME
};

// Fills everything except the names, rights key, failure text and entry form, which each caller
// sets. setColumns runs after the tables and kind are set, as it requires.
LineDetailReport materialReport(const MaterialTexts &t)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("LRBILL");
    r.linesTable = QStringLiteral("LRBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(t.kind);
    // Documents whose department was deleted drop out of every material report.
    r.joinsDepartment = true;
    r.dictionaryTable = QStringLiteral("LRBILL");
    r.dictionaryFlag = QLatin1String(t.flag);
    // The lines' quantity and amount are marked not summed, overriding the catalogue, and DEPTID
    // is selected but not shown.
    r.setColumns(
        ReportColumns()
            .header({{"BILLCODE"}, {"DDATE"}, {"BILLMAN"}, {"LRMAN", QString::fromUtf8(t.personColumn)}})
            .own("CLASSNAME", t.department)
            .header(
                {{"BILLMONEY"}, {"BILLQTY"}, {"BILLNOTE"}, ColumnRun::Stamps, {"SHMAN"}, {"MYBILLCODE"}, {"CKNAME"}})
            .lines({{ColumnRun::GoodsBarcodeLast, {{"SPPINPAI", QStringLiteral("品牌")}}},
                    {"SPPRICE"},
                    ColumnPick("SPQTY").summed(false),
                    ColumnPick("SPMONEY").summed(false),
                    {"SH"},
                    {"SPNOTE"}}),
        {QStringLiteral("DEPTID")});
    // The order here is the order on the filter page: department, handler, the kind's person, then
    // goods and warehouse.
    r.pairs = {ReportPairs::department(QStringLiteral("a.DEPTID")),
               ReportPairs::employee("btnMan", "cbbMan", QStringLiteral("经  手 人"), std::nullopt,
                                     QStringLiteral("a.BILLMAN")),
               ReportPairs::employee("btnLRMan", "cbbLRMan", QString::fromUtf8(t.personPair), std::nullopt,
                                     QStringLiteral("a.LRMAN"))};
    // The goods pairs filter line alias b, so a goods code lets RefreshRecord use the goods index.
    r.pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::materialIssue()
{
    static const LineDetailReport report = [] {
        // Example: kind LR and flag LRCH select the issue documents in LRBILL and their captions.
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
        // Returns are the LT rows of the same tables.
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
        // The pair and the grid column share one caption for this kind.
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
