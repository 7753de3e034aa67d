/*
 * Supplies the parts of the stock view's query: a fixed select joining each stock row to its goods
 * with a computed value, the order by stock key, and a condition built from the filter and two
 * settings. where checks any searched column against searchFields' columns before using it.
 * searchFields gives the nine columns with fixed or dictionary captions, and limitCounts tallies a
 * loaded page's rows outside their limits.
 */
#include "engine/reports/StockView.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/FieldSearch.h"
#include "engine/core/UnitDm.h"

namespace StockView {

QString selectFrom()
{
    // SPMONEY is price times quantity with a missing value taken as 0, so a price of 2.5 and a
    // quantity of 4 give 10.0000.
    return QStringLiteral(
        "SELECT a.SPNOTE, a.SPSTATE, a.IMCODE, b.CKNAME, b.SPCOLOR, b.SPPINPAI, a.SPLOW, a.SPHI, b.SPSN, "
        "b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPQTY, b.SPPRICE, "
        "CAST(COALESCE(b.SPPRICE, 0) * COALESCE(b.SPQTY, 0) AS DECIMAL(18,4)) AS SPMONEY "
        "FROM STOCKINFO b JOIN ZLSPINFO a ON a.SPCODE = b.SPCODE");
}

QString orderBy()
{
    return QStringLiteral("b.SPCODE, b.CKNAME");
}

SqlWhere where(const Filter &filter, int showZero, int spState)
{
    SqlWhere w;
    // Any nonzero setting, not only 1, hides rows whose quantity is 0 or missing.
    if (showZero != 0)
        w.add(QStringLiteral("COALESCE(b.SPQTY, 0) <> 0"));
    if (filter.classIds) {
        QVariantList ids;
        for (int id : *filter.classIds)
            ids << id;
        // An empty class list matches no row rather than producing an empty IN list.
        w.add(ids.isEmpty() ? SqlWhere(QStringLiteral("1 = 0")) : SqlWhere::in(QStringLiteral("a.CLASSID"), ids));
    }
    if (filter.column && !filter.keyword.trimmed().isEmpty()) {
        // Only the program's own columns are searched.
        bool known = false;
        // Passing no data module reads the columns without looking up captions; a column outside
        // the nine throws before the keyword reaches the condition.
        for (const TFieldObj &field : searchFields(nullptr))
            known = known || field.FEnName == *filter.column;
        if (!known)
            throw std::invalid_argument("not a search field of the stock view");
        w.add(FieldMatchWhere(*filter.column, filter.keyword.trimmed(), filter.exact));
    }
    // A blank warehouse means every warehouse; any other value is bound as given, untrimmed.
    if (!filter.warehouse.trimmed().isEmpty())
        w.add(QStringLiteral("b.CKNAME = ?"), {filter.warehouse});
    // Only 1 adds the condition; any other value lists stopped goods too.
    if (spState == 1)
        w.add(QStringLiteral("a.SPSTATE = TRUE"));
    return w;
}

QList<TFieldObj> searchFields(Tdm *dm)
{
    struct Item {
        const char *column;
        const char *dictionaryField; // nullptr: the caption is fixed
        const char *caption;
    };
    static const Item items[] = {
        {"b.SPCODE", "SPCODE", "商品编码"}, {"b.SPNAME", "SPNAME", "商品名称"},     {"b.SPKG", "SPKG", "规格型号"},
        {"b.SPDW", "SPDW", "单位"},         {"b.SPPINPAI", "SPPINPAI", "品牌名称"}, {"b.SPCOLOR", "SPCOLOR", "颜色"},
        {"b.SPSN", "SPSN", "条形码"},       {"a.SPNOTE", "SPNOTE", "备注说明"},     {"a.IMCODE", nullptr, "拼音简码"},
    };
    QList<TFieldObj> fields;
    const CaptionFilter goods = Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO"));
    for (const Item &item : items) {
        QString caption = QString::fromUtf8(item.caption);
        // Without a data module, or for the pinyin code, the fixed caption stays.
        if (dm && item.dictionaryField)
            caption = dm->GetFieldInfoOnlyOne(caption, goods.withField(QLatin1String(item.dictionaryField))).trimmed();
        fields << TFieldObj{QLatin1String(item.column), caption};
    }
    return fields;
}

LimitCounts limitCounts(const DataSet &page)
{
    LimitCounts counts;
    for (int row = 0; row < page.rowCount(); ++row) {
        const Decimal quantity = DbDecimal::fromDb(page.value(row, QStringLiteral("SPQTY")));
        const Decimal upper = DbDecimal::fromDb(page.value(row, QStringLiteral("SPHI")));
        const Decimal lower = DbDecimal::fromDb(page.value(row, QStringLiteral("SPLOW")));
        counts.negative += quantity.isNegative() ? 1 : 0;
        // A limit of 0 counts as none: a quantity of -3 with lower limit 5 counts as negative and
        // below lower.
        counts.aboveUpper += !upper.isZero() && quantity > upper ? 1 : 0;
        counts.belowLower += !lower.isZero() && quantity < lower ? 1 : 0;
    }
    return counts;
}

} // namespace StockView
