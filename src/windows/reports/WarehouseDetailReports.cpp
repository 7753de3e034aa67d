// The line reports of the warehouse documents: other receipts and issues, stock-takes and
// transfers.
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/documents/warehouse/Unit_SPCKBill.h"
#include "windows/documents/warehouse/Unit_SPRKBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

// The priced lines: the goods, their price, quantity and amount (summed where given), the line
// number and the note.
QList<ColumnPick> pricedLines(bool sums)
{
    // ReportPicks::goods() supplies the goods columns. The sums flag applies only to quantity and
    // amount, so price, line number and note are never summed.
    return {ReportPicks::goods(),
            {"SPPRICE"},
            ColumnPick("SPQTY").summed(sums),
            ColumnPick("SPMONEY").summed(sums),
            {"SH"},
            {"SPNOTE"}};
}

// Goods filters are qualified with alias "b", while the header filters in this file use "a.".
QList<FilterPairSpec> goodsPairs()
{
    return ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
}

// Other receipts and issues share their tables and differ by kind, flag and type list.
LineDetailReport otherReport(const char *kind, const char *flag, const char *typeCaption, int typeList, bool sums)
{
    // Receipts and issues both read RKBILL and RKBILL_2 and keep only the headers whose BILLTYPE
    // equals kind: "RK" in otherReceipt and "CK" in otherIssue.
    LineDetailReport r;
    r.headerTable = QStringLiteral("RKBILL");
    r.linesTable = QStringLiteral("RKBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(kind);
    r.dictionaryTable = QStringLiteral("RKBILL");
    // The flag is passed, together with the table, to each caption lookup of the filters below.
    r.dictionaryFlag = QLatin1String(flag);
    // INOUTTYPE takes the caption passed in, so one column list serves both receipts and issues.
    // ColumnRun::Stamps inserts a run of columns at its position.
    r.setColumns(ReportColumns()
                     .header({{"BILLCODE", QStringLiteral("单据编码")},
                              {"DDATE"},
                              {"BILLMAN"},
                              {"CUSCODE", QStringLiteral("对方单位编码")},
                              {"CUSNAME", QStringLiteral("对方单位名称")},
                              {"CUSPHONE"},
                              {"CUSADDR"},
                              {"CUSMAN"},
                              {"INOUTTYPE", QString::fromUtf8(typeCaption)},
                              {"BILLMONEY"},
                              {"BILLQTY"},
                              {"BILLNOTE"},
                              ColumnRun::Stamps,
                              {"SHMAN"},
                              {"MYBILLCODE"},
                              {"CKNAME"}})
                     .lines(pricedLines(sums)));
    const QString table = r.dictionaryTable;
    // Three header filters: partner name, handler and in/out type. typeList goes straight to the
    // type lookup as the caller gave it.
    r.pairs = {ReportPairs::partner(QStringLiteral("单位名称"),
                                    Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("CUSNAME")),
                                    QStringLiteral("a.CUSNAME")),
               ReportPairs::handler(Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("BILLMAN")),
                                    QStringLiteral("a.BILLMAN")),
               ReportPairs::lookup("btnRkType", "cbbRKType", QString::fromUtf8(typeCaption),
                                   Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("INOUTTYPE")),
                                   QStringLiteral("a.INOUTTYPE"), typeList)};
    // Goods filters follow, then a warehouse filter on the header's CKNAME with the default widget
    // names.
    r.pairs << goodsPairs();
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

// The dictionary caption of a column of a table of one kind.
CaptionFilter captionOf(const char *table, const char *field)
{
    // Unlike the lookups in otherReport, no flag is given here; only the table and the field.
    return Tdm::FieldInfoFilter(QLatin1String(table)).withField(QLatin1String(field));
}

} // namespace

