/*
 * Checks the stock window against five known stock rows: which rows show for each setting, class,
 * warehouse and search, and how the window colours, counts and corrects them. The fixture's SetUp
 * replaces the stock with those rows, and every test reads them back through rowsOf as "code
 * warehouse" strings. Most tests drive the window through its widgets and menu actions, and a
 * ScriptedResponder answers and records each message box or dialog it opens. Tests can check the
 * database afterwards with scalar.
 */
#include "engine/core/ClassTableStore.h"
#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/reports/StockView.h"
#include "support/FormTesting.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/reports/Unit_ViewStock.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/SearchFieldBox.h"
#include "windows/widgets/Unit_Process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The stock view and its corrections on a stock of known rows, driven as a user does.

namespace {

// The rows are G1 at 5 in 总仓 with a floor of 10, G1 at 0 in 分仓, G2 at -2, G3 at 30 with a ceiling
// of 20, and the stopped G4 at 3.
class ViewStockTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // G4 is stopped; its name holds a quote.
        addGoods(QStringLiteral("G4"), QStringLiteral("Bob's cup"), kGoods, QString(), QString(), QString(), QString());
        execSql(QStringLiteral("UPDATE ZLSPINFO SET SPSTATE = FALSE WHERE SPCODE = 'G4'"));
        execSql(QStringLiteral("UPDATE ZLSPINFO SET SPLOW = 10 WHERE SPCODE = 'G1'"));
        execSql(QStringLiteral("UPDATE ZLSPINFO SET SPHI = 20 WHERE SPCODE = 'G3'"));
        // Clears the fixture's own stock first, so that exactly these five rows exist and every
        // count below is known.
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        // Each row copies its code and name from ZLSPINFO, so a code missing there would insert
        // nothing.
        for (const auto &[code, warehouse, quantity] :
             {std::tuple{"G1", "总仓", 5}, std::tuple{"G1", "分仓", 0}, std::tuple{"G2", "总仓", -2},
              std::tuple{"G3", "分仓", 30}, std::tuple{"G4", "总仓", 3}})
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY, SPPRICE) "
                                   "SELECT ?, SPCODE, SPNAME, ?, 2 FROM ZLSPINFO WHERE SPCODE = ?"),
                    {u(warehouse), quantity, QLatin1String(code)});
    }

    // Runs StockView's select with the where clause built from the filter and the two settings, in
    // StockView's order, so the rows can be checked without a window.
    QStringList listed(const StockView::Filter &filter, int showZero, int spState)
    {
        const SqlWhere where = StockView::where(filter, showZero, spState);
        const DataSet rows =
            dm().query(StockView::selectFrom() + where.clause() + QStringLiteral(" ORDER BY ") + StockView::orderBy(),
                       where.params());
        return rowsOf(rows);
    }
    static QStringList rowsOf(const DataSet &rows)
    {
        QStringList list;
        for (int i = 0; i < rows.rowCount(); ++i)
            list << rows.value(i, QStringLiteral("SPCODE")).toString() + QLatin1Char(' ') +
                        rows.value(i, QStringLiteral("CKNAME")).toString();
        return list;
    }
    static QStringList shown(const TfrmViewStock &window) { return rowsOf(window.DBGrid->model()->dataSet()); }
    // Finds a class by its exact text at any depth of the tree. It returns the first match, or
    // nullptr when none matches.
    static QTreeWidgetItem *node(QTreeWidget &tree, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(ViewStockTest, SettingsClassWarehouseAndSearchChooseTheRows)
{
    struct Case {
        const char *name;
        int showZero;
        int spState;
        StockView::Filter filter;
        QStringList rows;
    };
    // The full list in the order the query returns. Both the "everything" case and the empty
    // search key expect exactly this list.
    const QStringList all{u("G1 分仓"), u("G1 总仓"), u("G2 总仓"), u("G3 分仓"), u("G4 总仓")};
    auto search = [](const char *column, const QString &key, bool exact) {
        StockView::Filter f;
        f.column = QLatin1String(column);
        f.keyword = key;
        f.exact = exact;
        return f;
    };
    StockView::Filter food;
    food.classIds = QList<int>{kFood, kDrinks, kJuice};
    StockView::Filter foodInMain = food;
    foodInMain.warehouse = u("总仓");
    // showZero 1 drops G1 分仓 at quantity 0, and spState 1 drops the stopped G4. A class filter
    // also takes the classes below it, which is why food lists kDrinks and kJuice and matches G3
    // as well as G1.
    const QList<Case> cases = {
        {"everything", 0, 0, {}, all},
        {"no zero quantities", 1, 0, {}, {u("G1 总仓"), u("G2 总仓"), u("G3 分仓"), u("G4 总仓")}},
        {"no stopped goods", 0, 1, {}, {u("G1 分仓"), u("G1 总仓"), u("G2 总仓"), u("G3 分仓")}},
        {"both", 1, 1, {}, {u("G1 总仓"), u("G2 总仓"), u("G3 分仓")}},
        {"a class and those below", 0, 0, food, {u("G1 分仓"), u("G1 总仓"), u("G3 分仓")}},
        {"a class in a warehouse", 0, 0, foodInMain, {u("G1 总仓")}},
        {"a name containing", 0, 0, search("b.SPNAME", QStringLiteral("cup"), false), {u("G4 总仓")}},
        {"a quote in the key", 0, 0, search("b.SPNAME", QStringLiteral("Bob's"), false), {u("G4 总仓")}},
        {"exact needs the whole name", 0, 0, search("b.SPNAME", QStringLiteral("Bob's"), true), {}},
        {"exact whole name", 0, 0, search("b.SPNAME", QStringLiteral("Bob's cup"), true), {u("G4 总仓")}},
        {"an empty key finds all", 0, 0, search("b.SPNAME", QString(), false), all},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listed(c.filter, c.showZero, c.spState), c.rows) << c.name;
    // A column text that is not a plain column name must throw std::invalid_argument rather than
    // reach the SQL.
    EXPECT_THROW(listed(search("b.SPCODE) OR (1=1", QStringLiteral("x"), false), 0, 0), std::invalid_argument);
}

TEST_F(ViewStockTest, TreeWarehouseSearchAndRefreshCombineAsTheyShould)
{
    TfrmViewStock window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("库存查看"));
    EXPECT_EQ(shown(window).size(), 5);
    EXPECT_EQ(window.cbbField->currentIndex(), 0);

    // A class keeps the warehouse chosen; a warehouse chosen drops the class.
    window.cbbStock->addItems({u("总仓"), u("分仓")});
    window.cbbStock->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    emit window.cbbStock->activated(0);
    EXPECT_EQ(shown(window), (QStringList{u("G1 总仓"), u("G2 总仓"), u("G4 总仓")}));
    // With 总仓 still chosen, the food class narrows the rows to G1 in 总仓 alone.
    window.tvSpClass->setCurrentItem(node(*window.tvSpClass, u("食品")));
    EXPECT_EQ(shown(window), (QStringList{u("G1 总仓")}));
    // Choosing 分仓 drops the class, so both G1 and G3 in 分仓 show again.
    window.cbbStock->setCurrentIndex(1);
    emit window.cbbStock->activated(1);
    EXPECT_EQ(shown(window), (QStringList{u("G1 分仓"), u("G3 分仓")}));

    // The search in the warehouse, on the first field (the code) unless another is chosen.
    window.edtKey->setText(QStringLiteral("G3"));
    QTest::mouseClick(window.btnSearch, Qt::LeftButton);
    EXPECT_EQ(shown(window), (QStringList{u("G3 分仓")}));
    // Refresh clears the class, warehouse and key, and all five rows are back.
    QTest::mouseClick(window.btnRefresh, Qt::LeftButton);
    EXPECT_EQ(shown(window).size(), 5);
}

