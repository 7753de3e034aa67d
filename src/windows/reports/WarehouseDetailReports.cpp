// The line reports of the warehouse documents: other receipts and issues, stock-takes and
// transfers.
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/documents/warehouse/Unit_SPCKBill.h"
#include "windows/documents/warehouse/Unit_SPRKBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

using F = ReportFormat;

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

const QStringList kGoodsLines = {QStringLiteral("BILLCODE"), QStringLiteral("SPCODE"), QStringLiteral("SPNAME"),
                                 QStringLiteral("SPKG"),     QStringLiteral("SPDW"),   QStringLiteral("SPPINPAI"),
                                 QStringLiteral("SPCOLOR"),  QStringLiteral("SPSN")};

QList<ReportColumn> goodsColumns()
{
    return {col("SPCODE", "商品编码"), col("SPNAME", "商品名称"), col("SPKG", "规格型号"), col("SPDW", "单位"),
            col("SPPINPAI", "品牌"),   col("SPCOLOR", "颜色"),    col("SPSN", "条形码")};
}

QList<FilterPairSpec> goodsPairs()
{
    return ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
}

// Other receipts and issues share their tables and differ by kind, flag and type list.
LineDetailReport otherReport(const char *kind, const char *flag, const char *typeCaption, int typeList, bool sums)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("RKBILL");
    r.linesTable = QStringLiteral("RKBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(kind);
    r.headerFields = {QStringLiteral("BILLCODE"),  QStringLiteral("DDATE"),      QStringLiteral("BILLMAN"),
                      QStringLiteral("CUSCODE"),   QStringLiteral("CUSNAME"),    QStringLiteral("CUSPHONE"),
                      QStringLiteral("CUSADDR"),   QStringLiteral("CUSMAN"),     QStringLiteral("INOUTTYPE"),
                      QStringLiteral("BILLMONEY"), QStringLiteral("BILLQTY"),    QStringLiteral("BILLNOTE"),
                      QStringLiteral("ISSH"),      QStringLiteral("ISPRINT"),    QStringLiteral("OPERMAN"),
                      QStringLiteral("INPUTDATE"), QStringLiteral("LASTDATE"),   QStringLiteral("SHMAN"),
                      QStringLiteral("BILLTYPE"),  QStringLiteral("MYBILLCODE"), QStringLiteral("CKNAME")};
    r.lineFields = kGoodsLines;
    r.lineFields << QStringLiteral("SPPRICE") << QStringLiteral("SPQTY") << QStringLiteral("SPMONEY")
                 << QStringLiteral("SH") << QStringLiteral("SPNOTE");
    r.dictionaryTable = QStringLiteral("RKBILL");
    r.dictionaryFlag = QLatin1String(flag);
    r.columns = {col("BILLCODE", "单据编码"),
                 col("DDATE", "业务日期"),
                 col("BILLMAN", "经手人"),
                 col("CUSCODE", "对方单位编码"),
                 col("CUSNAME", "对方单位名称"),
                 col("CUSPHONE", "联系电话"),
                 col("CUSADDR", "联系地址"),
                 col("CUSMAN", "联系人"),
                 col("INOUTTYPE", typeCaption),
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
                 col("CKNAME", "仓库名称")};
    r.columns << goodsColumns();
    r.columns << col("SPPRICE", "单价", F::Price) << col("SPQTY", "数量", F::Count, sums)
              << col("SPMONEY", "金额", F::Money, sums) << col("SH", "序号") << col("SPNOTE", "备注说明");
    const QString table = r.dictionaryTable;
    r.pairs = {ReportPairs::partner(QStringLiteral("单位名称"),
                                    Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("CUSNAME")),
                                    QStringLiteral("a.CUSNAME")),
               ReportPairs::handler(Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("BILLMAN")),
                                    QStringLiteral("a.BILLMAN")),
               ReportPairs::lookup("btnRkType", "cbbRKType", QString::fromUtf8(typeCaption),
                                   Tdm::FieldInfoFilter(table, r.dictionaryFlag, QStringLiteral("INOUTTYPE")),
                                   QStringLiteral("a.INOUTTYPE"), typeList)};
    r.pairs << goodsPairs();
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

// The dictionary caption of a column of a table of one kind.
CaptionFilter captionOf(const char *table, const char *field)
{
    return Tdm::FieldInfoFilter(QLatin1String(table)).withField(QLatin1String(field));
}

} // namespace

