#include "engine/core/PagedQuery.h"
#include "engine/reports/ProfitReports.h"
#include "engine/reports/StockMovements.h"
#include "support/ReportWindowFixture.h"
#include "windows/reports/LineDetailReport.h"

#include <functional>

// The keyed pages of the line reports and the ledgers: a page reached directly (counted from the
// top) and a page reached by moving from its neighbour show the same rows, with every column,
// as the whole result cut to that page.

namespace {

const DatePeriod kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};
const DatePeriod kMeeting{QDate(2024, 5, 20), QDate(2024, 5, 20)}; // every movement on one day

class ReportPagingTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // One day on which every movement has documents of one to four lines, so documents
        // straddle pages and the sixteen movements meet on one day. None is approved: the
        // stock stays as the fixture left it.
        const QDate day(2024, 5, 20);
        auto lines = [](int n, const QVariantMap &more, bool priced) {
            QList<QVariantMap> l;
            for (int i = 0; i < n; ++i) {
                const char *goods = i % 3 == 0 ? "G1" : i % 3 == 1 ? "G2" : "G3";
                l << (priced ? line(goods, more) : QVariantMap{{QStringLiteral("SPCODE"), QLatin1String(goods)}});
            }
            return l;
        };
        QVariantMap other = tradeHeader("K1", "张三", "总仓");
        other.remove(QStringLiteral("MONEYTYPE"));
        other.remove(QStringLiteral("SHTYPE"));
        const QVariantMap store{{QStringLiteral("BILLMAN"), u("张三")}, {QStringLiteral("CKNAME"), u("总仓")}};
        const QVariantMap transfer{{QStringLiteral("BILLMAN"), u("张三")},
                                   {QStringLiteral("OUTCK"), u("总仓")},
                                   {QStringLiteral("INCK"), u("分仓")}};
        const QVariantMap material{{QStringLiteral("BILLMAN"), u("张三")},
                                   {QStringLiteral("DEPTID"), kDeptSales},
                                   {QStringLiteral("LRMAN"), u("王五")},
                                   {QStringLiteral("CKNAME"), u("总仓")}};
        const QVariantMap product{{QStringLiteral("BILLMAN"), u("张三")},
                                  {QStringLiteral("SPCODE"), QStringLiteral("G3")},
                                  {QStringLiteral("SPNAME"), u("饼干")},
                                  {QStringLiteral("SPQTY"), 1},
                                  {QStringLiteral("CKNAME"), u("总仓")}};
        const QVariantMap ownWarehouse{{QStringLiteral("CKNAME"), u("分仓")}};
        const struct {
            const BillKind &kind;
            const char *prefix;
            QVariantMap header;
            QVariantMap lineColumns;
        } kinds[] = {
            {BillKind::purchaseReceipt(), "PJH", tradeHeader("K2", "张三", "总仓"), {}},
            {BillKind::purchaseReturn(), "PTH", tradeHeader("K2", "张三", "总仓"), {}},
            {BillKind::salesDelivery(), "PXS", tradeHeader("K1", "李四", "总仓"), {}},
            {BillKind::salesReturn(), "PXT", tradeHeader("K1", "李四", "总仓"), {}},
            {BillKind::materialIssue(), "PLR", material, {}},
            {BillKind::materialReturn(), "PLT", material, {}},
            {BillKind::productionReceipt(), "PSC", material, {}},
            {BillKind::warehouseTransfer(), "PDB", transfer, {}},
            {BillKind::assembly(), "PZZ", product, ownWarehouse},
            {BillKind::disassembly(), "PCX", product, ownWarehouse},
            {BillKind::otherReceipt(), "PRK", other, {}},
            {BillKind::otherIssue(), "PCK", other, {}},
            {BillKind::stockTake(), "PPD", store, {}},
        };
        int n = 0;
        for (const auto &k : kinds)
            for (int d = 1; d <= 2; ++d)
                addDocument(k.kind, QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(d), day, false, k.header,
                            lines(1 + (n++ % 4), k.lineColumns, &k.kind != &BillKind::stockTake()));
        // A delivery line whose goods are gone: the line reports leave it out, so counting the
        // rows before a page must too.
        execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES ('PXS2', 9, 'GONE', 1)"));
        execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES ('PXS2', 0, 'GONE', 1)"));
    }

    // Every column of every row, one text per row.
    static QStringList texts(const DataSet &rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QString &column : rows.columns())
                values << column + QLatin1Char('=') + rows.value(r, column).toString();
            out << values.join(QLatin1Char(' '));
        }
        return out;
    }

    QStringList page(PagedQuery &query, int index, int size)
    {
        query.setPageIndex(index);
        query.open(dm(), size);
        return texts(query.rows());
    }
};

