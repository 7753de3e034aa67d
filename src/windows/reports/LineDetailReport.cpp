#include "windows/reports/LineDetailReport.h"

#include "windows/documents/UnitBaseBillForm.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/reports/ReportPairs.h"

QString LineDetailReport::resultName(const QString &lineField) const
{
    return headerFields.contains(lineField, Qt::CaseInsensitive) ? lineField + QStringLiteral("_1") : lineField;
}

BillLineQuery LineDetailReport::query(const DatePeriod &days, std::optional<bool> approved, const SqlWhere &headerWhere,
                                      const SqlWhere &lineWhere, bool oneGoods) const
{
    QStringList header;
    for (const QString &field : headerFields)
        header << QStringLiteral("a.") + field;
    QStringList select;
    for (const QString &field : lineFields) {
        const QString name = resultName(field);
        select << (name == field ? QStringLiteral("b.") + field : QStringLiteral("b.%1 AS %2").arg(field, name));
    }
    select << QStringLiteral("c.CLASSID");
    BillLineQuery q;
    q.headerTable = headerTable;
    q.linesTable = linesTable;
    // Inner joins: a line whose goods are no longer in the goods table is left out, and so is a
    // document whose department was deleted.
    q.lineJoins = BillLineQuery::kGoodsJoin;
    if (joinsDepartment) {
        q.headerJoins = QStringLiteral(" JOIN ZLEMPLOYEECLASS d ON d.ID = a.DEPTID");
        header << QStringLiteral("d.CLASSNAME");
    }
    q.kindColumn = kindColumn;
    q.kindValue = kindValue;
    q.headerSelect = header.join(QStringLiteral(", "));
    q.selectList = select.join(QStringLiteral(", "));
    q.days = days;
    q.approved = approved;
    q.header = headerWhere;
    q.lines = lineWhere;
    q.linesFirst = oneGoods;
    return q;
}

std::shared_ptr<const KeyedPageSource> LineDetailReport::pages(const DatePeriod &days, std::optional<bool> approved,
                                                               const SqlWhere &headerWhere, const SqlWhere &lineWhere,
                                                               bool oneGoods) const
{
    return query(days, approved, headerWhere, lineWhere, oneGoods).pages();
}

