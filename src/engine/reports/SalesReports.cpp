/*
 * Builds the grouped sums of the sales delivery reports. Each function fills a GroupedSums with
 * its group columns, the names of its summed columns and one or more query branches, then reads
 * the rows through GroupedSums::rows. Every branch starts from deliveries(), which fixes the
 * delivery kind, the days, the approval state and the header conditions; only byGoods adds the
 * lines and their goods.
 */
#include "engine/reports/SalesReports.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/MovementTotals.h"
#include "engine/reports/GroupedSums.h"

namespace {

// The period of a document's day as the reports show it.
QString periodOf(SalePeriod period)
{
    switch (period) {
    case SalePeriod::Day:
        return QStringLiteral("a.DDATE");
    case SalePeriod::Month:
        // Cutting the date's text keeps its leading part: LEFT 7 gives the yyyy-mm month and LEFT
        // 4 the yyyy year.
        return QStringLiteral("LEFT(CAST(a.DDATE AS VARCHAR(10)), 7)");
    case SalePeriod::Year:
        return QStringLiteral("LEFT(CAST(a.DDATE AS VARCHAR(10)), 4)");
    }
    // Reached only for a value outside the enum; the group expression is then empty.
    return {};
}

// The money and quantity of whole deliveries, summed.
const QStringList kHeaderSums{QStringLiteral("BILLMONEY"), QStringLiteral("BILLQTY"), QStringLiteral("YHMONEY"),
                              QStringLiteral("YSMONEY"), QStringLiteral("GETEDMONEY")};

QStringList onHeader(const QStringList &columns)
{
    QStringList expressions;
    // BILLMONEY becomes a.BILLMONEY, so each sum reads the header table's own column.
    for (const QString &c : columns)
        expressions << QStringLiteral("a.") + c;
    return expressions;
}

} // namespace

namespace SalesReports {

BillLineQuery deliveries(const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header)
{
    const BillKind &kind = BillKind::salesDelivery();
    BillLineQuery q;
    q.headerTable = kind.headerTable;
    // Only rows of the delivery kind count, tested on BILLTYPE against the kind's billType.
    q.kindColumn = QStringLiteral("BILLTYPE");
    q.kindValue = kind.billType;
    q.days = days;
    q.approved = approved;
    q.header = header;
    return q;
}

DataSet byGoods(Tdm &dm, SalePeriod period, const DatePeriod &days, const SqlWhere &header, const SqlWhere &lines)
{
    const BillKind &kind = BillKind::salesDelivery();
    GroupedSums sums;
    sums.plainNames = {QStringLiteral("DDATE")};
    sums.texts = {GroupTexts{QStringLiteral("b"),
                             QStringLiteral("SPCODE"),
                             QStringLiteral("ZLSPINFO"),
                             QStringLiteral("SPCODE"),
                             {QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
                              QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR"), QStringLiteral("SPSN")},
                             /*copied=*/true,
                             /*showCode=*/true,
                             QStringLiteral("c")}};
    sums.sumNames = {QStringLiteral("SPQTY"), QStringLiteral("SPMONEY")};
    const QStringList lineSums{QStringLiteral("b.SPQTY"), QStringLiteral("b.SPMONEY")};

    // Unnarrowed, the approved deliveries come from their totals (a period group holds whole
    // totals), and only the unapproved ones from their lines.
    const char widest = period == SalePeriod::Day     ? MovementTotals::kDay
                        : period == SalePeriod::Month ? MovementTotals::kMonth
                                                      : MovementTotals::kYear;
    // When approvedLineTotals gives a branch, the line branch is cut to unapproved deliveries
    // (false), so an approved one is never counted in both. When there are conditions, or no
    // branch comes back, the lines of every state (nullopt) give the whole sum.
    std::optional<GroupedSums::Branch> totals =
        header.isEmpty() && lines.isEmpty() ? approvedLineTotals(dm, kind, days, widest) : std::nullopt;
    BillLineQuery rows = deliveries(days, totals ? std::optional<bool>(false) : std::nullopt, header);
    rows.linesTable = kind.linesTable;
    rows.lineJoins = BillLineQuery::kGoodsJoin;
    rows.lines = lines;
    sums.branches = {GroupedSums::Branch{rows, {periodOf(period)}, lineSums}};
    if (totals) {
        // The totals branch groups by the same period expression and sums QTY and MONEY in the
        // places of SPQTY and SPMONEY, so its rows line up with those of the line branch.
        totals->plain = {periodOf(period)};
        totals->sums = {QStringLiteral("a.QTY"), QStringLiteral("a.MONEY")};
        sums.branches << *totals;
    }
    return sums.rows(dm);
}

DataSet byDocument(Tdm &dm, SalePeriod period, const DatePeriod &days, const SqlWhere &header)
{
    GroupedSums sums;
    sums.plainNames = {QStringLiteral("DDATE")};
    sums.sumNames = {QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"), QStringLiteral("YSMONEY"),
                     QStringLiteral("GETEDMONEY")};
    // One branch over headers in every approval state (nullopt), grouped by period; each sum is
    // the header's own column, through onHeader.
    sums.branches = {
        GroupedSums::Branch{deliveries(days, std::nullopt, header), {periodOf(period)}, onHeader(sums.sumNames)}};
    return sums.rows(dm);
}

DataSet byCustomer(Tdm &dm, const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header)
{
    GroupedSums sums;
    sums.texts = {GroupTexts{QStringLiteral("a"),
                             QStringLiteral("CUSCODE"),
                             QStringLiteral("ZLCUSTOM"),
                             QStringLiteral("CUSCODE"),
                             {QStringLiteral("CUSNAME")}}};
    sums.sumNames = kHeaderSums;
    // There is no plain group expression: rows group by the customer code and name the documents
    // carry, through the texts.
    sums.branches = {GroupedSums::Branch{deliveries(days, approved, header), {}, onHeader(kHeaderSums)}};
    return sums.rows(dm);
}

DataSet byHandler(Tdm &dm, const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header)
{
    GroupedSums sums;
    sums.plainNames = {QStringLiteral("BILLMAN")};
    sums.sumNames = kHeaderSums;
    sums.branches = {
        GroupedSums::Branch{deliveries(days, approved, header), {QStringLiteral("a.BILLMAN")}, onHeader(kHeaderSums)}};
    return sums.rows(dm);
}

} // namespace SalesReports