TEST_F(ViewStockTest, EveryLoadWaitsUnderTheStockTextAndTheTreeShowsClassesAddedElsewhere)
{
    QStringList waits;
    // Records the text of every wait window. The observer is reset before the check so that later
    // windows are not recorded.
    TfrmProcess::setObserver([&](const QString &text) { waits << text; });
    TfrmViewStock window;
    window.show();
    window.tvSpClass->setCurrentItem(node(*window.tvSpClass, u("食品")));
    window.cbbStock->addItems({u("总仓")});
    emit window.cbbStock->activated(0);
    QTest::mouseClick(window.btnSearch, Qt::LeftButton);
    QTest::mouseClick(window.btnRefresh, Qt::LeftButton);
    TfrmProcess::setObserver(nullptr);
    // The five loads are the first show, the class, the warehouse, the search and the refresh.
    EXPECT_EQ(waits, QStringList(5, u("正在载入库存数据...")));

    // A class added through a class picker elsewhere joins the tree; the class chosen stays.
    window.tvSpClass->setCurrentItem(node(*window.tvSpClass, u("食品")));
    const QStringList before = shown(window);
    // The class is added through the store, not through the window. The tree still takes it up,
    // while the current class and the rows stay as they were.
    ClassTableStore(dm(), QStringLiteral("ZlSpClass")).add(0, u("新类别"));
    EXPECT_NE(node(*window.tvSpClass, u("新类别")), nullptr);
    EXPECT_EQ(window.tvSpClass->currentItem(), node(*window.tvSpClass, u("食品")));
    EXPECT_EQ(shown(window), before);
}

