#include "engine/documents/BillPickerStore.h"

#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillError.h"

namespace {

// The columns of a statement and the captions the pickers show them under.
struct Selection {
    QString sql;
    QList<GridColumn> columns;

    Selection &operator+=(const Selection &other)
    {
        sql += QStringLiteral(", ") + other.sql;
        columns += other.columns;
        return *this;
    }
};

// The catalogue's columns under their captions; a picker fits its columns to what they hold and
// sums nothing, so neither width nor footer comes along.
Selection selectList(const QList<BillColumn> &columns)
{
    Selection selection;
    QStringList sql;
    for (const BillColumn &column : columns) {
        sql << Sql::identifier(column.name);
        selection.columns << GridColumn{column.name, column.caption};
    }
    selection.sql = sql.join(QStringLiteral(", "));
    return selection;
}

// The documents of a table on a condition, dated in a period (two more values).
Selection documentsOf(Selection fields, const QString &table, const QString &condition)
{
    fields.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND DDATE BETWEEN ? AND ? ORDER BY DDATE, BILLCODE")
                     .arg(fields.sql, Sql::identifier(table), condition);
    return fields;
}

// The lines of one document (one value: its number).
Selection linesOf(Selection fields, const QString &table)
{
    fields.sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE BILLCODE = ? ORDER BY SH").arg(fields.sql, Sql::identifier(table));
    return fields;
}

bool isTable(const BillKind &kind, const char *table)
{
    return kind.headerTable.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

const QString kSpInPrice = QStringLiteral("SPINPRICE");

// The unit cost, which the pickers keep under its own name and do not show: a trade line's, or 0
// for the lines of a kind that keeps none.
Selection costOf(bool trade)
{
    return {trade ? kSpInPrice : QStringLiteral("CAST(0 AS NUMERIC(18,4)) AS SPINPRICE"),
            {GridColumn{kSpInPrice, kSpInPrice}}};
}

} // namespace

const QString &BillPickerStore::costField()
{
    return kSpInPrice;
}

BillPickerStore::BillPickerStore(Tdm &dm, QString documentsSql, QList<GridColumn> documentColumns,
                                 QVariantList documentValues, QString linesSql, QList<GridColumn> lineColumns)
    : m_dm(&dm), m_documentsSql(std::move(documentsSql)), m_documentColumns(std::move(documentColumns)),
      m_documentValues(std::move(documentValues)), m_linesSql(std::move(linesSql)),
      m_lineColumns(std::move(lineColumns))
{
}

BillPickerStore BillPickerStore::openOrders(Tdm &dm, const BillKind &orderKind, const QString &partnerCode)
{
    if (!isTable(orderKind, "DBILL") || orderKind.billType.isEmpty())
        throw BillError(QStringLiteral("不是订单类型：") + orderKind.code);
    const Selection header = selectList(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"ODATE"},
        {"BILLMAN"},
        {"CUSCODE", QStringLiteral("往来单位编码")},
        {"CUSNAME", QStringLiteral("往来单位名称")},
        {"CKNAME", QStringLiteral("业务仓库")},
        {"MONEYTYPE"},
        {"SHTYPE"},
        {"CARNO"},
        {"CUSMAN"},
        {"CUSPHONE"},
        {"CUSADDR"},
        {"BILLQTY", QStringLiteral("订货数量")},
        {"BILLDHQTY"},
        {"BILLMONEY"},
        {"YHMONEY"},
        {"YSMONEY", QStringLiteral("应收付款金额")},
        {"WLMONEY"},
        {"BILLNOTE"},
    }));
    const Selection lines = selectList(BillColumns::line({
        {ColumnRun::Goods, {{"SPDW", QStringLiteral("单位")}, {"SPPINPAI", QStringLiteral("品牌")}}},
        {"SPQTY", QStringLiteral("订货数量")},
        {"SPINPRICE", QStringLiteral("成本")},
        {"SPDHQTY", QStringLiteral("已交货数量")},
        {"SPPRICE"},
        {"JK"},
        {"JKPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
    }));
    // An order delivered beyond its quantity still has something to correct, so only the
    // exactly delivered ones drop out.
    const Selection documents =
        documentsOf(header, orderKind.headerTable,
                    QStringLiteral("BILLTYPE = ? AND CUSCODE = ? AND ISSH = TRUE AND BILLQTY <> BILLDHQTY"));
    const Selection orderLines = linesOf(lines, orderKind.linesTable);
    return BillPickerStore(dm, documents.sql, documents.columns, {orderKind.billType, partnerCode.trimmed()},
                           orderLines.sql, orderLines.columns);
}

