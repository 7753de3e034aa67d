/*
 * Checks the recent-price lookup and its picker dialog against bills seeded with a fixed clock of
 * 15 March 2024. SetUp writes trade and order bills as header rows plus numbered line rows. The
 * first test calls RecentPriceQuery::run directly over a table of conditions and date ranges and
 * compares the rows as "code=price" strings. The other two tests drive TfrmQueryPrice while
 * ScriptedResponder answers, in order, each modal dialog that ModalSeam::exec shows: the picker
 * first, then any message box it raises.
 */
#include "engine/core/Clock.h"
#include "engine/masterdata/RecentPriceQuery.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_QueryPrice.h"
#include "windows/widgets/DataGrid.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Builds QString from UTF-8 so that the Chinese literals compare equal to the text the widgets and
// the database return.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

class QueryPriceTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The picker's default range is derived from this date, so the second test expects 1 to 31
        // March 2024.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        // Deliveries of G'1 to K1 in February and March; the other rows differ in one respect each.
        bill("BUSBILL", "XS-1", "XS", "K1", QDate(2024, 2, 20), {{"G'1", "9.5"}});
        bill("BUSBILL", "XS-2", "XS", "K1", QDate(2024, 3, 1), {{"G'1", "12.3456"}, {"G2", "1"}, {"G'1", "11"}});
        // 31 March is the last day of the March range, so this row checks that the upper bound is
        // inclusive.
        bill("BUSBILL", "XS-3", "XS", "K1", QDate(2024, 3, 31), {{"G'1", "10"}});
        bill("BUSBILL", "XS-4", "XS", "K2", QDate(2024, 3, 5), {{"G'1", "8"}});
        bill("BUSBILL", "XT-1", "XT", "K1", QDate(2024, 3, 6), {{"G'1", "7"}});
        bill("BUSBILL", "XS-5", "XS", "K1", QDate(2024, 4, 1), {{"G'1", "6"}});
        bill("DBILL", "DD-1", "XS", "K1", QDate(2024, 3, 2), {{"G'1", "5.25"}});
    }

    // Writes one header row into `table` and one line row per entry into `table` + "_2", all under
    // the same BILLCODE. For example, XS-2 gets lines SH 1, 2 and 3. Prices are passed as text.
    void bill(const char *table, const char *code, const char *type, const char *customer, const QDate &date,
              const std::vector<std::pair<const char *, const char *>> &lines)
    {
        const QString header = QLatin1String(table);
        execSql(QStringLiteral("INSERT INTO ") + header +
                    QStringLiteral(" (BILLCODE, BILLTYPE, CUSCODE, DDATE, BILLMAN) VALUES (?, ?, ?, ?, ?)"),
                {QLatin1String(code), QLatin1String(type), QLatin1String(customer), date, q("张三")});
        // Pre-incremented below, so the first line gets SH 1.
        int sh = 0;
        for (const auto &[goods, price] : lines)
            execSql(QStringLiteral("INSERT INTO ") + header +
                        QStringLiteral("_2 (BILLCODE, SH, SPCODE, SPPRICE) VALUES (?, ?, ?, ?)"),
                    {QLatin1String(code), ++sh, QLatin1String(goods), QLatin1String(price)});
    }

    // Renders each result row, in result order, as "BILLCODE=price", so the expectations check
    // ordering as well as content. The price is read back as a Decimal before being turned into
    // text.
    static QStringList found(const DataSet &rows)
    {
        QStringList list;
        for (int i = 0; i < rows.rowCount(); ++i)
            list << rows.value(i, QStringLiteral("BILLCODE")).toString() + QLatin1Char('=') +
                        rows.value(i, QStringLiteral("SPPRICE")).value<Decimal>().toString();
        return list;
    }
};

