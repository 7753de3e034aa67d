/*
 * Builds the column lists of the line-detail reports and the queries that read document lines
 * joined to their headers. ReportColumns records each column with its side (header, line or own)
 * in call order. LineDetailReport::setColumns splits these into the header fields and line fields
 * to read, and renames each line field whose name is also a header field to NAME_1. query turns
 * those lists into a BillLineQuery that selects a.-prefixed header fields and b.-prefixed line
 * fields. Each trade report is built once in a function-local static from tradeReport, with its
 * own columns, pairs and document view form. all lists sixteen reports in a fixed order.
 */
#include "windows/reports/LineDetailReport.h"

#include "windows/documents/UnitBaseBillForm.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/reports/ReportPairs.h"

// Header picks expand through the bill column dictionary with their picked footers. A column is
// summed only when its footer is Sum.
ReportColumns &ReportColumns::header(const QList<ColumnPick> &picks)
{
    for (const BillColumn &c : BillColumns::header(picks, BillColumns::Footers::Picked))
        m_columns << std::pair{Side::Header,
                               ReportColumn{c.name, c.caption, c.format, c.footer == FooterValueType::Sum}};
    return *this;
}

// Line picks expand with their default footers. The Sum footer again decides whether a column is
// summed.
ReportColumns &ReportColumns::lines(const QList<ColumnPick> &picks)
{
    for (const BillColumn &c : BillColumns::line(picks))
        m_columns << std::pair{Side::Line, ReportColumn{c.name, c.caption, c.format, c.footer == FooterValueType::Sum}};
    return *this;
}

// Own columns take the given field and caption directly. Being neither header nor line, they are
// left out of both headerNames and lineNames.
ReportColumns &ReportColumns::own(const char *field, const char *caption)
{
    m_columns << std::pair{Side::Own, reportColumn(field, caption)};
    return *this;
}

QList<ReportColumn> ReportColumns::columns() const
{
    return columns([](const QString &name) { return name; });
}

// Only line columns get renamed, and the order of all columns is kept. With a renaming function
// that maps BILLCODE to BILLCODE_1, a shown line BILLCODE column reads BILLCODE_1.
QList<ReportColumn> ReportColumns::columns(const std::function<QString(const QString &)> &lineName) const
{
    QList<ReportColumn> shown;
    for (const auto &[side, column] : m_columns) {
        shown << column;
        if (side == Side::Line)
            shown.last().field = lineName(column.field);
    }
    return shown;
}

QStringList ReportColumns::headerNames() const
{
    QStringList names;
    for (const auto &[side, column] : m_columns)
        if (side == Side::Header)
            names << column.field;
    return names;
}

QStringList ReportColumns::lineNames() const
{
    QStringList names;
    for (const auto &[side, column] : m_columns)
        if (side == Side::Line)
            names << column.field;
    return names;
}

// The kind column is added only when the shown columns lack it. For example, salesDelivery shows
// BILLTYPE, so BILLTYPE is not listed twice. Fields in alsoHeader are read but not shown.
void LineDetailReport::setColumns(const ReportColumns &shown, const QStringList &alsoHeader,
                                  const QStringList &alsoLines)
{
    headerFields = shown.headerNames();
    if (!kindColumn.isEmpty() && !headerFields.contains(kindColumn))
        headerFields << kindColumn;
    headerFields << alsoHeader;
    // BILLCODE always leads the line fields. When BILLCODE is also a header field, as in every
    // trade report, it is read as BILLCODE_1.
    lineFields = QStringList{QStringLiteral("BILLCODE")} + shown.lineNames() + alsoLines;
    // Columns are computed last, so renaming sees the complete header list, including the kind
    // column and alsoHeader.
    columns = shown.columns([this](const QString &field) { return resultName(field); });
}