BillPickerStore BillPickerStore::billsOfMaterials(Tdm &dm)
{
    const BillKind &kind = BillKind::billOfMaterials();
    const Selection header = selectList(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        {ColumnRun::Goods, {{"SPDW", QStringLiteral("单位")}}},
        {"SPQTY", QStringLiteral("组装数量")},
        {"SPPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
        {"BILLNOTE"},
    }));
    const Selection lines = selectList(BillColumns::line({
        {ColumnRun::Goods,
         {{"SPCODE", QStringLiteral("物料编码")},
          {"SPNAME", QStringLiteral("物料名称")},
          {"SPDW", QStringLiteral("单位")},
          {"SPPINPAI", QStringLiteral("品牌")}}},
        {"SPQTY", QStringLiteral("所需数量")},
        {"SPPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
    }));
    const Selection documents =
        documentsOf(header, kind.headerTable, QStringLiteral("BILLSTATE = TRUE AND ISSH = TRUE"));
    const Selection materials = linesOf(lines, kind.linesTable);
    return BillPickerStore(dm, documents.sql, documents.columns, {}, materials.sql, materials.columns);
}

BillPickerStore BillPickerStore::copySource(Tdm &dm, const BillKind &kind)
{
    // Every table's documents: the number, the handler and the day, the partner where the table
    // has one, the table's own columns, the warehouse, the approval and the totals (a trade
    // document's with its discount and settlement), then the note.
    const QList<ColumnPick> opening = {{"BILLCODE"}, {"BILLMAN"}, {"DDATE"}};
    const QList<ColumnPick> partner = {{"CUSCODE", QStringLiteral("单位编码")},
                                       {"CUSNAME", QStringLiteral("单位名称")}};
    const QList<ColumnPick> common = {{"CKNAME"},   {"ISSH"},      {"SHMAN"},  {"INPUTDATE"},
                                      {"LASTDATE"}, {"BILLMONEY"}, {"BILLQTY"}};
    QList<ColumnPick> picks;
    if (isTable(kind, "BUSBILL"))
        picks = opening + partner +
                QList<ColumnPick>{{"MONEYTYPE"}, {"SHTYPE"}, {"DBILLCODE", QStringLiteral("订单号码")}} + common +
                QList<ColumnPick>{{"YHMONEY"},
                                  {"YSMONEY", QStringLiteral("应结算金额")},
                                  {"GETEDMONEY", QStringLiteral("已结算金额")}};
    else if (isTable(kind, "RKBILL"))
        picks = opening + partner + QList<ColumnPick>{{"INOUTTYPE"}} + common;
    else if (isTable(kind, "LRBILL"))
        picks = opening + common;
    if (picks.isEmpty() || kind.billType.isEmpty())
        throw BillError(QStringLiteral("不能从此类单据中选择：") + kind.code);
    picks << ColumnPick("BILLNOTE");
    const Selection header = selectList(BillColumns::header(picks));

    // Trade documents keep a discount and the unit cost of each line; stock documents neither,
    // so their lines give the same fields with a cost of 0.
    const bool trade = isTable(kind, "BUSBILL");
    Selection lines = selectList(BillColumns::line({
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW"},
        {"SPCOLOR"},
        {"SPPINPAI", QStringLiteral("品牌")},
        {"SPSN"},
        trade ? ColumnRun::PricedWithDiscount : ColumnRun::Priced,
        {"SPNOTE", QStringLiteral("备注")},
    }));
    lines += costOf(trade);
    const Selection documents = documentsOf(header, kind.headerTable, QStringLiteral("BILLTYPE = ?"));
    lines = linesOf(lines, kind.linesTable);
    return BillPickerStore(dm, documents.sql, documents.columns, {kind.billType}, lines.sql, lines.columns);
}

BillPickerStore BillPickerStore::forOrderPicker(Tdm &dm, const QString &mode, const QString &partnerCode,
                                                const QString &orderType)
{
    const QString m = mode.trimmed();
    if (m.compare(QLatin1String("BOM"), Qt::CaseInsensitive) == 0)
        return billsOfMaterials(dm);
    if (m.compare(QLatin1String("DH"), Qt::CaseInsensitive) != 0)
        throw BillError(QStringLiteral("未知的单据选择类型：") + mode);
    const QString type = orderType.trimmed();
    for (const BillKind *kind : {&BillKind::customerOrder(), &BillKind::purchaseOrder()})
        if (kind->billType.compare(type, Qt::CaseInsensitive) == 0)
            return openOrders(dm, *kind, partnerCode);
    throw BillError(QStringLiteral("未知的订单类型：") + orderType);
}

BillPickerStore BillPickerStore::forCopyPicker(Tdm &dm, const QString &billType)
{
    const BillKind *kind = BillKind::ofCopySource(billType);
    if (!kind)
        throw BillError(QStringLiteral("未知的单据类型：") + billType);
    return copySource(dm, *kind);
}

DataSet BillPickerStore::documents(const DatePeriod &period) const
{
    QVariantList values = m_documentValues;
    values << period.begin << period.end;
    return Sql::fetch(m_dm->database(), m_documentsSql, values);
}

DataSet BillPickerStore::lines(const QString &billCode) const
{
    return Sql::fetch(m_dm->database(), m_linesSql, {billCode.trimmed()});
}