namespace {

using F = ReportFormat;

const QStringList kTradeHeader = {
    QStringLiteral("BILLCODE"),   QStringLiteral("DDATE"),     QStringLiteral("BILLMAN"),    QStringLiteral("CUSCODE"),
    QStringLiteral("CUSNAME"),    QStringLiteral("CUSADDR"),   QStringLiteral("CUSPHONE"),   QStringLiteral("CUSMAN"),
    QStringLiteral("DBILLCODE"),  QStringLiteral("BILLMONEY"), QStringLiteral("BILLQTY"),    QStringLiteral("YSMONEY"),
    QStringLiteral("GETEDMONEY"), QStringLiteral("BILLNOTE"),  QStringLiteral("ISSH"),       QStringLiteral("ISPRINT"),
    QStringLiteral("OPERMAN"),    QStringLiteral("INPUTDATE"), QStringLiteral("LASTDATE"),   QStringLiteral("FPCODE"),
    QStringLiteral("SHMAN"),      QStringLiteral("MONEYTYPE"), QStringLiteral("SHTYPE"),     QStringLiteral("WLMONEY"),
    QStringLiteral("BILLTYPE"),   QStringLiteral("ISOVER"),    QStringLiteral("MYBILLCODE"), QStringLiteral("CARNO"),
    QStringLiteral("CKNAME"),     QStringLiteral("YHMONEY")};

const QStringList kTradeLines = {QStringLiteral("BILLCODE"),  QStringLiteral("SPCODE"),   QStringLiteral("SPNAME"),
                                 QStringLiteral("SPKG"),      QStringLiteral("SPDW"),     QStringLiteral("SPPINPAI"),
                                 QStringLiteral("SPCOLOR"),   QStringLiteral("SPSN"),     QStringLiteral("SPPRICE"),
                                 QStringLiteral("SPQTY"),     QStringLiteral("JK"),       QStringLiteral("JKPRICE"),
                                 QStringLiteral("SPMONEY"),   QStringLiteral("SH"),       QStringLiteral("SPNOTE"),
                                 QStringLiteral("SPINPRICE"), QStringLiteral("SPINMONEY")};

// The pairs of the trade reports, in their order; the partner's caption differs by side.
QList<FilterPairSpec> tradePairs(const QString &flag, const QString &partnerCaption)
{
    QList<FilterPairSpec> pairs = ReportPairs::tradeTerms(QStringLiteral("BUSBILL"), flag, partnerCaption, false);
    pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return pairs;
}

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

// The columns a return shows; the purchase side names the partner and the number its own way.
QList<ReportColumn> returnColumns(bool purchase)
{
    return {col("BILLCODE", purchase ? "单据编码" : "单据编号"),
            col("DDATE", "业务日期"),
            col("BILLMAN", "经手人"),
            col("CUSCODE", purchase ? "供应商编码" : "客户编码"),
            col("CUSNAME", purchase ? "供应商名称" : "客户名称"),
            col("CUSADDR", "联系地址"),
            col("CUSPHONE", "联系电话"),
            col("CUSMAN", "联系人"),
            col("DBILLCODE", purchase ? "订单号码" : "订单号"),
            col("BILLMONEY", "单据金额", F::Money),
            col("BILLQTY", "单据数量", F::Count),
            col("BILLNOTE", "摘要说明"),
            col("ISSH", "审核状态"),
            col("ISPRINT", "打印状态"),
            col("OPERMAN", "操作员"),
            col("INPUTDATE", "录入时间"),
            col("LASTDATE", "最后修改时间"),
            col("FPCODE", "发票号码"),
            col("SHMAN", "审核人"),
            col("MONEYTYPE", "结算方式"),
            col("SHTYPE", "送货方式"),
            col("WLMONEY", "物流费用"),
            col("MYBILLCODE", "自定义单号"),
            col("CARNO", "送货车号"),
            col("CKNAME", "仓库名称"),
            col("SPCODE", "商品编码"),
            col("SPNAME", "商品名称"),
            col("SPKG", "规格型号"),
            col("SPDW", "单位"),
            col("SPPINPAI", "品牌"),
            col("SPCOLOR", "颜色"),
            col("SPSN", "条形码"),
            col("SPPRICE", "单价", F::Price),
            col("SPQTY", "数量", F::Count, true),
            col("SPMONEY", "金额", F::Money, true),
            col("SH", "序号"),
            col("SPNOTE", "备注说明")};
}

LineDetailReport tradeReport(const char *kind, const char *flag)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("BUSBILL");
    r.linesTable = QStringLiteral("BUSBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(kind);
    r.headerFields = kTradeHeader;
    r.lineFields = kTradeLines;
    r.dictionaryTable = QStringLiteral("BUSBILL");
    r.dictionaryFlag = QLatin1String(flag);
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::salesDelivery()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = tradeReport("XS", "SXCH");
        r.formName = QStringLiteral("frmSXCHDetail");
        r.caption = QStringLiteral("销售送货明细表");
        r.rightsKey = QStringLiteral("mmSXCHDetail");
        r.failureText = QStringLiteral("生成销售送货单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编号"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("CUSCODE", "客户编码"),
                     col("CUSNAME", "客户名称"),
                     col("CUSADDR", "联系地址"),
                     col("CUSPHONE", "联系电话"),
                     col("CUSMAN", "联系人"),
                     col("DBILLCODE", "订单号码"),
                     col("BILLMONEY", "单据金额", F::Money),
                     col("BILLQTY", "单据数量", F::Count),
                     col("YHMONEY", "优惠金额", F::Money),
                     col("YSMONEY", "应收金额", F::Money),
                     col("GETEDMONEY", "已收金额", F::Money),
                     col("BILLNOTE", "摘要说明"),
                     col("ISSH", "审核状态"),
                     col("ISPRINT", "打印状态"),
                     col("OPERMAN", "操作员"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("FPCODE", "发票号码"),
                     col("SHMAN", "审核人"),
                     col("MONEYTYPE", "结算方式"),
                     col("SHTYPE", "送货方式"),
                     col("WLMONEY", "运输费用"),
                     col("BILLTYPE", "单据类型"),
                     col("ISOVER", "结算状态"),
                     col("MYBILLCODE", "自定义单号"),
                     col("CARNO", "送货车号"),
                     col("SPCODE", "商品编码"),
                     col("SPNAME", "商品名称"),
                     col("SPKG", "规格型号"),
                     col("SPDW", "计量单位"),
                     col("SPPINPAI", "品牌名称"),
                     col("SPCOLOR", "商品颜色"),
                     col("SPSN", "条形码"),
                     col("SPPRICE", "单价", F::Price, true),
                     col("SPQTY", "数量", F::Count, true),
                     col("JK", "折扣", F::Price),
                     col("JKPRICE", "折后价", F::Price),
                     col("SPMONEY", "金额", F::Money, true),
                     col("SH", "序号"),
                     col("SPNOTE", "备注说明"),
                     col("SPINPRICE", "成本价")};
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("客户名称"));
        r.viewForm = &makeViewForm<TfrmSXCHBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::salesReturn()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = tradeReport("XT", "SXTH");
        r.formName = QStringLiteral("frmSXTHDetail");
        r.caption = QStringLiteral("销售退货明细表");
        r.rightsKey = QStringLiteral("mmSXTHDetail");
        r.failureText = QStringLiteral("生成销售退货单明细报表出错：");
        r.columns = returnColumns(false);
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("客户名称"));
        r.viewForm = &makeViewForm<TfrmSXTHBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::purchaseReceipt()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = tradeReport("JH", "CKJH");
        r.formName = QStringLiteral("frmCKJHDetail");
        r.caption = QStringLiteral("采购进货明细表");
        r.rightsKey = QStringLiteral("mmCKJHDetail");
        r.failureText = QStringLiteral("生成采购单明细报表出错：");
        r.columns = {col("BILLCODE", "单据编码"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("CUSCODE", "供应商编码"),
                     col("CUSNAME", "供应商名称"),
                     col("CUSADDR", "联系地址"),
                     col("CUSPHONE", "联系电话"),
                     col("CUSMAN", "联系人"),
                     col("DBILLCODE", "订单号码"),
                     col("BILLMONEY", "单据金额", F::Money),
                     col("BILLQTY", "单据数量", F::Count),
                     col("YSMONEY", "应付金额", F::Money),
                     col("GETEDMONEY", "已付金额", F::Money),
                     col("BILLNOTE", "摘要说明"),
                     col("ISSH", "审核状态"),
                     col("ISPRINT", "打印状态"),
                     col("OPERMAN", "操作员"),
                     col("INPUTDATE", "录入时间"),
                     col("LASTDATE", "最后修改时间"),
                     col("FPCODE", "发票号码"),
                     col("SHMAN", "审核人"),
                     col("MONEYTYPE", "结算方式"),
                     col("SHTYPE", "送货方式"),
                     col("WLMONEY", "物流费用"),
                     col("ISOVER", "结算状态"),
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
                     col("SPQTY", "数量", F::Count, true),
                     col("JK", "折扣", F::Price),
                     col("JKPRICE", "折后价", F::Price),
                     col("SPMONEY", "金额", F::Money, true),
                     col("SH", "序号"),
                     col("SPNOTE", "备注说明")};
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("供应商"));
        r.viewForm = &makeViewForm<TfrmCKJHBill>;
        return r;
    }();
    return report;
}

const LineDetailReport &LineDetailReport::purchaseReturn()
{
    static const LineDetailReport report = [] {
        LineDetailReport r = tradeReport("TH", "CKTH");
        r.formName = QStringLiteral("frmCKTHDetail");
        r.caption = QStringLiteral("采购退货明细表");
        r.rightsKey = QStringLiteral("mmCKTHDetail");
        r.failureText = QStringLiteral("生成采购退货单明细报表出错：");
        r.columns = returnColumns(true);
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("供应商"));
        r.viewForm = &makeViewForm<TfrmCKTHBill>;
        return r;
    }();
    return report;
}

QList<const LineDetailReport *> LineDetailReport::all()
{
    return {&salesDelivery(),   &salesReturn(),       &purchaseReceipt(), &purchaseReturn(),
            &billOfMaterials(), &disassembly(),       &assembly(),        &otherReceipt(),
            &otherIssue(),      &stockTake(),         &transfer(),        &materialIssue(),
            &materialReturn(),  &productionReceipt(), &purchaseOrder(),   &customerOrder()};
}