QString LineDetailReport::resultName(const QString &lineField) const
{
    // The match ignores case, so a line field "spqty" clashes with a header field "SPQTY" and
    // becomes "spqty_1".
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
        // A clashing field is aliased. For example, BILLCODE with BILLCODE also in the header
        // becomes "b.BILLCODE AS BILLCODE_1", while SPQTY stays "b.SPQTY".
        select << (name == field ? QStringLiteral("b.") + field : QStringLiteral("b.%1 AS %2").arg(field, name));
    }
    // c.CLASSID always follows the line fields.
    select << QStringLiteral("c.CLASSID");
    BillLineQuery q;
    q.headerTable = headerTable;
    q.linesTable = linesTable;
    // Inner joins: a line whose goods are no longer in the goods table is left out, and so is a
    // document whose department was deleted.
    q.lineJoins = BillLineQuery::kGoodsJoin;
    // The department join also adds d.CLASSNAME to the header select list.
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
    // When oneGoods is set, the query is built lines first.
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

// The pairs of the trade reports, in their order; the partner's caption differs by side.
QList<FilterPairSpec> tradePairs(const QString &flag, const QString &partnerCaption)
{
    // The trade pairs are ordered as trade terms from the dictionary of the given kind, then the
    // goods on alias b, then the warehouse on a.CKNAME.
    QList<FilterPairSpec> pairs = ReportPairs::tradeTerms(QStringLiteral("BUSBILL"), flag, partnerCaption, false);
    pairs << ReportPairs::goodsPairs(QStringLiteral("b"), ReportPairs::defaultGoodsCaptions(), true);
    pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return pairs;
}

// A return reads the trade columns it does not show as well.
const QStringList kReturnHeader = {QStringLiteral("YSMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("ISOVER"),
                                   QStringLiteral("YHMONEY")};
// A return reads these fields but does not show them. The header list goes into the header select,
// and the line list is renamed on a clash like any line field.
const QStringList kReturnLines = {QStringLiteral("JK"), QStringLiteral("JKPRICE"), QStringLiteral("SPINPRICE"),
                                  QStringLiteral("SPINMONEY")};

// The columns a return shows; the purchase side names the partner and the number its own way.
ReportColumns returnColumns(bool purchase)
{
    // The purchase side renames the number and the partner columns. The sales side keeps the
    // dictionary captions.
    ReportColumns columns;
    if (purchase)
        columns.header({{"BILLCODE", QStringLiteral("单据编码")},
                        {"DDATE"},
                        {"BILLMAN"},
                        {ColumnRun::Partner,
                         {{"CUSCODE", QStringLiteral("供应商编码")}, {"CUSNAME", QStringLiteral("供应商名称")}}},
                        {"DBILLCODE", QStringLiteral("订单号码")}});
    else
        columns.header({{"BILLCODE"}, {"DDATE"}, {"BILLMAN"}, ColumnRun::Partner, {"DBILLCODE"}});
    // The second header call appends after the first, so the trade amounts follow the partner and
    // order number columns.
    columns.header({{"BILLMONEY"},
                    {"BILLQTY"},
                    {"BILLNOTE"},
                    ColumnRun::Stamps,
                    {"FPCODE"},
                    {"SHMAN"},
                    {ColumnRun::TradeTerms, {ReportPicks::freight()}},
                    {"MYBILLCODE"},
                    {"CARNO"},
                    {"CKNAME"}});
    columns.lines({ReportPicks::goods(), {"SPPRICE"}, {"SPQTY"}, {"SPMONEY"}, {"SH"}, {"SPNOTE"}});
    return columns;
}

// Every trade report reads BUSBILL headers and BUSBILL_2 lines and picks its kind through
// BILLTYPE. The flag selects the dictionary entries of that kind.
LineDetailReport tradeReport(const char *kind, const char *flag)
{
    LineDetailReport r;
    r.headerTable = QStringLiteral("BUSBILL");
    r.linesTable = QStringLiteral("BUSBILL_2");
    r.kindColumn = QStringLiteral("BILLTYPE");
    r.kindValue = QLatin1String(kind);
    r.dictionaryTable = QStringLiteral("BUSBILL");
    r.dictionaryFlag = QLatin1String(flag);
    return r;
}

} // namespace

