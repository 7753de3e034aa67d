// The line reports of purchase and customer orders, with what each line has had delivered.
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/ReportPairs.h"

namespace {

using F = ReportFormat;

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

struct OrderTexts {
    const char *kind;
    const char *flag;
    const char *partner;     // the partner check box's caption without a dictionary entry
    const char *partnerCode; // the grid's CUSCODE, CUSNAME, YSMONEY and JKPRICE
    const char *partnerName;
    const char *amountDue;
    const char *discountedPrice;
};

LineDetailReport orderReport(const OrderTexts &t)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("DBILL");
    r.linesTable = QStringLiteral("DBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(t.kind);
    r.headerFields = {QStringLiteral("BILLCODE"),  QStringLiteral("DDATE"),      QStringLiteral("ODATE"),
                      QStringLiteral("BILLMAN"),   QStringLiteral("CUSCODE"),    QStringLiteral("CUSNAME"),
                      QStringLiteral("CUSADDR"),   QStringLiteral("CUSPHONE"),   QStringLiteral("CUSMAN"),
                      QStringLiteral("BILLMONEY"), QStringLiteral("BILLQTY"),    QStringLiteral("BILLDHQTY"),
                      QStringLiteral("YSMONEY"),   QStringLiteral("BILLNOTE"),   QStringLiteral("ISSH"),
                      QStringLiteral("ISPRINT"),   QStringLiteral("OPERMAN"),    QStringLiteral("INPUTDATE"),
                      QStringLiteral("LASTDATE"),  QStringLiteral("SHMAN"),      QStringLiteral("MONEYTYPE"),
                      QStringLiteral("SHTYPE"),    QStringLiteral("WLMONEY"),    QStringLiteral("BILLTYPE"),
                      QStringLiteral("ISOVER"),    QStringLiteral("MYBILLCODE"), QStringLiteral("CARNO"),
                      QStringLiteral("CKNAME"),    QStringLiteral("YHMONEY")};
    r.lineFields = {QStringLiteral("BILLCODE"), QStringLiteral("SPCODE"),    QStringLiteral("SPNAME"),
                    QStringLiteral("SPKG"),     QStringLiteral("SPDW"),      QStringLiteral("SPPINPAI"),
                    QStringLiteral("SPCOLOR"),  QStringLiteral("SPSN"),      QStringLiteral("SPPRICE"),
                    QStringLiteral("SPQTY"),    QStringLiteral("SPDHQTY"),   QStringLiteral("JK"),
                    QStringLiteral("JKPRICE"),  QStringLiteral("SPMONEY"),   QStringLiteral("SH"),
                    QStringLiteral("SPNOTE"),   QStringLiteral("SPINPRICE"), QStringLiteral("SPINMONEY")};
    r.dictionaryTable = QStringLiteral("DBILL");
    r.dictionaryFlag = QLatin1String(t.flag);
    r.columns = {col("BILLCODE", "单据编号"),
                 col("DDATE", "业务日期"),
                 col("ODATE", "交货日期"),
                 col("BILLMAN", "经手人"),
                 col("CUSCODE", t.partnerCode),
                 col("CUSNAME", t.partnerName),
                 col("CUSADDR", "联系地址"),
                 col("CUSPHONE", "联系电话"),
                 col("CUSMAN", "联系人"),
                 col("BILLMONEY", "单据金额", F::Money),
                 col("BILLQTY", "单据数量", F::Count),
                 col("BILLDHQTY", "已交货数量", F::Count),
                 col("YSMONEY", t.amountDue, F::Money),
                 col("BILLNOTE", "摘要说明"),
                 col("ISSH", "审核状态"),
                 col("ISPRINT", "打印状态"),
                 col("OPERMAN", "操作员"),
                 col("INPUTDATE", "录入时间"),
                 col("LASTDATE", "最后修改时间"),
                 col("SHMAN", "审核人"),
                 col("MONEYTYPE", "结算方式"),
                 col("SHTYPE", "送货方式"),
                 col("WLMONEY", "物流费用"),
                 col("MYBILLCODE", "自定义单号"),
                 col("CARNO", "送货车号"),
                 col("CKNAME", "仓库名称"),
                 col("YHMONEY", "优惠金额", F::Money),
                 col("SPCODE", "商品编码"),
                 col("SPNAME", "商品名称"),
                 col("SPKG", "规格型号"),
                 col("SPDW", "单位"),
                 col("SPPINPAI", "品牌"),
                 col("SPCOLOR", "颜色"),
                 col("SPSN", "条形码"),
                 col("SPPRICE", "单价", F::Price),
                 col("SPQTY", "订货数量", F::Count, true),
                 col("SPDHQTY", "已到货数量", F::Count, true),
                 col("JK", "折扣", F::Price),
                 col("JKPRICE", t.discountedPrice, F::Price),
                 col("SPMONEY", "金额", F::Money, true),
                 col("SH", "序号"),
                 col("SPNOTE", "备注说明")};
    // Typing into the partner's combo is discarded.
    r.pairs = ReportPairs::tradeTerms(r.dictionaryTable, r.dictionaryFlag, QString::fromUtf8(t.partner), true);
    r.pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    r.pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::purchaseOrder()
{
    static const LineDetailReport report = [] {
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
