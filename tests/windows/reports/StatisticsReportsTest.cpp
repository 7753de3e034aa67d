#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/documents/MovementTotals.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/reports/StatisticsReportForms.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

// The statistics of the document families and of the orders, on the report fixture.

namespace {

class StatisticsReportsTest : public ReportWindowFixture {
protected:
    // Every row shown: its group and goods code, then its sums; the goods texts are left out.
    static QStringList shown(const TfrmStatisticsReport &window)
    {
        static const QStringList goodsTexts{QStringLiteral("SPNAME"),   QStringLiteral("SPKG"),
                                            QStringLiteral("SPDW"),     QStringLiteral("SPCOLOR"),
                                            QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};
        QStringList rows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < data.columnCount(); ++c) {
                const QString name = data.columns().at(c);
                if (goodsTexts.contains(name))
                    continue;
                const bool sum = name.endsWith(QLatin1String("QTY")) || name.endsWith(QLatin1String("MONEY"));
                row << (sum ? DbDecimal::fromDb(data.value(i, c)).toString() : data.value(i, c).toString().trimmed());
            }
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }
    static void generate(TfrmStatisticsReport &window) { QTest::mouseClick(window.btnCount, Qt::LeftButton); }
    static void group(TfrmStatisticsReport &window, int item)
    {
        window.cbbType->setCurrentIndex(item);
        generate(window);
    }
};