const LineDetailReport &LineDetailReport::salesDelivery()
{
    static const LineDetailReport report = [] {
        // tradeReport must run before setColumns, because setColumns reads kindColumn to decide
        // whether to add BILLTYPE.
        LineDetailReport r = tradeReport("XS", "SXCH");
        r.formName = QStringLiteral("frmSXCHDetail");
        r.caption = QStringLiteral("销售送货明细表");
        r.rightsKey = QStringLiteral("mmSXCHDetail");
        r.failureText = QStringLiteral("生成销售送货单明细报表出错：");
        // CKNAME is read as an extra header field and SPINMONEY as an extra line field, and
        // neither is shown.
        r.setColumns(ReportColumns()
                         .header({{"BILLCODE"},
                                  {"DDATE"},
                                  {"BILLMAN"},
                                  ColumnRun::Partner,
                                  {"DBILLCODE", QStringLiteral("订单号码")},
                                  {"BILLMONEY"},
                                  {"BILLQTY"},
                                  {"YHMONEY"},
                                  {"YSMONEY"},
                                  {"GETEDMONEY"},
                                  {"BILLNOTE"},
                                  ColumnRun::Stamps,
                                  {"FPCODE"},
                                  {"SHMAN"},
                                  {ColumnRun::TradeTerms, {ReportPicks::freight(QStringLiteral("运输费用"))}},
                                  {"BILLTYPE"},
                                  {"ISOVER"},
                                  {"MYBILLCODE"},
                                  {"CARNO"}})
                         .lines({{ColumnRun::GoodsBarcodeLast, {{"SPCOLOR", QStringLiteral("商品颜色")}}},
                                 ColumnPick("SPPRICE").summed(true),
                                 {"SPQTY"},
                                 ReportPicks::discount(),
                                 {"JKPRICE"},
                                 {"SPMONEY"},
                                 {"SH"},
                                 {"SPNOTE"},
                                 {"SPINPRICE"}}),
                     {QStringLiteral("CKNAME")}, {QStringLiteral("SPINMONEY")});
        // The partner pair is titled 客户名称 and takes its choices from the SXCH dictionary entries.
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("客户名称"));
        // The form that opens a selected document for viewing.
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
        // The sales return uses the shared return columns with the customer captions.
        r.setColumns(returnColumns(false), kReturnHeader, kReturnLines);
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
        // The purchase receipt reads SPINPRICE and SPINMONEY as extra line fields and adds no
        // extra header fields.
        r.setColumns(
            ReportColumns()
                .header({{"BILLCODE", QStringLiteral("单据编码")},
                         {"DDATE"},
                         {"BILLMAN"},
                         {ColumnRun::Partner,
                          {{"CUSCODE", QStringLiteral("供应商编码")}, {"CUSNAME", QStringLiteral("供应商名称")}}},
                         {"DBILLCODE", QStringLiteral("订单号码")},
                         {"BILLMONEY"},
                         {"BILLQTY"},
                         {"YSMONEY", QStringLiteral("应付金额")},
                         {"GETEDMONEY", QStringLiteral("已付金额")},
                         {"BILLNOTE"},
                         ColumnRun::Stamps,
                         {"FPCODE"},
                         {"SHMAN"},
                         {ColumnRun::TradeTerms, {ReportPicks::freight()}},
                         {"ISOVER"},
                         {"MYBILLCODE"},
                         {"CARNO"},
                         {"CKNAME"},
                         {"YHMONEY"}})
                .lines({ReportPicks::goods(),
                        {"SPPRICE"},
                        {"SPQTY"},
                        ReportPicks::discount(),
                        {"JKPRICE"},
                        {"SPMONEY"},
                        {"SH"},
                        {"SPNOTE"}}),
            {}, {QStringLiteral("SPINPRICE"), QStringLiteral("SPINMONEY")});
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
        // The purchase return uses the shared return columns with the supplier captions and the
        // purchase-side number caption.
        r.setColumns(returnColumns(true), kReturnHeader, kReturnLines);
        r.pairs = tradePairs(r.dictionaryFlag, QStringLiteral("供应商"));
        r.viewForm = &makeViewForm<TfrmCKTHBill>;
        return r;
    }();
    return report;
}

// Each call builds its report on first use. So listing all of them builds every one, in this
// order.
QList<const LineDetailReport *> LineDetailReport::all()
{
    return {&salesDelivery(),   &salesReturn(),       &purchaseReceipt(), &purchaseReturn(),
            &billOfMaterials(), &disassembly(),       &assembly(),        &otherReceipt(),
            &otherIssue(),      &stockTake(),         &transfer(),        &materialIssue(),
            &materialReturn(),  &productionReceipt(), &purchaseOrder(),   &customerOrder()};
}
