#include "engine/documents/TakenLines.h"

#include "engine/core/DbDecimal.h"

namespace TakenLines {

namespace {

QString text(const DataSet &rows, int row, const char *field)
{
    return rows.value(row, QString::fromUtf8(field)).toString().trimmed();
}

Decimal number(const DataSet &rows, int row, const char *field)
{
    return DbDecimal::fromDb(rows.value(row, QString::fromUtf8(field)));
}

// The goods texts under the picker's field names ("单位" or "计量单位" for the unit; "物料编码"
// and "物料名称" for the materials of a bill of materials).
BillRow goodsLine(const DataSet &rows, int row, const char *unitField, const char *codeField = "商品编码",
                  const char *nameField = "商品名称")
{
    BillRow line;
    line.setText(QStringLiteral("SPCODE"), text(rows, row, codeField));
    line.setText(QStringLiteral("SPNAME"), text(rows, row, nameField));
    line.setText(QStringLiteral("SPKG"), text(rows, row, "规格型号"));
    line.setText(QStringLiteral("SPDW"), text(rows, row, unitField));
    line.setText(QStringLiteral("SPSN"), text(rows, row, "条形码"));
    line.setText(QStringLiteral("SPPINPAI"), text(rows, row, "品牌"));
    line.setText(QStringLiteral("SPCOLOR"), text(rows, row, "颜色"));
    return line;
}

} // namespace

BillRow orderHeader(const DataSet &order)
{
    BillRow header;
    if (order.isEmpty())
        return header;
    const std::pair<const char *, const char *> texts[] = {
        {"CUSCODE", "往来单位编码"}, {"CUSNAME", "往来单位名称"}, {"CKNAME", "业务仓库"},   {"CUSADDR", "联系地址"},
        {"CUSPHONE", "联系电话"},    {"CUSMAN", "联系人"},        {"SHTYPE", "送货方式"},   {"MONEYTYPE", "结算方式"},
        {"CARNO", "送货车号"},       {"DBILLCODE", "单据编号"},   {"BILLNOTE", "摘要说明"},
    };
    for (const auto &[column, field] : texts)
        header.setText(QLatin1String(column), text(order, 0, field));
    header.setDecimal(QStringLiteral("WLMONEY"), number(order, 0, "物流费用"));
    header.setDecimal(QStringLiteral("YHMONEY"), number(order, 0, "优惠金额"));
    return header;
}

QList<BillRow> openOrderLines(const DataSet &lines)
{
    QList<BillRow> taken;
    for (int row = 0; row < lines.rowCount(); ++row) {
        BillRow line = goodsLine(lines, row, "单位");
        line.setDecimal(QStringLiteral("SPQTY"), number(lines, row, "订货数量") - number(lines, row, "已交货数量"));
        line.setDecimal(QStringLiteral("SPPRICE"), number(lines, row, "单价"));
        line.setDecimal(QStringLiteral("JK"), number(lines, row, "折扣"));
        line.setDecimal(QStringLiteral("JKPRICE"), number(lines, row, "折后价"));
        line.setDecimal(QStringLiteral("SPMONEY"), number(lines, row, "金额"));
        line.setText(QStringLiteral("SPNOTE"), text(lines, row, "备注说明"));
        line.setDecimal(QStringLiteral("SPINPRICE"), number(lines, row, "成本"));
        taken << line;
    }
    return taken;
}

QList<BillRow> copiedLines(const DataSet &lines, const QString &sourceType, const BillPrecision &precision)
{
    const bool withDiscount = sourceType.trimmed().compare(QLatin1String("JH"), Qt::CaseInsensitive) == 0;
    const auto priceOf = [&](int row, const char *field) { return number(lines, row, field).rounded(precision.price); };
    QList<BillRow> taken;
    for (int row = 0; row < lines.rowCount(); ++row) {
        BillRow line = goodsLine(lines, row, "计量单位");
        const Decimal price = priceOf(row, "单价");
        line.setDecimal(QStringLiteral("SPQTY"), number(lines, row, "数量"));
        line.setDecimal(QStringLiteral("SPPRICE"), price);
        line.setDecimal(QStringLiteral("JK"), withDiscount ? number(lines, row, "折扣") : Decimal::fromInt(1));
        line.setDecimal(QStringLiteral("JKPRICE"), withDiscount ? priceOf(row, "折后价") : price);
        line.setDecimal(QStringLiteral("SPMONEY"), number(lines, row, "金额"));
        line.setText(QStringLiteral("SPNOTE"), text(lines, row, "备注"));
        // The hidden unit cost keeps every stored decimal, as a filled line's does: rounding it
        // would change the line's cost amount and the profit reported on it.
        line.setDecimal(QStringLiteral("SPINPRICE"), number(lines, row, withDiscount ? "SPINPRICE" : "单价"));
        taken << line;
    }
    return taken;
}

QList<BillRow> returnedLines(const DataSet &deliveryLines)
{
    QList<BillRow> taken;
    for (int row = 0; row < deliveryLines.rowCount(); ++row) {
        BillRow line = goodsLine(deliveryLines, row, "计量单位");
        line.setDecimal(QStringLiteral("SPQTY"), number(deliveryLines, row, "数量"));
        line.setDecimal(QStringLiteral("SPPRICE"), number(deliveryLines, row, "折后价"));
        line.setDecimal(QStringLiteral("SPMONEY"), number(deliveryLines, row, "金额"));
        line.setText(QStringLiteral("SPNOTE"), text(deliveryLines, row, "备注"));
        taken << line;
    }
    return taken;
}

QList<BillRow> materialLines(const DataSet &materials)
{
    QList<BillRow> taken;
    for (int row = 0; row < materials.rowCount(); ++row) {
        BillRow line = goodsLine(materials, row, "单位", "物料编码", "物料名称");
        line.setDecimal(QStringLiteral("SPQTY"), number(materials, row, "所需数量"));
        line.setDecimal(QStringLiteral("SPPRICE"), number(materials, row, "单价"));
        line.setDecimal(QStringLiteral("SPMONEY"), number(materials, row, "金额"));
        line.setText(QStringLiteral("SPNOTE"), text(materials, row, "备注说明"));
        taken << line;
    }
    return taken;
}

} // namespace TakenLines