TEST_F(ViewStockTest, ColoursFollowTheStateAndTheTypedQuantityAndThePanelCountsThePage)
{
    TfrmViewStock window;
    window.show();
    DataSetModel *model = window.DBGrid->model();
    // Finds the row's place in the shown list and reads the colour of its first cell. An invalid
    // QColor means the row has no colour of its own.
    auto colourOf = [&](const QString &row) {
        const int r = int(shown(window).indexOf(row));
        return model->index(r, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colourOf(u("G4 总仓")), QColor(128, 128, 128));
    EXPECT_FALSE(colourOf(u("G1 总仓")).isValid());
    // The quantity field refuses the x, so the warning threshold becomes 5.
    QTest::keyClicks(window.edtQty, QStringLiteral("5x"));
    EXPECT_EQ(window.edtQty->text(), QStringLiteral("5"));
    EXPECT_FALSE(colourOf(u("G1 总仓")).isValid());           // 5 is not below 5
    EXPECT_EQ(colourOf(u("G1 分仓")), QColor(Qt::red));       // 0
    EXPECT_EQ(colourOf(u("G4 总仓")), QColor(128, 128, 128)); // stopped stays grey

    window.N12->trigger();
    EXPECT_TRUE(window.pnlTip->isVisible());
    EXPECT_EQ(window.Label9->text(), u("1 条"));  // -2
    EXPECT_EQ(window.Label10->text(), u("1 条")); // 30 above 20
    EXPECT_EQ(window.Label11->text(), u("2 条")); // 5 and 0 below 10
    QTest::mouseClick(window.btnTipClose, Qt::LeftButton);
    EXPECT_FALSE(window.pnlTip->isVisible());

    // "库存明细提醒" opens the warning list, read afresh.
    ScriptedResponder responder;
    // The No answer closes the warning list as soon as it opens. The test only checks which window
    // was opened.
    responder.answerNo();
    window.N13->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmShowStockWarning"));
}

TEST_F(ViewStockTest, TypedCostIsAskedCheckedAndWritten)
{
    // Two decimals for prices, so the typed 12.346 is stored as 12.35.
    globals().PriceSet = QStringLiteral("0.00");
    TfrmViewStock window;
    window.show();
    // Selects G1 in 总仓 so that the cost is written to that row alone.
    window.DBGrid->view()->setCurrentIndex(window.DBGrid->model()->index(int(shown(window).indexOf(u("G1 总仓"))), 0));
    auto typeCost = [](const QString &text) {
        return [text](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(text);
            d.accept();
        };
    };
    {
        ScriptedResponder responder;
        // The first dialog takes the text, and the second is the message refusing it as a number.
        // Nothing is written.
        responder.answerBy(typeCost(QStringLiteral("abc"))).answerYes();
        window.N3->trigger();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, u("请输入合法数字。"));
    }
    {
        ScriptedResponder responder;
        // The dialogs come in this order: input, confirmation, then the success message naming G1.
        responder.answerBy(typeCost(QStringLiteral("12.346"))).answerYes().answerYes();
        window.N3->trigger();
        ASSERT_EQ(responder.shown().size(), 3u);
        EXPECT_EQ(responder.shown()[1].text, u("确定要设置当前的库存成本吗？"));
        EXPECT_EQ(responder.shown()[2].text, u("商品编码： G1 的平均成本价修改成功，点刷新按钮获取最新数据。"));
    }
    EXPECT_EQ(DbDecimal::fromDb(scalar(
                  QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = 'G1'"), {u("总仓")})),
              *Decimal::parse(u"12.35"));
}

// 496 extra rows and the five fixture rows give 501, one above the limit. The page size of 1000
// keeps them all on one page.
TEST_F(ViewStockTest, RecountAsksFirstAboveFiveHundredRows)
{
    execSql(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 496) DO BEGIN "
                       "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES ('Z' || :i, 'z', TRUE); "
                       "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('X', 'Z' || :i, 1); i = i + 1; END END"));
    globals().iPageSize = 1000;
    TfrmViewStock window;
    window.show();
    // Exactly 501 rows means the whole page was loaded, so the recount sees all of them.
    ASSERT_EQ(shown(window).size(), 501);
    {
        ScriptedResponder responder;
        responder.answerNo();
        window.N10->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_TRUE(responder.shown()[0].text.startsWith(u("当前计算记录大于500条")));
    }
    // Dropping one row leaves exactly 500, which is not above the limit. The recount then runs
    // without asking, and the single message is its result.
    execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'Z0'"));
    QTest::mouseClick(window.btnRefresh, Qt::LeftButton);
    ASSERT_EQ(shown(window).size(), 500);
    {
        ScriptedResponder responder;
        responder.answerYes();
        window.N10->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        // G1 to G3 were moved by approved documents; G4 and the Z rows never were.
        EXPECT_EQ(responder.shown()[0].text, u("已完成4条库存记录的计算，请点击刷新按钮查看数据"));
    }
}

// A row named by a document is refused before the confirmation question, so the queued Yes is
// never used.
TEST_F(ViewStockTest, RemovalIsRefusedBeforeTheQuestionWhenADocumentNamesTheRow)
{
    TfrmViewStock window;
    window.show();
    auto select = [&](const QString &row) {
        window.DBGrid->view()->setCurrentIndex(window.DBGrid->model()->index(int(shown(window).indexOf(row)), 0));
    };
    select(u("G1 总仓"));
    {
        ScriptedResponder responder;
        responder.answerYes();
        window.N11->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, u("已有单据在引用了此件商品，不能删除。"));
    }
    select(u("G4 总仓"));
    {
        ScriptedResponder responder;
        // The first Yes answers the confirmation, and the second closes the message saying the row
        // is removed.
        responder.answerYes().answerYes();
        window.N11->trigger();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, u("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
    }
    // The row was really deleted from STOCKINFO, not only hidden in the grid.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO WHERE SPCODE = 'G4'")).toInt(), 0);
}

} // namespace