// Built once on the first call as a function-local static, whose initialisation C++ makes
// thread-safe, and returned by reference for the rest of the program.
const LineDetailReport &LineDetailReport::otherReceipt()
{
    static const LineDetailReport report = [] {
        // Receipts sum quantity and amount; otherIssue passes false.
        LineDetailReport r = otherReport("RK", "SPRK", "入库类型", 10, true);
        r.formName = QStringLiteral("frmSPRKDetail");
        r.caption = QStringLiteral("其它入库明细表");
        r.rightsKey = QStringLiteral("mmSPRKDetail");
        r.failureText = QStringLiteral("生成其它入库单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmSPRKBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::otherIssue()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = otherReport("CK", "SPCK", "出库类型", 11, false);
        r.formName = QStringLiteral("frmSPCKDetail");
        r.caption = QStringLiteral("其它出库明细表");
        r.rightsKey = QStringLiteral("mmSPCKDetail");
        r.failureText = QStringLiteral("生成其它出库单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmSPCKBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::stockTake()
{
    static const LineDetailReport report = [] {
        // No kindColumn is set, so every PDBILL header is included.
        LineDetailReport r;
        r.headerTable = QStringLiteral("PDBILL");
        r.linesTable = QStringLiteral("PDBILL_2");
        r.dictionaryTable = QStringLiteral("PDBILL");
        r.formName = QStringLiteral("frmKCPDDetail");
        r.caption = QStringLiteral("仓库盘点明细表");
        r.rightsKey = QStringLiteral("mmKCPDDetail");
        r.failureText = QStringLiteral("生成仓库盘点单明细报表出错：");
        // Stock-take lines show the system and counted quantities. SPQTY is captioned as the stock
        // gain or loss and is not summed.
        r.setColumns(ReportColumns()
                         .header({{"BILLCODE"},
                                  {"DDATE"},
                                  {"BILLMAN"},
                                  {"BILLNOTE"},
                                  {"ISSH"},
                                  {"ISPRINT"},
                                  {"OPERMAN"},
                                  {"INPUTDATE"},
                                  {"SHMAN"},
                                  {"LASTDATE"},
                                  {"MYBILLCODE"},
                                  {"CKNAME"}})
                         .lines({ReportPicks::goods(),
                                 {"SPSYSQTY"},
                                 {"SPPDQTY", QStringLiteral("实际盘点库存")},
                                 ColumnPick("SPQTY", QStringLiteral("库存损溢")).summed(false),
                                 {"SH"},
                                 {"SPNOTE"}}));
        r.pairs = {ReportPairs::handler(captionOf("PDBILL", "BILLMAN"), QStringLiteral("a.BILLMAN"))};
        r.pairs << goodsPairs();
        // This warehouse filter names its own button and combo and takes its caption from the
        // PDBILL dictionary.
        r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"), "btnCK", "cbbCK", QStringLiteral("仓库名称"),
                                          captionOf("PDBILL", "CKNAME"));
        r.viewForm = &makeViewForm<TfrmKCPDBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::transfer()
{
    static const LineDetailReport report = [] {
        LineDetailReport r;
        r.headerTable = QStringLiteral("DBBILL");
        r.linesTable = QStringLiteral("DBBILL_2");
        r.dictionaryTable = QStringLiteral("DBBILL");
        r.formName = QStringLiteral("frmCKDBDetail");
        r.caption = QStringLiteral("仓库调货明细表");
        r.rightsKey = QStringLiteral("mmCKDBDetail");
        r.failureText = QStringLiteral("生成仓库调货单明细报表出错：");
        r.setColumns(ReportColumns()
                         .header({{"BILLCODE"},
                                  {"DDATE"},
                                  {"BILLMAN"},
                                  {"BILLNOTE"},
                                  ColumnRun::Stamps,
                                  {"SHMAN"},
                                  {"MYBILLCODE"},
                                  {"OUTCK"},
                                  {"INCK"},
                                  {"BILLMONEY"},
                                  {"BILLQTY"}})
                         .lines(pricedLines(false)));
        r.pairs = {ReportPairs::handler(captionOf("DBBILL", "BILLMAN"), QStringLiteral("a.BILLMAN"))};
        r.pairs << goodsPairs();
        // The two warehouse filters, on INCK and OUTCK, get distinct widget names so that both can
        // appear in one filter panel.
        r.pairs << ReportPairs::warehouse(QStringLiteral("a.INCK"), "btnInCK", "cbbInCK", QStringLiteral("调入仓"),
                                          captionOf("DBBILL", "INCK"));
        r.pairs << ReportPairs::warehouse(QStringLiteral("a.OUTCK"), "btnOutCK", "cbbOutCK", QStringLiteral("调出仓"),
                                          captionOf("DBBILL", "OUTCK"));
        r.viewForm = &makeViewForm<TfrmCKDBBill>;
        return r;
    }();
    return report;
}
