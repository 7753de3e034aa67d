/*
 * Builds grouped line sums over one or more document kinds, called sides, and returns them as one
 * data set. rows() configures a GroupedSums with group columns chosen by query.grouping, plus the
 * goods columns. It then adds one branch per side, each a DocumentLineQuery over that kind's
 * header and line tables. The sum columns sit side by side: each branch fills its own side's
 * columns from its line values and zeros the others, so summing the united rows gives per-side
 * totals in one row.
 */
#include "reports/DocumentStatistics.h"

#include "documents/BillKind.h"
#include "reports/DocumentLinePages.h"
#include "reports/GroupedSums.h"

namespace DocumentStatistics {

QStringList goodsColumns()
{
    return {QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
            QStringLiteral("SPCOLOR"), QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};
}

DataSet rows(Tdm &dm, const Query &query)
{
    GroupedSums sums;
    QString headerJoins;
    QStringList plain;
    switch (query.grouping) {
    case Grouping::Partner:
        sums.texts << GroupTexts{QStringLiteral("a"), QStringLiteral("CUSCODE"), QStringLiteral("ZLCUSTOM"),
                                 QStringLiteral("CUSCODE"), {QStringLiteral("CUSNAME")}};
        break;
    // Department texts come from the employee class table joined on DEPTID. They are not copied,
    // and their code is not shown.
    case Grouping::Department:
        headerJoins = QStringLiteral(" JOIN ZLEMPLOYEECLASS d ON d.ID = a.DEPTID");
        sums.texts << GroupTexts{QStringLiteral("a"),     QStringLiteral("DEPTID"), QStringLiteral("ZLEMPLOYEECLASS"),
                                 QStringLiteral("ID"),    {QStringLiteral("CLASSNAME")},
                                 /*copied=*/false,        /*showCode=*/false};
        break;
    // The handler is grouped by the header's BILLMAN value directly, with no master table.
    case Grouping::Handler:
        sums.plainNames << QStringLiteral("BILLMAN");
        plain << QStringLiteral("a.BILLMAN");
        break;
    case Grouping::Goods:
        break;
    }
    const QStringList goods = goodsColumns();
    // Goods form the last group in every grouping, with texts copied on the lines and checked
    // against ZLSPINFO joined as c.
    sums.texts << GroupTexts{QStringLiteral("b"), goods[0], QStringLiteral("ZLSPINFO"), goods[0], goods.mid(1),
                             /*copied=*/true, /*showCode=*/true, QStringLiteral("c")};

    // The first side keeps the sum names, and later sides are prefixed with T: sums QTY and MONEY
    // over two sides give QTY, MONEY, TQTY, TMONEY.
    for (qsizetype side = 0; side < query.sides.size(); ++side)
        for (const QString &sum : query.lineSums)
            sums.sumNames << (side == 0 ? sum : QStringLiteral("T") + sum);
    for (qsizetype side = 0; side < query.sides.size(); ++side) {
        const BillKind &kind = *query.sides[side].kind;
        DocumentLineQuery rows;
        rows.headerTable = kind.headerTable;
        rows.headerJoins = headerJoins;
        rows.linesTable = kind.linesTable;
        rows.lineJoins = QStringLiteral(" JOIN ZLSPINFO c ON c.SPCODE = b.SPCODE");
        rows.kindColumn = QStringLiteral("BILLTYPE");
        rows.kindValue = kind.billType;
        rows.days = query.days;
        rows.approved = query.approved;
        rows.header = query.sides[side].own;
        // The side's own header conditions come first, then the conditions shared by all sides.
        rows.header.add(query.header);
        rows.lines = query.lines;
        QStringList values;
        // For the second of two sides with sums QTY and MONEY, the values are 0, 0, b.QTY,
        // b.MONEY, aligned with sumNames.
        for (qsizetype other = 0; other < query.sides.size(); ++other)
            for (const QString &sum : query.lineSums)
                values << (other == side ? QStringLiteral("b.") + sum : QStringLiteral("0"));
        sums.branches << GroupedSums::Branch{rows, plain, values};
    }
    return sums.rows(dm);
}

} // namespace DocumentStatistics