struct PagingCase {
    const char *name;
    std::function<std::shared_ptr<const KeyedPageSource>()> pages;
    QList<int> sizes = {2, 5};
};

TEST_F(ReportPagingTest, APageReachedDirectlyShowsWhatMovingToItShows)
{
    const SqlWhere none;
    const QList<MovementTerm> oneGoods{{QStringLiteral("SPCODE"), QStringLiteral("G1")}};
    const SqlWhere g1(QStringLiteral("b.SPCODE = ?"), {QStringLiteral("G1")});
    const PagingCase cases[] = {
        {"delivery lines", [&] { return LineDetailReport::salesDelivery().pages(kMay, std::nullopt, none, none); }},
        {"delivery lines of one goods",
         [&] { return LineDetailReport::salesDelivery().pages(kMay, std::nullopt, none, g1); }},
        {"delivery lines of one goods through the goods index",
         [&] { return LineDetailReport::salesDelivery().pages(kMay, std::nullopt, none, g1, true); }},
        {"other receipt lines", [&] { return LineDetailReport::otherReceipt().pages(kMay, std::nullopt, none, none); }},
        {"profit per document", [&] { return ProfitReports::perDocument(kMay, none); }},
        {"profit per line", [&] { return ProfitReports::perLine(kMay, none, none); }},
        {"stock ledger of one day",
         [&] { return StockMovements::ledgerPages(MovementLedger::Stock, kMeeting, std::nullopt, {}); },
         {3}},
        {"stock ledger of one goods",
         [&] { return StockMovements::ledgerPages(MovementLedger::Stock, kMay, std::nullopt, oneGoods); },
         {4}},
        {"partner ledger",
         [&] { return StockMovements::ledgerPages(MovementLedger::Partner, kMay, std::nullopt, {}); },
         {4}},
        {"department ledger",
         [&] { return StockMovements::ledgerPages(MovementLedger::Department, kMay, std::nullopt, {}); },
         {3}},
    };
    // The profit reports count approved deliveries: approve the day's ones without posting.
    execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE WHERE BILLCODE STARTING WITH 'PXS'"));
    for (const PagingCase &c : cases) {
        const auto pages = c.pages();
        const DataSet rows = pages->read(dm(), pages->all(), false);
        const QStringList all = texts(rows);
        ASSERT_GE(all.size(), 3) << c.name;
        // The whole result is in the list's order: each row's key after the one before.
        for (int r = 1; r < rows.rowCount(); ++r) {
            QPartialOrdering order = QPartialOrdering::Equivalent;
            for (const QString &key : pages->keyFields())
                if (order == QPartialOrdering::Equivalent)
                    order = QVariant::compare(rows.value(r - 1, key), rows.value(r, key));
            EXPECT_EQ(order, QPartialOrdering::Less) << c.name << " row " << r;
        }
        for (int size : c.sizes) {
            const int last = int(all.size() / size) + 1; // one page past the end
            for (int index = 0; index <= last; ++index) {
                const QStringList expected = all.mid(qsizetype(index) * size, size);
                PagedQuery direct;
                direct.setKeyedSource(pages);
                EXPECT_EQ(page(direct, index, size), expected) << c.name << " size " << size << " page " << index;
                // From the page reached directly one page on, and back again.
                if (expected.size() == size) {
                    EXPECT_EQ(page(direct, index + 1, size), all.mid(qsizetype(index + 1) * size, size))
                        << c.name << " size " << size << " after page " << index;
                    EXPECT_EQ(page(direct, index, size), expected)
                        << c.name << " size " << size << " back to page " << index;
                }
            }
        }
    }
}

} // namespace