TEST_F(StatisticsReportsTest, EachKindIsSummedInItsOwnColumnsPerGrouping)
{
    // May's approved sales documents: XS1 (O'Neil, 张三: G1 1, G2 2, G3 3) and the return XT1
    // (东方商行, 张三: G1 1). Amounts are 0 but for XS1's G1.
    execSql(QStringLiteral("UPDATE BUSBILL_2 SET SPMONEY = 10 WHERE BILLCODE = 'XS1' AND SPCODE = 'G1'"));
    // An approved line changed behind the approval's back: its movement totals are built again.
    MovementTotals(dm().database()).rebuild();
    ScriptedResponder responder;
    TfrmXSCount window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("销售送货退货统计表"));
    EXPECT_FALSE(window.btnPrint->isVisibleTo(&window));
    EXPECT_EQ(window.cbbType->currentText(), u("按客户统计"));
    EXPECT_FALSE(window.cbbType->isEditable());
    // The return's goods show 0 in the delivery columns; nothing is netted.
    EXPECT_EQ(shown(window), (QStringList{u("K2 O'Neil G1 1 10 0 0"), u("K2 O'Neil G2 2 0 0 0"),
                                          u("K2 O'Neil G3 3 0 0 0"), u("K1 东方商行 G1 0 0 1 0")}));
    const DataSetModel *model = window.DBGrid->model();
    const int returned = model->dataSet().columnIndex(QStringLiteral("TSPQTY"));
    EXPECT_EQ(model->headerData(returned, Qt::Horizontal).toString(), u("销售退货数量"));
    EXPECT_EQ(window.DBGrid->footerText(returned), QStringLiteral("1"));

    group(window, 1);
    EXPECT_EQ(shown(window), (QStringList{u("张三 G1 1 10 1 0"), u("张三 G2 2 0 0 0"), u("张三 G3 3 0 0 0")}));
    group(window, 2);
    EXPECT_EQ(shown(window), (QStringList{u("G1 1 10 1 0"), u("G2 2 0 0 0"), u("G3 3 0 0 0")}));

    // A choice of state reloads at once: every document adds XS2 (李四, G2 1) and XT2.
    window.RadioButton3->click();
    EXPECT_EQ(shown(window), (QStringList{u("G1 1 10 2 0"), u("G2 3 0 0 0"), u("G3 3 0 0 0")}));
    window.RadioButton2->click();
    EXPECT_EQ(shown(window), (QStringList{u("G1 0 0 1 0"), u("G2 1 0 0 0")}));

    // A partner renamed between two documents shows under each name; the filter takes the name
    // as typed.
    execSql(QStringLiteral("UPDATE BUSBILL SET CUSNAME = ? WHERE BILLCODE = 'XT2'"), {u("东方商店")});
    window.cbbType->setCurrentIndex(0);
    window.RadioButton3->click();
    EXPECT_EQ(shown(window),
              (QStringList{u("K2 O'Neil G1 1 10 0 0"), u("K2 O'Neil G2 2 0 0 0"), u("K2 O'Neil G3 3 0 0 0"),
                           u("K1 东方商店 G1 0 0 1 0"), u("K1 东方商行 G1 0 0 1 0"), u("K1 东方商行 G2 1 0 0 0")}));
    tick(window, "btnUnit", u("东方商店"));
    generate(window);
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商店 G1 0 0 1 0")}));
    tick(window, "btnUnit", u("东方商店 "));
    generate(window);
    EXPECT_TRUE(shown(window).isEmpty());
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(StatisticsReportsTest, TheIssueTypeNarrowsTheIssuesAlone)
{
    ScriptedResponder responder;
    TfrmOtherCount window;
    window.show();
    EXPECT_EQ(window.cbbType->currentText(), u("按往来单位统计"));
    // CK1 (报损出库: G1 1) in the issue columns, RK1 (G1 1, G2 2) in the receipt columns.
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商行 G1 1 0 1 0"), u("K1 东方商行 G2 0 0 2 0")}));
    tick(window, "btnOutType", u("盘亏出库"));
    generate(window);
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商行 G1 0 0 1 0"), u("K1 东方商行 G2 0 0 2 0")}));
    tick(window, "btnInType", u("赠品入库"));
    tick(window, "btnOutType", u("报损出库"));
    generate(window);
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商行 G1 1 0 1 0"), u("K1 东方商行 G2 0 0 2 0")}));
    tick(window, "btnInType", u("采购入库"));
    generate(window);
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商行 G1 1 0 0 0")}));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(StatisticsReportsTest, ADocumentWithoutItsDepartmentCountsByHandlerOnly)
{
    // LR9 names a department that is gone.
    addDocument(BillKind::materialIssue(), QStringLiteral("LR9"), QDate(2024, 5, 20), false,
                {{QStringLiteral("BILLMAN"), u("李四")},
                 {QStringLiteral("DEPTID"), 9999},
                 {QStringLiteral("CKNAME"), u("总仓")}},
                {line("G2")});
    execSql(QStringLiteral("UPDATE LRBILL SET ISSH = TRUE WHERE BILLCODE = 'LR9'"));
    ScriptedResponder responder;
    TfrmLRCount window;
    window.show();
    EXPECT_EQ(window.cbbType->currentText(), u("按部门统计"));
    // LR1 (销售部: G1 1, G2 2) issued, LT1 (仓储部: G1 1) returned.
    EXPECT_EQ(shown(window), (QStringList{u("仓储部 G1 0 0 1 0"), u("销售部 G1 1 0 0 0"), u("销售部 G2 2 0 0 0")}));
    group(window, 1);
    EXPECT_EQ(shown(window), (QStringList{u("张三 G1 1 0 1 0"), u("张三 G2 2 0 0 0"), u("李四 G2 1 0 0 0")}));
    // The department filter takes that department alone, under any grouping.
    tick(window, "btnUnit", QStringLiteral("%1)%2").arg(kDeptStore).arg(u("仓储部")));
    group(window, 0);
    EXPECT_EQ(shown(window), (QStringList{u("仓储部 G1 0 0 1 0")}));

    TfrmSCCount production;
    production.show();
    EXPECT_EQ(shown(production), (QStringList{u("销售部 G3 1 0")}));
    const int name = production.DBGrid->model()->dataSet().columnIndex(QStringLiteral("SPNAME"));
    EXPECT_EQ(production.DBGrid->model()->headerData(name, Qt::Horizontal).toString(), u("商品名称"));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(StatisticsReportsTest, OrdersOfOnePartnerAndGoodsSumIntoOneRow)
{
    // XSD1 (东方商行: G1 5 with 2 delivered, G2 3 with none) and XSD9 of the same partner.
    addDocument(
        BillKind::customerOrder(), QStringLiteral("XSD9"), QDate(2024, 5, 20), false, tradeHeader("K1", "李四", "总仓"),
        {line("G1", {{QStringLiteral("SPQTY"), 4}, {QStringLiteral("SPMONEY"), 40}, {QStringLiteral("SPDHQTY"), 1}})});
    execSql(QStringLiteral("UPDATE DBILL SET ISSH = TRUE WHERE BILLCODE = 'XSD9'"));
    ScriptedResponder responder;
    TfrmSXCHDCount window;
    window.show();
    EXPECT_EQ(window.cbbType, nullptr);
    EXPECT_EQ(shown(window), (QStringList{u("K1 东方商行 G1 9 40 3"), u("K1 东方商行 G2 3 0 0")}));
    EXPECT_TRUE(window.pair(QStringLiteral("btnUnit"))->spec().pickOnly);

    TfrmCKJHDCount purchases;
    purchases.show();
    EXPECT_EQ(shown(purchases), (QStringList{u("K2 O'Neil G1 1 0 0")}));
    const int received = purchases.DBGrid->model()->dataSet().columnIndex(QStringLiteral("SPDHQTY"));
    EXPECT_EQ(purchases.DBGrid->model()->headerData(received, Qt::Horizontal).toString(), u("已发货数量"));
    EXPECT_TRUE(responder.shown().empty());
}

// Every window opens on the fixture and generates under every grouping and state with every pair
// ticked.
TEST_F(StatisticsReportsTest, EveryWindowGeneratesWithEveryPairTicked)
{
    ScriptedResponder responder;
    const std::function<TfrmStatisticsReport *()> makers[] = {
        [] { return new TfrmCKCount; },    [] { return new TfrmXSCount; }, [] { return new TfrmLRCount; },
        [] { return new TfrmOtherCount; }, [] { return new TfrmSCCount; }, [] { return new TfrmCKJHDCount; },
        [] { return new TfrmSXCHDCount; },
    };
    for (const auto &make : makers) {
        std::unique_ptr<TfrmStatisticsReport> window(make());
        window->show();
        EXPECT_GT(window->DBGrid->model()->rowCount(), 0) << window->objectName().toStdString();
        for (const auto &pair : window->filterPairs()) {
            const FilterPairSpec::Value value = pair->spec().value;
            const QString text = value == FilterPairSpec::Value::GoodsClass ? QStringLiteral("%1)x").arg(kFood)
                                 : value == FilterPairSpec::Value::ClassId  ? QStringLiteral("%1)x").arg(kDeptSales)
                                                                            : QStringLiteral("x'y");
            tick(*window, pair->spec().checkName, text);
        }
        for (int item = 0; item < (window->cbbType ? window->cbbType->count() : 1); ++item) {
            if (window->cbbType)
                window->cbbType->setCurrentIndex(item);
            for (QRadioButton *state : {window->RadioButton1, window->RadioButton2, window->RadioButton3}) {
                state->click();
                EXPECT_EQ(window->DBGrid->model()->rowCount(), 0) << window->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(responder.shown().empty());
}

} // namespace
