#include "engine/documents/BillPickerStore.h"

#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"

#include <initializer_list>

namespace {

// A column and the caption the pickers show it under; no caption shows the column's name.
struct Field {
    const char *column;
    const char *name = nullptr;
};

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

Selection selectList(std::initializer_list<Field> fields)
{
    QStringList sql;
    QList<GridColumn> columns;
    for (const Field &field : fields) {
        const QString column = QLatin1String(field.column);
        sql << Sql::identifier(column);
        columns << GridColumn{column, field.name ? QString::fromUtf8(field.name) : column};
    }
    return {sql.join(QStringLiteral(", ")), columns};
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
    const Selection header =
        selectList({{"BILLCODE", "单据编号"},  {"DDATE", "业务日期"},       {"ODATE", "交货日期"},
                    {"BILLMAN", "经手人"},     {"CUSCODE", "往来单位编码"}, {"CUSNAME", "往来单位名称"},
                    {"CKNAME", "业务仓库"},    {"MONEYTYPE", "结算方式"},   {"SHTYPE", "送货方式"},
                    {"CARNO", "送货车号"},     {"CUSMAN", "联系人"},        {"CUSPHONE", "联系电话"},
                    {"CUSADDR", "联系地址"},   {"BILLQTY", "订货数量"},     {"BILLDHQTY", "已交货数量"},
                    {"BILLMONEY", "单据金额"}, {"YHMONEY", "优惠金额"},     {"YSMONEY", "应收付款金额"},
                    {"WLMONEY", "物流费用"},   {"BILLNOTE", "摘要说明"}});
    const Selection lines = selectList({{"SPCODE", "商品编码"},
                                        {"SPNAME", "商品名称"},
                                        {"SPKG", "规格型号"},
                                        {"SPDW", "单位"},
                                        {"SPSN", "条形码"},
                                        {"SPPINPAI", "品牌"},
                                        {"SPCOLOR", "颜色"},
                                        {"SPQTY", "订货数量"},
                                        {"SPINPRICE", "成本"},
                                        {"SPDHQTY", "已交货数量"},
                                        {"SPPRICE", "单价"},
                                        {"JK", "折扣"},
                                        {"JKPRICE", "折后价"},
                                        {"SPMONEY", "金额"},
                                        {"SPNOTE", "备注说明"}});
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
    const Selection header = selectList({{"BILLCODE", "单据编号"},
                                         {"DDATE", "业务日期"},
                                         {"BILLMAN", "经手人"},
                                         {"SPCODE", "产品编码"},
                                         {"SPNAME", "产品名称"},
                                         {"SPKG", "规格型号"},
                                         {"SPDW", "单位"},
                                         {"SPSN", "条形码"},
                                         {"SPPINPAI", "品牌"},
                                         {"SPCOLOR", "颜色"},
                                         {"SPQTY", "组装数量"},
                                         {"SPPRICE", "成本单价"},
                                         {"SPMONEY", "成本金额"},
                                         {"SPNOTE", "产品备注"},
                                         {"BILLNOTE", "摘要说明"}});
    const Selection lines = selectList({{"SPCODE", "物料编码"},
                                        {"SPNAME", "物料名称"},
                                        {"SPKG", "规格型号"},
                                        {"SPDW", "单位"},
                                        {"SPSN", "条形码"},
                                        {"SPPINPAI", "品牌"},
                                        {"SPCOLOR", "颜色"},
                                        {"SPQTY", "所需数量"},
                                        {"SPPRICE", "单价"},
                                        {"SPMONEY", "金额"},
                                        {"SPNOTE", "备注说明"}});
    const Selection documents =
        documentsOf(header, kind.headerTable, QStringLiteral("BILLSTATE = TRUE AND ISSH = TRUE"));
    const Selection materials = linesOf(lines, kind.linesTable);
    return BillPickerStore(dm, documents.sql, documents.columns, {}, materials.sql, materials.columns);
}

BillPickerStore BillPickerStore::copySource(Tdm &dm, const BillKind &kind)
{
    Selection header;
    if (isTable(kind, "BUSBILL"))
        header = selectList({{"BILLCODE", "单据编号"},
                             {"BILLMAN", "经手人"},
                             {"DDATE", "业务日期"},
                             {"CUSCODE", "单位编码"},
                             {"CUSNAME", "单位名称"},
                             {"MONEYTYPE", "结算方式"},
                             {"SHTYPE", "送货方式"},
                             {"DBILLCODE", "订单号码"},
                             {"CKNAME", "仓库名称"},
                             {"ISSH", "审核状态"},
                             {"SHMAN", "审核人"},
                             {"INPUTDATE", "录入时间"},
                             {"LASTDATE", "最后修改时间"},
                             {"BILLMONEY", "单据金额"},
                             {"BILLQTY", "单据数量"},
                             {"YHMONEY", "优惠金额"},
                             {"YSMONEY", "应结算金额"},
                             {"GETEDMONEY", "已结算金额"},
                             {"BILLNOTE", "摘要说明"}});
    else if (isTable(kind, "RKBILL"))
        header = selectList({{"BILLCODE", "单据编号"},
                             {"BILLMAN", "经手人"},
                             {"DDATE", "业务日期"},
                             {"CUSCODE", "单位编码"},
                             {"CUSNAME", "单位名称"},
                             {"INOUTTYPE", "出入库类型"},
                             {"CKNAME", "仓库名称"},
                             {"ISSH", "审核状态"},
                             {"SHMAN", "审核人"},
                             {"INPUTDATE", "录入时间"},
                             {"LASTDATE", "最后修改时间"},
                             {"BILLMONEY", "单据金额"},
                             {"BILLQTY", "单据数量"},
                             {"BILLNOTE", "摘要说明"}});
    else if (isTable(kind, "LRBILL"))
        header = selectList({{"BILLCODE", "单据编号"},
                             {"BILLMAN", "经手人"},
                             {"DDATE", "业务日期"},
                             {"CKNAME", "仓库名称"},
                             {"ISSH", "审核状态"},
                             {"SHMAN", "审核人"},
                             {"INPUTDATE", "录入时间"},
                             {"LASTDATE", "最后修改时间"},
                             {"BILLMONEY", "单据金额"},
                             {"BILLQTY", "单据数量"},
                             {"BILLNOTE", "摘要说明"}});
    if (header.sql.isEmpty() || kind.billType.isEmpty())
        throw BillError(QStringLiteral("不能从此类单据中选择：") + kind.code);

    Selection lines = selectList({{"SPCODE", "商品编码"},
                                  {"SPNAME", "商品名称"},
                                  {"SPKG", "规格型号"},
                                  {"SPDW", "计量单位"},
                                  {"SPCOLOR", "颜色"},
                                  {"SPPINPAI", "品牌"},
                                  {"SPSN", "条形码"},
                                  {"SPQTY", "数量"},
                                  {"SPPRICE", "单价"}});
    // Trade documents keep a discount and the unit cost of each line; stock documents neither,
    // so their lines give the same fields with a cost of 0.
    const bool trade = isTable(kind, "BUSBILL");
    if (trade)
        lines += selectList({{"JK", "折扣"}, {"JKPRICE", "折后价"}});
    lines += selectList({{"SPMONEY", "金额"}, {"SPNOTE", "备注"}});
    lines += trade ? selectList({{"SPINPRICE"}})
                   : Selection{QStringLiteral("CAST(0 AS NUMERIC(18,4)) AS SPINPRICE"),
                               {GridColumn{kSpInPrice, kSpInPrice}}};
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
