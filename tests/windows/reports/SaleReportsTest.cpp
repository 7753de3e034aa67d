/*
 * Tests the sales report windows: per day, month and year, per goods line and per document, and
 * per customer and handler. PeriodPresetsTest checks the date ranges behind the month and year
 * choices on its own. SaleReportsTest adds deliveries to the fixture through addDelivery and reads
 * the grid through shown(). It sets filter pairs with tick and regenerates by clicking btnCount.
 * Windows are read straight after show and after a radio button click, but a combo choice only
 * moves the dates until a report is generated again.
 */
#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/reports/PeriodPresets.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/reports/SaleReportForms.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

// The sales reports per day, month and year, per goods and per document, and per customer and
// handler, on the report fixture.

namespace {

// Builds a QString from a UTF-8 literal so the Chinese choices, names and codes compare as text.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(PeriodPresetsTest, EachChoiceSetsItsDays)
{
    struct Case {
        const char *item;
        QDate today;
        QDate shownEnd;
        QDate begin;
        QDate end;
    };
    // Passed as the shown end for choices that do not depend on the month shown.
    const QDate any(2025, 3, 31);
    // "近6月" counts the current month as one of six: from a January today it runs from August
    // through January, from May from December through May. "上月" from a March shown in 2024 gives a
    // February ending on the 29th.
    const Case cases[] = {
        {"本月", QDate(2025, 2, 10), any, QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"近2月", QDate(2025, 1, 20), any, QDate(2024, 12, 1), QDate(2025, 1, 31)},
        {"近6月", QDate(2025, 1, 20), any, QDate(2024, 8, 1), QDate(2025, 1, 31)},
        {"近6月", QDate(2025, 5, 5), any, QDate(2024, 12, 1), QDate(2025, 5, 31)},
        {"近6月", QDate(2025, 6, 5), any, QDate(2025, 1, 1), QDate(2025, 6, 30)},
        // "上月" and "下月" step from the month shown, not from today.
        {"下月", QDate(2025, 6, 5), QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 1, 31)},
        {"上月", QDate(2025, 6, 5), QDate(2025, 1, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {"上月", QDate(2025, 6, 5), QDate(2024, 3, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"今年", QDate(2025, 6, 5), any, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"上半年", QDate(2025, 6, 5), any, QDate(2025, 1, 1), QDate(2025, 6, 30)},
        // June belongs to the first half only.
        {"下半年", QDate(2025, 6, 5), any, QDate(2025, 7, 1), QDate(2025, 12, 31)},
    };
    for (const Case &c : cases) {
        const std::optional<DatePeriod> days = PeriodPresets::month(u(c.item), c.today, c.shownEnd);
        ASSERT_TRUE(days.has_value()) << c.item;
        EXPECT_EQ(*days, (DatePeriod{c.begin, c.end}))
            << c.item << " on " << c.today.toString(Qt::ISODate).toStdString();
    }
    // An item that is not a preset yields no period instead of a default range.
    EXPECT_FALSE(PeriodPresets::month(u("三月"), any, any).has_value());

    const QDate today(2025, 6, 5);
    EXPECT_EQ(PeriodPresets::year(u("今年"), today), (DatePeriod{QDate(2025, 1, 1), QDate(2025, 12, 31)}));
    EXPECT_EQ(PeriodPresets::year(u("去年"), today), (DatePeriod{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    // Counts the current year as one of the years: six years back from 2025 starts in 2020; "近11年"
    // is not a preset and yields nothing.
    EXPECT_EQ(PeriodPresets::year(u("近6年"), today), (DatePeriod{QDate(2020, 1, 1), QDate(2025, 12, 31)}));
    EXPECT_EQ(PeriodPresets::year(u("近10年"), today), (DatePeriod{QDate(2016, 1, 1), QDate(2025, 12, 31)}));
    EXPECT_FALSE(PeriodPresets::year(u("近11年"), today).has_value());
}

class SaleReportsTest : public ReportWindowFixture {
protected:
    // "period code quantity amount" of every row shown, in order.
    static QStringList shown(const TfrmBaseQueryManager &window, const char *first = "SPCODE",
                             const char *qty = "SPQTY", const char *money = "SPMONEY")
    {
        QStringList rows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i) {
            const QVariant day = data.value(i, QStringLiteral("DDATE"));
            QStringList row{day.metaType().id() == QMetaType::QDate ? day.toDate().toString(Qt::ISODate)
                                                                    : day.toString().trimmed()};
            if (*first)
                row << data.value(i, QLatin1String(first)).toString().trimmed();
            // Amounts go through DbDecimal::fromDb and its toString, which the expected forms such
            // as "5" and "50" are written in.
            row << DbDecimal::fromDb(data.value(i, QLatin1String(qty))).toString()
                << DbDecimal::fromDb(data.value(i, QLatin1String(money))).toString();
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }
    // Windows load when shown; this reruns the report with the controls' current values.
    static void generate(TfrmSaleReport &window) { QTest::mouseClick(window.btnCount, Qt::LeftButton); }

    // A delivery with priced lines: (goods, quantity, amount).
    void addDelivery(const char *code, const QDate &day, bool approved,
                     const QList<std::tuple<const char *, int, int>> &lines, const QVariantMap &more = {})
    {
        // Every delivery has customer K1, handler 李四 and warehouse 总仓; entries of more are
        // inserted afterwards, so they replace these fields or add new ones.
        QVariantMap header = tradeHeader("K1", "李四", "总仓");
        for (auto it = more.begin(); it != more.end(); ++it)
            header.insert(it.key(), it.value());
        QList<QVariantMap> rows;
        for (const auto &[goods, qty, money] : lines)
            rows << line(goods, {{QStringLiteral("SPQTY"), qty}, {QStringLiteral("SPMONEY"), money}});
        addDocument(BillKind::salesDelivery(), QLatin1String(code), day, approved, header, rows);
    }
};

TEST_F(SaleReportsTest, PerGoodsSumsTheDeliveriesLinesPerPeriodAndGoods)
{
    // Two lines of G1 on one day, another G1 delivery later in the month, a return in between.
    addDelivery("XS9", QDate(2024, 5, 20), true, {{"G1", 2, 20}, {"G1", 3, 30}});
    addDelivery("XS8", QDate(2024, 5, 21), true, {{"G1", 1, 10}});
    ScriptedResponder responder;

    TfrmDaySale day;
    day.show();
    EXPECT_EQ(day.windowTitle(), u("每日商品送货统计"));
    EXPECT_FALSE(day.btnView->isVisibleTo(&day));
    EXPECT_TRUE(day.btnPrint->isVisibleTo(&day));
    // May, approved or not; the return XT1 changes nothing, June's delivery stays out.
    EXPECT_EQ(shown(day), (QStringList{u("2024-05-01 G1 1 0"), u("2024-05-01 G2 2 0"), u("2024-05-01 G3 3 0"),
                                       u("2024-05-20 G1 5 50"), u("2024-05-21 G1 1 10"), u("2024-05-31 G2 1 0")}));

    TfrmMonthSale month;
    month.show();
    EXPECT_EQ(month.cbbMonth->currentText(), u("本月"));
    // May's G1 is 1 from the fixture plus 5 from XS9 plus 1 from XS8 = 7, and its amount 0 + 50 +
    // 10 = 60.
    EXPECT_EQ(shown(month), (QStringList{u("2024-05 G1 7 60"), u("2024-05 G2 3 0"), u("2024-05 G3 3 0")}));
    // "上月" then "下月" step from the month shown; the report waits for "生成报表".
    month.cbbMonth->setCurrentText(u("上月"));
    EXPECT_EQ(month.dDate1->date(), QDate(2024, 4, 1));
    EXPECT_EQ(month.dDate2->date(), QDate(2024, 4, 30));
    EXPECT_EQ(shown(month).size(), 3);
    // "下半年" ends the shown range in December, so "下月" then steps into the following January.
    month.cbbMonth->setCurrentText(u("下半年"));
    month.cbbMonth->setCurrentText(u("下月"));
    EXPECT_EQ(month.dDate1->date(), QDate(2025, 1, 1));
    month.cbbMonth->setCurrentText(u("今年"));
    // The "今年" range takes in June, so June's G1 delivery joins as its own month.
    generate(month);
    EXPECT_EQ(shown(month),
              (QStringList{u("2024-05 G1 7 60"), u("2024-05 G2 3 0"), u("2024-05 G3 3 0"), u("2024-06 G1 1 0")}));

    TfrmYearSale year;
    year.show();
    EXPECT_EQ(year.dDate1->date(), QDate(2024, 1, 1));
    EXPECT_EQ(year.dDate2->date(), QDate(2024, 12, 31));
    // G1's year total is May's 7 plus June's 1.
    EXPECT_EQ(shown(year), (QStringList{u("2024 G1 8 60"), u("2024 G2 3 0"), u("2024 G3 3 0")}));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SaleReportsTest, PerGoodsFollowsItsPairsAndKeepsRenamedGoodsApart)
{
    ScriptedResponder responder;
    TfrmDaySale day;
    day.show();

    // The approval pair: "未审核" lists the unapproved delivery alone; an empty choice adds nothing.
    tick(day, "btnSh", u("未审核"));
    generate(day);
    EXPECT_EQ(shown(day), (QStringList{u("2024-05-31 G2 1 0")}));
    tick(day, "btnSh", QString());
    generate(day);
    EXPECT_EQ(shown(day).size(), 4);
    tick(day, "btnSh", u("已审核"));

    // The class pair takes the class and those below it; the brand pair matches the lines' brand.
    tick(day, "btnClass", QStringLiteral("%1)%2").arg(kDrinks).arg(u("饮料")));
    generate(day);
    EXPECT_EQ(shown(day), (QStringList{u("2024-05-01 G1 1 0")}));
    // The class pair is unchecked so the brand and partner checks below run without it.
    day.pair(QStringLiteral("btnClass"))->check()->setChecked(false);
    tick(day, "btnPinPai", u("甲牌"));
    // The apostrophe in the partner's name checks that a value with a quote still matches exactly.
    tick(day, "btnUnit", QStringLiteral("O'Neil"));
    generate(day);
    EXPECT_EQ(shown(day), (QStringList{u("2024-05-01 G1 1 0"), u("2024-05-01 G3 3 0")}));
    // A partner typed with a trailing blank is another partner.
    tick(day, "btnUnit", QStringLiteral("O'Neil "));
    generate(day);
    EXPECT_TRUE(shown(day).isEmpty());
    // Every pair is cleared before the rename check so no filter hides rows.
    for (const auto &pair : day.filterPairs())
        pair->check()->setChecked(false);

    // G1 renamed after XS1: the lines that carry the old name form a row of their own.
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPNAME = ? WHERE SPCODE = 'G1'"), {u("鲜橙汁")});
    addDelivery("XS9", QDate(2024, 5, 1), true, {{"G1", 4, 40}});
    generate(day);
    const DataSet &rows = day.DBGrid->model()->dataSet();
    QStringList g1;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.value(i, QStringLiteral("SPCODE")).toString() == QLatin1String("G1"))
            g1 << rows.value(i, QStringLiteral("SPNAME")).toString() + QLatin1Char(' ') +
                      DbDecimal::fromDb(rows.value(i, QStringLiteral("SPQTY"))).toString();
    EXPECT_EQ(g1, (QStringList{u("橙汁 1"), u("鲜橙汁 4")}));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SaleReportsTest, PerDocumentSumsTheDeliveriesThemselves)
{
    // A delivery without lines (approval refuses one: it came in approved) counts here, and once;
    // two lines count once too.
    addDelivery("XS9", QDate(2024, 5, 20), false, {},
                {{QStringLiteral("BILLMONEY"), 100}, {QStringLiteral("YHMONEY"), 5}, {QStringLiteral("YSMONEY"), 95}});
    // Approved by a direct update, since approval refuses a delivery without lines.
    execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE WHERE BILLCODE = 'XS9'"));
    addDelivery("XS8", QDate(2024, 5, 20), true, {{"G1", 1, 10}, {"G2", 1, 10}},
                {{QStringLiteral("BILLMONEY"), 20}, {QStringLiteral("YSMONEY"), 20}});
    ScriptedResponder responder;

    TfrmDaySaleBill day;
    day.show();
    EXPECT_FALSE(day.btnPrint->isVisibleTo(&day));
    const QStringList rows = shown(day, "", "BILLMONEY", "YSMONEY");
    // The day's row adds XS9's 100 and XS8's 20 for 120 billed, and 95 and 20 for 115 receivable.
    EXPECT_TRUE(rows.contains(u("2024-05-20 120 115"))) << rows.join(QLatin1Char('|')).toStdString();

    // Per goods the day holds XS8's two lines only.
    TfrmDaySale perGoods;
    perGoods.show();
    // Filtered to that day because the per-goods report also lists the fixture's other days.
    EXPECT_EQ(shown(perGoods).filter(QStringLiteral("2024-05-20")),
              (QStringList{u("2024-05-20 G1 1 10"), u("2024-05-20 G2 1 10")}));

    TfrmMonthSaleBill month;
    month.show();
    tick(month, "btnUnit", u("东方商行"));
    generate(month);
    EXPECT_EQ(shown(month, "", "BILLMONEY", "YSMONEY"), (QStringList{u("2024-05 120 115")}));
    tick(month, "btnSh", u("未审核"));
    generate(month);
    // 未审核 leaves only the fixture's unapproved delivery.
    EXPECT_EQ(shown(month, "", "BILLMONEY", "YSMONEY").size(), 1); // XS2
    TfrmYearSaleBill year;
    year.show();
    EXPECT_EQ(year.cbbYear->currentText(), u("今年"));
    EXPECT_EQ(shown(year, "", "BILLMONEY", "YSMONEY").size(), 1);
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SaleReportsTest, PerCustomerAndHandlerSumTheDeliveriesOfTheStateChosen)
{
    using M = QVariantMap;
    // Each delivery gets discount 10, receivable bill - 10 and 5 received, so two deliveries of
    // 100 and 200 sum to 20, 280 and 10.
    const auto money = [](int bill, int qty) {
        return M{{QStringLiteral("BILLMONEY"), bill},
                 {QStringLiteral("BILLQTY"), qty},
                 {QStringLiteral("YHMONEY"), 10},
                 {QStringLiteral("YSMONEY"), bill - 10},
                 {QStringLiteral("GETEDMONEY"), 5}};
    };
    // Two approved deliveries of 东方商行 by 李四; the approved return XT1 and June's XS3 weigh
    // nothing even with money on them.
    addDelivery("XS8", QDate(2024, 5, 20), true, {{"G1", 1, 10}}, money(100, 3));
    addDelivery("XS9", QDate(2024, 5, 21), true, {{"G2", 1, 10}}, money(200, 4));
    execSql(QStringLiteral("UPDATE BUSBILL SET BILLMONEY = 1000, BILLQTY = 9 WHERE BILLCODE IN ('XT1', 'XS3')"));
    execSql(QStringLiteral("UPDATE BUSBILL SET BILLMONEY = 50, BILLQTY = 1 WHERE BILLCODE = 'XS2'"));
    ScriptedResponder responder;
    const auto rows = [](const TfrmSaleReport &window, const char *first) {
        QStringList shownRows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i) {
            QStringList row;
            // Only the customer report has CUSCODE; handler rows start with the handler's name.
            if (data.columnIndex(QStringLiteral("CUSCODE")) >= 0)
                row << data.value(i, QStringLiteral("CUSCODE")).toString();
            row << data.value(i, QLatin1String(first)).toString();
            for (const char *sum : {"BILLMONEY", "BILLQTY", "YHMONEY", "YSMONEY", "GETEDMONEY"})
                row << DbDecimal::fromDb(data.value(i, QLatin1String(sum))).toString();
            shownRows << row.join(QLatin1Char(' '));
        }
        return shownRows;
    };

    TfrmKhSum customer;
    customer.show();
    EXPECT_EQ(customer.windowTitle(), u("按客户统计送货"));
    EXPECT_TRUE(customer.RadioButton1->isChecked());
    // The default state sums approved deliveries: K1 gets 100 + 200 = 300 and quantity 3 + 4 = 7.
    // K2 is listed with zeros, and XT1 and XS3 add nothing despite their 1000.
    EXPECT_EQ(rows(customer, "CUSNAME"), (QStringList{u("K2 O'Neil 0 0 0 0 0"), u("K1 东方商行 300 7 20 280 10")}));
    // A choice of state reloads at once.
    customer.RadioButton2->click();
    EXPECT_EQ(rows(customer, "CUSNAME"), (QStringList{u("K1 东方商行 50 1 0 0 0")}));
    customer.RadioButton3->click();
    // The third state adds the unapproved XS2 to the approved ones: 300 + 50 = 350 and 7 + 1 = 8,
    // with no discount or receivable from XS2.
    EXPECT_EQ(rows(customer, "CUSNAME"), (QStringList{u("K2 O'Neil 0 0 0 0 0"), u("K1 东方商行 350 8 20 280 10")}));
    tick(customer, "btnUnit", QStringLiteral("O'Neil"));
    generate(customer);
    EXPECT_EQ(rows(customer, "CUSNAME"), (QStringList{u("K2 O'Neil 0 0 0 0 0")}));
    // A customer renamed between two deliveries shows under each name.
    customer.pair(QStringLiteral("btnUnit"))->check()->setChecked(false);
    // The rename touches only XS8's header, so K1 splits into one row per name with each
    // delivery's sums.
    execSql(QStringLiteral("UPDATE BUSBILL SET CUSNAME = ? WHERE BILLCODE = 'XS8'"), {u("东方商店")});
    customer.RadioButton1->click();
    EXPECT_EQ(rows(customer, "CUSNAME"),
              (QStringList{u("K2 O'Neil 0 0 0 0 0"), u("K1 东方商店 100 3 10 90 5"), u("K1 东方商行 200 4 10 190 5")}));

    TfrmEmpSum handler;
    handler.show();
    EXPECT_EQ(handler.windowTitle(), u("按经手人统计报表"));
    // 张三 is listed with zeros, and 李四 carries both approved deliveries.
    EXPECT_EQ(rows(handler, "BILLMAN"), (QStringList{u("张三 0 0 0 0 0"), u("李四 300 7 20 280 10")}));
    // A handler typed with a trailing blank is another handler.
    tick(handler, "btnMan", u("李四 "));
    generate(handler);
    EXPECT_TRUE(rows(handler, "BILLMAN").isEmpty());
    tick(handler, "btnMan", u("李四"));
    // With the handler filter set, clicking the third state reloads and gives 李四's 350 and 8.
    handler.RadioButton3->click();
    EXPECT_EQ(rows(handler, "BILLMAN"), (QStringList{u("李四 350 8 20 280 10")}));
    EXPECT_TRUE(responder.shown().empty());
}

// Every window opens on the fixture and generates with every pair ticked, in every period choice.
TEST_F(SaleReportsTest, EveryWindowGeneratesWithEveryPairTicked)
{
    ScriptedResponder responder;
    const std::function<TfrmSaleReport *()> makers[] = {
        [] { return new TfrmDaySale; },     [] { return new TfrmMonthSale; },     [] { return new TfrmYearSale; },
        [] { return new TfrmDaySaleBill; }, [] { return new TfrmMonthSaleBill; }, [] { return new TfrmYearSaleBill; },
        [] { return new TfrmKhSum; },       [] { return new TfrmEmpSum; },
    };
    // Each value matches nothing, so every report must generate with all pairs applied, show no
    // rows and raise no message; the class value pairs kFood's code with a made-up name.
    for (const auto &make : makers) {
        // unique_ptr deletes each window before the next one is made.
        std::unique_ptr<TfrmSaleReport> window(make());
        window->show();
        for (const auto &pair : window->filterPairs()) {
            const bool isClass = pair->spec().value == FilterPairSpec::Value::GoodsClass;
            const bool isApproval = pair->spec().value == FilterPairSpec::Value::Approval;
            tick(*window, pair->spec().checkName,
                 isClass      ? QStringLiteral("%1)x").arg(kFood)
                 : isApproval ? u("已审核")
                              : QStringLiteral("x'y"));
        }
        // Uses cbbMonth, else cbbYear; windows with neither skip straight to the single generate
        // below.
        if (QComboBox *choice = window->cbbMonth ? window->cbbMonth : window->cbbYear)
            for (int i = 0; i < choice->count(); ++i) {
                choice->setCurrentIndex(i);
                generate(*window);
            }
        generate(*window);
        EXPECT_EQ(window->DBGrid->model()->rowCount(), 0) << window->objectName().toStdString();
    }
    EXPECT_TRUE(responder.shown().empty());
}

} // namespace