const LineDetailReport &LineDetailReport::otherReceipt()
{
    static const LineDetailReport report = [] {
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
        LineDetailReport r;
        r.headerTable = QStringLiteral("PDBILL");
        r.linesTable = QStringLiteral("PDBILL_2");
        r.headerFields = {QStringLiteral("BILLCODE"), QStringLiteral("DDATE"),      QStringLiteral("BILLMAN"),
                          QStringLiteral("BILLNOTE"), QStringLiteral("ISSH"),       QStringLiteral("ISPRINT"),
                          QStringLiteral("OPERMAN"),  QStringLiteral("INPUTDATE"),  QStringLiteral("LASTDATE"),
                          QStringLiteral("SHMAN"),    QStringLiteral("MYBILLCODE"), QStringLiteral("CKNAME")};
        r.lineFields = kGoodsLines;
        r.lineFields << QStringLiteral("SPSYSQTY") << QStringLiteral("SPPDQTY") << QStringLiteral("SPQTY")
                     << QStringLiteral("SH") << QStringLiteral("SPNOTE");
        r.dictionaryTable = QStringLiteral("PDBILL");
        r.formName = QStringLiteral("frmKCPDDetail");
        r.caption = QStringLiteral("仓库盘点明细表");
        r.rightsKey = QStringLiteral("mmKCPDDetail");
        r.failureText = QStringLiteral("生成仓库盘点单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编号"),     col("DDATE", "业务日期"),        col("BILLMAN", "经手人"),
                     col("BILLNOTE", "摘要说明"),     col("ISSH", "审核状态"),         col("ISPRINT", "打印状态"),
                     col("OPERMAN", "操作员"),        col("INPUTDATE", "录入时间"),    col("SHMAN", "审核人"),
                     col("LASTDATE", "最后修改时间"), col("MYBILLCODE", "自定义单号"), col("CKNAME", "仓库名称")};
        r.columns << goodsColumns();
        r.columns << col("SPSYSQTY", "系统库存", F::Count) << col("SPPDQTY", "实际盘点库存", F::Count)
                  << col("SPQTY", "库存损溢", F::Count) << col("SH", "序号") << col("SPNOTE", "备注说明");
        r.pairs = {ReportPairs::handler(captionOf("PDBILL", "BILLMAN"), QStringLiteral("a.BILLMAN"))};
        r.pairs << goodsPairs();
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
        r.headerFields = {QStringLiteral("BILLCODE"), QStringLiteral("DDATE"),      QStringLiteral("BILLMAN"),
                          QStringLiteral("BILLNOTE"), QStringLiteral("ISSH"),       QStringLiteral("ISPRINT"),
                          QStringLiteral("OPERMAN"),  QStringLiteral("INPUTDATE"),  QStringLiteral("LASTDATE"),
                          QStringLiteral("SHMAN"),    QStringLiteral("MYBILLCODE"), QStringLiteral("OUTCK"),
                          QStringLiteral("INCK"),     QStringLiteral("BILLMONEY"),  QStringLiteral("BILLQTY")};
        r.lineFields = kGoodsLines;
        r.lineFields << QStringLiteral("SPPRICE") << QStringLiteral("SPQTY") << QStringLiteral("SPMONEY")
                     << QStringLiteral("SH") << QStringLiteral("SPNOTE");
        r.dictionaryTable = QStringLiteral("DBBILL");
        r.formName = QStringLiteral("frmCKDBDetail");
        r.caption = QStringLiteral("仓库调货明细表");
        r.rightsKey = QStringLiteral("mmCKDBDetail");
        r.failureText = QStringLiteral("生成仓库调货单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编号"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("BILLNOTE", "摘要说明"),
                     col("ISSH", "审核状态"),
                     col("ISPRINT", "打印状态"),
                     col("OPERMAN", "操作员"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("SHMAN", "审核人"),
                     col("MYBILLCODE", "自定义单号"),
                     col("OUTCK", "调出仓库"),
                     col("INCK", "调入仓库"),
                     col("BILLMONEY", "单据金额", F::Money),
                     col("BILLQTY", "单据数量", F::Count)};
        r.columns << goodsColumns();
        r.columns << col("SPPRICE", "单价", F::Price) << col("SPQTY", "数量", F::Count)
                  << col("SPMONEY", "金额", F::Money) << col("SH", "序号") << col("SPNOTE", "备注说明");
        r.pairs = {ReportPairs::handler(captionOf("DBBILL", "BILLMAN"), QStringLiteral("a.BILLMAN"))};
        r.pairs << goodsPairs();
        r.pairs << ReportPairs::warehouse(QStringLiteral("a.INCK"), "btnInCK", "cbbInCK", QStringLiteral("调入仓"),
                                          captionOf("DBBILL", "INCK"));
        r.pairs << ReportPairs::warehouse(QStringLiteral("a.OUTCK"), "btnOutCK", "cbbOutCK", QStringLiteral("调出仓"),
                                          captionOf("DBBILL", "OUTCK"));
        r.viewForm = &makeViewForm<TfrmCKDBBill>;
        return r;
    }();
    return report;
}
