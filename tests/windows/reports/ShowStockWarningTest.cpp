/*
 * Tests the stock warning query and the window that lists its rows. addGoods and addStock insert
 * goods with limits and stock rows, each quantity parsed as a Decimal and stored through
 * DbDecimal::toDb. A limit of 0 counts as no limit, and only active goods are listed. The window
 * test also saves a column width when the window is rejected and restores it in a new window.
 */
#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/reports/StockWarning.h"
#include "support/DmTest.h"
#include "windows/reports/Unit_ShowStockWarning.h"
#include "windows/widgets/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

class ShowStockWarning : public DmTest {
protected:
    void addGoods(const QString &code, const char *low, const char *high)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES (?, ?, TRUE, ?, ?)"),
                {code, code, DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(low))),
                 DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(high)))});
    }
    void addStock(const QString &warehouse, const QString &code, const char *qty)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, ?, ?)"),
                {warehouse, code, DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(qty)))});
    }
};

TEST_F(ShowStockWarning, TheQueryListsActiveGoodsOutsideTheirLimits)
{
    struct Goods {
        const char *code;
        bool active;
        const char *low;
        const char *high;
        const char *qty;
    } goods[] = {
        {"S1", true, "10", "0", "3"},  // below its lower limit
        {"S2", true, "0", "20", "25"}, // above its upper limit
        {"S3", false, "10", "0", "3"}, // stopped
        {"S4", true, "0", "0", "-50"}, // no limits
        {"S5", true, "2", "8", "5"},   // inside
    };
    // S1 (3 below 10) and S2 (25 above 20) are listed. S3 is inactive, S4's zero limits leave even
    // -50 unlisted, and S5 lies inside 2 to 8.
    for (const Goods &g : goods) {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPLOW, SPHI) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(g.code), QString::fromLatin1(g.code), g.active,
                 DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(g.low))),
                 DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(g.high)))});
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', ?, ?)"),
                {QString::fromLatin1(g.code), DbDecimal::toDb(*Decimal::parse(QString::fromLatin1(g.qty)))});
    }
    ASSERT_TRUE(StockWarning::IfShowStockWarning(dm()));
    QStringList codes;
    for (int i = 0; i < StockWarning::fdShowWarning().rowCount(); ++i)
        codes << StockWarning::fdShowWarning().value(i, QStringLiteral("SPCODE")).toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    // With the two stock rows outside their limits gone, nothing remains and the check returns
    // false.
    execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE IN ('S1', 'S2')"));
    EXPECT_FALSE(StockWarning::IfShowStockWarning(dm()));
}

TEST_F(ShowStockWarning, ListsTheRowsOutsideTheLimitsInItsColumnsAndKeepsItsLayout)
{
    // Set before the window is built; the expected texts "9" and "101" depend on it.
    globals().CountSet = QStringLiteral("0.");
    addGoods(QStringLiteral("S1"), "10", "0");
    addGoods(QStringLiteral("S2"), "0", "100");
    addStock(QStringLiteral("A仓"), QStringLiteral("S1"), "9");
    // Stock is compared per warehouse row: S1 is listed at A仓 with 9 below 10, but not at B仓 with
    // 12.
    addStock(QStringLiteral("B仓"), QStringLiteral("S1"), "12");
    addStock(QStringLiteral("A仓"), QStringLiteral("S2"), "101");
    ASSERT_TRUE(StockWarning::IfShowStockWarning(dm()));

    TfrmShowStockWarning window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("库存警报簿"));
    QStringList titles;
    for (int c = 0; c < window.DBGrid->columnCount(); ++c)
        titles << window.DBGrid->columnTitle(c);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("仓库名称"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                   QStringLiteral("规格型号"), QStringLiteral("计量单位"), QStringLiteral("颜色"),
                                   QStringLiteral("品牌"), QStringLiteral("条形码"), QStringLiteral("库存下限"),
                                   QStringLiteral("库存上限"), QStringLiteral("库存数量")}));
    ASSERT_EQ(window.DBGrid->model()->rowCount(), 2);
    EXPECT_EQ(window.DBGrid->model()->displayText(0, QStringLiteral("CKNAME")), QStringLiteral("A仓"));
    EXPECT_EQ(window.DBGrid->model()->displayText(0, QStringLiteral("SPQTY")), QStringLiteral("9"));
    EXPECT_EQ(window.DBGrid->model()->displayText(1, QStringLiteral("SPQTY")), QStringLiteral("101"));

    window.show();
    window.DBGrid->setColumnWidth(2, 333);
    // Rejecting the dialog saves its grid layout to GridDB/frmShowStockWarning.db under folder(),
    // which the second window reads back to restore the width of 333.
    window.reject();
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/GridDB/frmShowStockWarning.db")));
    TfrmShowStockWarning again;
    again.show();
    EXPECT_EQ(again.DBGrid->columnWidth(2), 333);
}

} // namespace
