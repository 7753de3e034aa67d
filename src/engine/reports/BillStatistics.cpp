/*
 * Sums the goods lines of one or more document kinds per group by handing GroupedSums one branch
 * per kind, plus a branch over the movement totals wherever those can stand in for the approved
 * lines. The grouping picks the partner, department or handler column placed before the goods, and
 * the goods group always comes last. Each branch fills its own side's sum columns and puts zero in
 * the others', so the union sums every kind apart. GroupedSums then reads, groups and orders the
 * rows.
 */
#include "engine/reports/BillStatistics.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/MovementTotals.h"
#include "engine/reports/BillLinePages.h"
#include "engine/reports/GroupedSums.h"

#include <algorithm>

namespace BillStatistics {

QStringList goodsColumns()
{
    return {QStringLiteral("SPCODE"),  QStringLiteral("SPNAME"),   QStringLiteral("SPKG"), QStringLiteral("SPDW"),
            QStringLiteral("SPCOLOR"), QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};
}

DataSet rows(Tdm &dm, const Query &query)
{
    GroupedSums sums;
    QString headerJoins;
    QStringList plain;
    switch (query.grouping) {
    case Grouping::Partner:
        sums.texts << GroupTexts{QStringLiteral("a"),
                                 QStringLiteral("CUSCODE"),
                                 QStringLiteral("ZLCUSTOM"),
                                 QStringLiteral("CUSCODE"),
                                 {QStringLiteral("CUSNAME")}};
        break;
    case Grouping::Department:
        // An inner join, so a document whose DEPTID matches no department row drops out of every
        // branch.
        headerJoins = QStringLiteral(" JOIN ZLEMPLOYEECLASS d ON d.ID = a.DEPTID");
        // Not copied: the department names come from the master by code, and the id itself is not
        // a result column.
        sums.texts << GroupTexts{QStringLiteral("a"),  QStringLiteral("DEPTID"),      QStringLiteral("ZLEMPLOYEECLASS"),
                                 QStringLiteral("ID"), {QStringLiteral("CLASSNAME")},
                                 /*copied=*/false,
                                 /*showCode=*/false};
        break;
    case Grouping::Handler:
        // The handler is a plain column, grouped by BILLMAN as the header holds it, with no master
        // lookup.
        sums.plainNames << QStringLiteral("BILLMAN");
        plain << QStringLiteral("a.BILLMAN");
        break;
    case Grouping::Goods:
        break;
    }
    const QStringList goods = goodsColumns();
    // joinedAs c names the goods join that each line branch already carries (kGoodsJoin), so
    // GroupedSums adds no join of its own for the goods.
    sums.texts << GroupTexts{QStringLiteral("b"), goods[0],          QStringLiteral("ZLSPINFO"), goods[0], goods.mid(1),
                             /*copied=*/true,     /*showCode=*/true, QStringLiteral("c")};

    // Two sides with SPQTY and SPMONEY give SPQTY, SPMONEY, TSPQTY, TSPMONEY.
    for (qsizetype side = 0; side < query.sides.size(); ++side)
        for (const QString &sum : query.lineSums)
            sums.sumNames << (side == 0 ? sum : QStringLiteral("T") + sum);
    // Per goods and unnarrowed, a kind's approved lines come from its movement totals, which hold
    // their quantities and amounts; only the unapproved ones are read line by line.
    const bool totalsServe = query.grouping == Grouping::Goods && query.approved != false && query.header.isEmpty() &&
                             query.lines.isEmpty() &&
                             std::all_of(query.lineSums.cbegin(), query.lineSums.cend(), [](const QString &sum) {
                                 return sum == QLatin1String("SPQTY") || sum == QLatin1String("SPMONEY");
                             });
    // A side's sums in its own columns, zero in the other sides'.
    const auto values = [&](qsizetype side, bool fromTotals) {
        QStringList values;
        for (qsizetype other = 0; other < query.sides.size(); ++other)
            for (const QString &sum : query.lineSums)
                values << (other != side                   ? QStringLiteral("0")
                           : !fromTotals                   ? QStringLiteral("b.") + sum
                           : sum == QLatin1String("SPQTY") ? QStringLiteral("a.QTY")
                                                           : QStringLiteral("a.MONEY"));
        return values;
    };
    for (qsizetype side = 0; side < query.sides.size(); ++side) {
        const BillKind &kind = *query.sides[side].kind;
        // A side with its own header conditions reads lines, since the totals carry no header
        // columns; the call also gives none when the kind's totals hold no line sums.
        std::optional<GroupedSums::Branch> totals =
            totalsServe && query.sides[side].own.isEmpty()
                ? approvedLineTotals(dm, kind, query.days, MovementTotals::kYear)
                : std::nullopt;
        if (totals) {
            totals->plain = plain;
            totals->sums = values(side, true);
            sums.branches << *totals;
        }
        // With only approved documents asked for, the totals cover this side whole and no lines
        // are read.
        if (totals && query.approved == true)
            continue;
        BillLineQuery rows;
        rows.headerTable = kind.headerTable;
        rows.headerJoins = headerJoins;
        rows.linesTable = kind.linesTable;
        rows.lineJoins = BillLineQuery::kGoodsJoin;
        rows.kindColumn = QStringLiteral("BILLTYPE");
        rows.kindValue = kind.billType;
        rows.days = query.days;
        // Where totals hold the approved lines, only the unapproved ones are read here, so no line
        // is counted twice.
        rows.approved = totals ? std::optional<bool>(false) : query.approved;
        rows.header = query.sides[side].own;
        rows.header.add(query.header);
        rows.lines = query.lines;
        sums.branches << GroupedSums::Branch{rows, plain, values(side, false)};
    }
    return sums.rows(dm);
}

} // namespace BillStatistics