TEST_F(QueryPriceTest, FindsThePricesOfOneKindGoodsItemAndPartnerWithinTheDates)
{
    using S = RecentPriceSource;
    // Each case gives the source, bill type, goods and customer. The expected lists run in
    // bill-date order, then line order: for March, the two XS-2 lines (1 March) come before XS-3
    // (31 March).
    const struct {
        RecentPriceWhere where;
        QDate from, to;
        QStringList expected;
    } cases[] = {
        {{S::TradeBills, "XS", "G'1", "K1"}, {2024, 3, 1}, {2024, 3, 31}, {"XS-2=12.3456", "XS-2=11", "XS-3=10"}},
        {{S::TradeBills, "XS", "G'1", "K1"},
         {2024, 2, 1},
         {2024, 4, 30},
         {"XS-1=9.5", "XS-2=12.3456", "XS-2=11", "XS-3=10", "XS-5=6"}},
        {{S::TradeBills, "XT", "G'1", "K1"}, {2024, 3, 1}, {2024, 3, 31}, {"XT-1=7"}},
        {{S::OrderBills, "XS", "G'1", "K1"}, {2024, 3, 1}, {2024, 3, 31}, {"DD-1=5.25"}},
        // A condition that tries to widen the statement is only a value that matches nothing.
        {{S::TradeBills, "XS", "G'1", "K1' OR '1'='1"}, {2024, 1, 1}, {2024, 12, 31}, {}},
        {{S::TradeBills, "XS", "G3", "K1"}, {2024, 3, 1}, {2024, 3, 31}, {}},
    };
    for (const auto &c : cases) {
        // Labels a failure with the customer and bill type of the case that produced it.
        SCOPED_TRACE(c.where.cusCode.toStdString() + " " + c.where.billType.toStdString());
        const DataSet rows = RecentPriceQuery::run(dm(), c.where, c.from, c.to);
        EXPECT_EQ(found(rows), c.expected);
        // BILLMAN and DDATE come from the header table, so these checks show that the header was
        // joined to each line row. They only run when a row exists.
        if (!rows.isEmpty()) {
            EXPECT_EQ(rows.value(0, QStringLiteral("BILLMAN")).toString(), q("张三"));
            EXPECT_TRUE(rows.value(0, QStringLiteral("DDATE")).toDate().isValid());
        }
    }
}

TEST_F(QueryPriceTest, OpensOnTheCurrentMonthAndHandsBackTheChosenPrice)
{
    // Built after SetUp, so dt1 and dt2 start at the first and last day of the fixed clock's
    // month.
    TfrmQueryPrice picker;
    EXPECT_EQ(picker.windowTitle(), q("近期价格比较"));
    EXPECT_EQ(picker.dt1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(picker.dt2->date(), QDate(2024, 3, 31));
    // The condition must be set before OpenQuery. This one finds the two XS-2 lines and XS-3.
    picker.sWhere = {RecentPriceSource::TradeBills, QStringLiteral("XS"), QStringLiteral("G'1"), QStringLiteral("K1")};
    picker.OpenQuery();
    ASSERT_EQ(picker.DBGridEh1->model()->rowCount(), 3);

    ScriptedResponder responder;
    // This runs while ModalSeam::exec has the picker open. Moving dt1 to 1 February and pressing
    // BitBtn1 adds XS-1, which becomes row 0 with price 9.5.
    responder.answerBy([&](QDialog &) {
        // "查询" over a wider range, then a double-click on the February row.
        picker.dt1->setDate(QDate(2024, 2, 1));
        QTest::mouseClick(picker.BitBtn1, Qt::LeftButton);
        QTableView *view = picker.DBGridEh1->view();
        ASSERT_EQ(view->model()->rowCount(), 4);
        const QPoint at = view->visualRect(view->model()->index(0, 3)).center();
        // The single click makes row 0 current, and the double-click on the same point then
        // chooses it and closes the picker.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    });
    ModalSeam::exec(picker);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.chosenPrice(), Decimal::parse(QStringLiteral("9.5")));
    EXPECT_FALSE(picker.DBGridEh1->isOpen());

    // The choose button takes the current row.
    TfrmQueryPrice second;
    second.sWhere = picker.sWhere;
    second.OpenQuery();
    ScriptedResponder again;
    again.answerBy([&](QDialog &) {
        // The choose button acts on the current index, so the row is set here rather than clicked.
        second.DBGridEh1->view()->setCurrentIndex(second.DBGridEh1->model()->index(1, 0));
        QTest::mouseClick(second.BitBtn2, Qt::LeftButton);
    });
    ModalSeam::exec(second);
    EXPECT_EQ(second.chosenPrice(), Decimal::parse(QStringLiteral("11")));
}

TEST_F(QueryPriceTest, WithNoSalesInTheRangeNothingCanBeChosen)
{
    TfrmQueryPrice picker;
    // K2 only has XS-4 on 5 March, so a January range returns no rows.
    picker.sWhere = {RecentPriceSource::TradeBills, QStringLiteral("XS"), QStringLiteral("G'1"), QStringLiteral("K2")};
    picker.dt1->setDate(QDate(2024, 1, 1));
    picker.dt2->setDate(QDate(2024, 1, 31));
    picker.OpenQuery();
    EXPECT_EQ(picker.DBGridEh1->model()->rowCount(), 0);

    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            // Clicking the choose button on an empty grid leaves the picker visible. The test then
            // rejects it so that exec returns.
            QTest::mouseClick(picker.BitBtn2, Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        })
        .answerYes();
    ModalSeam::exec(picker);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, q("没有数据可选择。"));
    EXPECT_EQ(responder.shown()[1].title, q("友情提示"));
    // A rejected picker holds no chosen price.
    EXPECT_FALSE(picker.chosenPrice());
}

} // namespace
