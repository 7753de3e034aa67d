// The line reports of purchase and customer orders, with what each line has had delivered.
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

// The per-kind texts for the two order reports, which share the DBILL tables and columns.
struct OrderTexts {
    const char *kind;
    const char *flag;
    // Used only where the dictionary has no caption for the partner check box.
    const char *partner;     // the partner check box's caption without a dictionary entry
    const char *partnerCode; // the grid's CUSCODE, CUSNAME, YSMONEY and JKPRICE
    const char *partnerName;
    const char *amountDue;
    const char *discountedPrice;
};

// Fills everything except the names, rights key, failure text and entry form, which each caller
// sets.
LineDetailReport orderReport(const OrderTexts &t)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("DBILL");
    r.linesTable = QStringLiteral("DBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(t.kind);
    r.dictionaryTable = QStringLiteral("DBILL");
    r.dictionaryFlag = QLatin1String(t.flag);
    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };
    // ISOVER is read on the header, and SPINPRICE and SPINMONEY on the lines, without being shown.
    // BILLDHQTY and SPDHQTY show the delivered quantities beside the ordered ones.
    r.setColumns(
        ReportColumns()
            .header({{"BILLCODE"},
                     {"DDATE"},
                     {"ODATE"},
                     {"BILLMAN"},
                     {ColumnRun::Partner, {{"CUSCODE", text(t.partnerCode)}, {"CUSNAME", text(t.partnerName)}}},
                     {"BILLMONEY"},
                     {"BILLQTY"},
                     {"BILLDHQTY"},
                     {"YSMONEY", text(t.amountDue)},
                     {"BILLNOTE"},
                     ColumnRun::Stamps,
                     {"SHMAN"},
                     {ColumnRun::TradeTerms, {ReportPicks::freight()}},
                     {"MYBILLCODE"},
                     {"CARNO"},
                     {"CKNAME"},
                     {"YHMONEY"}})
            .lines({ReportPicks::goods(),
                    {"SPPRICE"},
                    {"SPQTY", QStringLiteral("订货数量")},
                    {"SPDHQTY", QStringLiteral("已到货数量")},
                    ReportPicks::discount(),
                    {"JKPRICE", text(t.discountedPrice)},
                    {"SPMONEY"},
                    {"SH"},
                    {"SPNOTE"}}),
        {QStringLiteral("ISOVER")}, {QStringLiteral("SPINPRICE"), QStringLiteral("SPINMONEY")});
    // Typing into the partner's combo is discarded.
    r.pairs = ReportPairs::tradeTerms(r.dictionaryTable, r.dictionaryFlag, QString::fromUtf8(t.partner), true);
    // The goods pairs filter line alias b, so a single goods code takes the goods-index path.
    r.pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    // The warehouse pair tests the header's warehouse.
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::purchaseOrder()
{
    static const LineDetailReport report = [] {
        // Example: kind JH with flag CKJHD selects purchase orders and their dictionary captions.
        LineDetailReport r = orderReport({"JH", "CKJHD", "供应商", "供应商编码", "供应商名称", "应付金额", "折扣价"});
        r.formName = QStringLiteral("frmCKJHDDetail");
        r.caption = QStringLiteral("采购订货单明细表");
        r.rightsKey = QStringLiteral("mmCKJHDDetail");
        r.failureText = QStringLiteral("生成采购订单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmCKJHDBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::customerOrder()
{
    static const LineDetailReport report = [] {
        // The customer order uses one caption for both the partner box and the partner name
        // column.
        LineDetailReport r = orderReport({"XS", "SXCHD", "客户名称", "客户编码", "客户名称", "应收金额", "折后价"});
        r.formName = QStringLiteral("frmSXCHDDetail");
        r.caption = QStringLiteral("客户订单明细表");
        r.rightsKey = QStringLiteral("mmSXCHDDetail");
        r.failureText = QStringLiteral("生成客户订单明细报表出错：");
        r.viewForm = &makeViewForm<TfrmSXCHDBill>;
        return r;
    }();
    return report;
}
