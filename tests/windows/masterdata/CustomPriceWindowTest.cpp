/*
 * Tests the customer sales-price window by driving its two grids and its buttons against a seeded
 * database of three goods items, three customers and four stored price rows. The fixture inserts
 * the rows by SQL. One helper reads back a customer's stored CUSTOMPRICE rows, and another reads
 * the goods grid as "SpCode=CusPrice" pairs. Two more click a customer row or type into the one
 * editable price cell. Each ScriptedResponder answers the message boxes in the order they appear
 * and records what was shown, so its answers must be queued before the button click that raises
 * them.
 */
#include "engine/core/DbDecimal.h"
#include "engine/core/FieldCaptionStore.h"
#include "engine/masterdata/CustomPriceStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_CustomPrice.h"
#include "windows/widgets/DataGrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

class CustomPriceWindowTest : public DmTest {
protected:
    // Goods are inserted out of code order (G003 first), so the grid's G001, G002, G003 order
    // shows it sorts by code. The default price 12.3456 has four decimals, which lets the tests
    // compare the stored value with the two-decimal display. K003 gets no prices at all.
    void SetUp() override
    {
        DmTest::SetUp();
        addGoods("G003", "3.5");
        addGoods("G001", "12.3456");
        addGoods("G002", "4");
        addCustomer("K001", "甲");
        addCustomer("K002", "乙");
        addCustomer("K003", "丙");
        addPrice("K001", "G001", "5");
        addPrice("K001", "g003", "2.75"); // matched without regard to case
        addPrice("K001", "GONE", "99");   // goods deleted since
        addPrice("K002", "G002", "6");
    }

    void addGoods(const char *code, const char *price)
    {
        // Each goods name is the fixed prefix plus its code, so every item has a distinct,
        // non-empty name.
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPOUTPRICE) VALUES (?, ?, ?)"),
                {QLatin1String(code), q("商品") + QLatin1String(code), QLatin1String(price)});
    }
    void addCustomer(const char *code, const char *name)
    {
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME) VALUES (?, ?)"),
                {QLatin1String(code), q(name)});
    }
    void addPrice(const char *customer, const char *goods, const char *price)
    {
        execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES (?, ?, ?)"),
                {QLatin1String(customer), QLatin1String(goods), QLatin1String(price)});
    }

    // "SPCODE=price" of the customer's stored rows, by goods code.
    QStringList stored(const char *customer)
    {
        // The ORDER BY sorts case-sensitively in the test database, so for K001 the expected order
        // is "G001", "GONE", "g003".
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPCODE, SALEPRICE FROM CUSTOMPRICE WHERE CUSCODE = ? ORDER BY SPCODE"),
                       {QLatin1String(customer)});
        QStringList list;
        for (int i = 0; i < rows.rowCount(); ++i)
            list << rows.value(i, 0).toString() + QLatin1Char('=') + DbDecimal::fromDb(rows.value(i, 1)).toString();
        return list;
    }

    // "SpCode=CusPrice" of the goods grid, in its order.
    static QStringList shown(const TfrmCustomPrice &w)
    {
        // Each visual row goes through dataRow before its fields are read, so the list follows the
        // grid's display order rather than the data set's order.
        const DataSetModel *model = w.DBGrid2->model();
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row) {
            const int r = model->dataRow(row);
            list << model->fieldValue(r, QStringLiteral("SpCode")).toString() + QLatin1Char('=') +
                        model->decimalValue(r, QStringLiteral("CusPrice"))->toString();
        }
        return list;
    }

    static void clickCustomer(TfrmCustomPrice &w, int row)
    {
        QTableView *view = w.DBGrid1->view();
        // Column 1 is the customer-name cell. A real mouse click at its centre runs the window's
        // own selection handling, and that needs the window shown so visualRect is valid.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }

    // Opens the editor of the customer's price of a goods row and types the text, leaving the
    // editor open (the save must take the typed value).
    static void typePrice(TfrmCustomPrice &w, int row, const QString &text)
    {
        QTableView *view = w.DBGrid2->view();
        const QModelIndex cell =
            view->model()->index(row, w.DBGrid2->model()->columnOfField(QStringLiteral("CusPrice")));
        // Setting the current index before edit() ties the open editor to the cell that the save
        // reads. selectAll makes the typed text replace the shown default instead of being
        // appended to it.
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        // ASSERT_NE returns from this void helper on failure, so no keys are sent to a null
        // editor.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Callers use this only after at least one dialog has been recorded, because back() needs a
    // non-empty list.
    static const ShownDialog &last(const ScriptedResponder &r) { return r.shown().back(); }
};

TEST_F(CustomPriceWindowTest, OpensWithEveryPartnerAndEveryGoodsItemAtItsDefaultPrice)
{
    // Captions are saved before the window is built, and the test expects them as the titles of
    // the name columns in both grids.
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("ZLSPINFO"), QStringLiteral("SPNAME"), QString(), q("品名"));
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("ZLCUSTOM"), QStringLiteral("CUSNAME"), QString(),
                                   q("单位名称"));
    TfrmCustomPrice w;
    w.show();
    EXPECT_EQ(w.windowTitle(), q("销售价格设置"));
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(w.DBGrid1->columnTitle(0), q("客户编码"));
    EXPECT_EQ(w.DBGrid1->columnTitle(1), q("单位名称"));
    const QStringList titles{q("商品编码"), q("品名"), q("规格型号"), q("计量单位"),
                             q("品牌"),     q("颜色"), q("预设售价"), q("该客户销售价")};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(w.DBGrid2->columnTitle(c), titles[c]);

    // With no customer chosen, the customer-price column repeats each item's default price.
    EXPECT_EQ(shown(w), (QStringList{"G001=12.3456", "G002=4", "G003=3.5"}));
    // Prices show in the price format; only the customer's price can be edited.
    const DataSetModel *model = w.DBGrid2->model();
    // Columns 6 and 7 both hold 12.3456 for G001 and display it rounded to two places as "12.35".
    EXPECT_EQ(model->index(0, 6).data().toString(), QStringLiteral("12.35"));
    EXPECT_EQ(model->index(0, 7).data().toString(), QStringLiteral("12.35"));
    // Column 7 is the only editable one. Streaming c labels any failure with its column index.
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), c == 7) << c;
    EXPECT_TRUE(w.priceCustomer().isEmpty());
}

TEST_F(CustomPriceWindowTest, ChoosingACustomerShowsItsOwnPricesAndTheDefaultsForTheRest)
{
    TfrmCustomPrice w;
    w.show();
    const struct {
        int row;
        QStringList prices;
    } cases[] = {
        {0, {"G001=5", "G002=4", "G003=2.75"}},      // K001; the price of a deleted item is not shown
        {1, {"G001=12.3456", "G002=6", "G003=3.5"}}, // K002: none of K001's prices stay
        {2, {"G001=12.3456", "G002=4", "G003=3.5"}}, // K003 has none
    };
    // Rows are clicked in sequence on purpose: each choice has to replace every price from the
    // previous customer rather than merge with them. That is why K002's row expects G003 back at
    // 3.5 after K001's 2.75.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        clickCustomer(w, c.row);
        EXPECT_EQ(shown(w), c.prices);
    }
    // Showing prices leaves the stored rows alone, including the orphan "GONE" row and the
    // lower-case "g003" code.
    EXPECT_EQ(stored("K001"), (QStringList{"G001=5", "GONE=99", "g003=2.75"}));
}

TEST_F(CustomPriceWindowTest, SavingStoresEveryGoodsItemAndSavingAgainUpdatesTheSameRows)
{
    TfrmCustomPrice w;
    w.show();
    clickCustomer(w, 1);
    typePrice(w, 0, QStringLiteral("8.5"));

    ScriptedResponder responder;
    // The first Yes confirms the save and the second dismisses the success message, so exactly two
    // dialogs are expected.
    responder.answerYes().answerYes();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, q("是否要保存客户【乙】的销售价格？"));
    EXPECT_EQ(responder.shown()[0].title, q("系统询问"));
    EXPECT_EQ(last(responder).text, q("客户销售价格设置成功。"));
    // The save writes a row for every goods item, not only the edited one. K002 held only G002,
    // yet afterwards G003 is stored at its default 3.5, and G001 takes the 8.5 typed in the
    // still-open editor.
    EXPECT_EQ(stored("K002"), (QStringList{"G001=8.5", "G002=6", "G003=3.5"}));
    EXPECT_EQ(w.DBGrid2->currentRow(), 0);

    typePrice(w, 2, QStringLiteral("3.1234"));
    ScriptedResponder again;
    again.answerYes().answerYes();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    // The second save updates the three existing rows in place, and K001's rows, including "GONE",
    // stay untouched.
    EXPECT_EQ(stored("K002"), (QStringList{"G001=8.5", "G002=6", "G003=3.1234"}));
    EXPECT_EQ(stored("K001"), (QStringList{"G001=5", "GONE=99", "g003=2.75"}));

    // Choosing the customer again shows what was saved.
    clickCustomer(w, 0);
    // Switching away and back reloads the goods grid from the database, which confirms the saved
    // figures.
    clickCustomer(w, 1);
    EXPECT_EQ(shown(w), (QStringList{"G001=8.5", "G002=6", "G003=3.1234"}));
}

TEST_F(CustomPriceWindowTest, NothingIsSavedWithoutACustomersPricesOrAYes)
{
    TfrmCustomPrice w;
    w.show();
    // Right after opening, and after a refresh, the grid holds only the default prices.
    for (QToolButton *before : {static_cast<QToolButton *>(nullptr), w.btnRefresh}) {
        if (before) {
            clickCustomer(w, 0);
            QTest::mouseClick(before, Qt::LeftButton);
        }
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
        EXPECT_EQ(last(responder).text, q("请选择一个客户再设置销售价格后保存。"));
        EXPECT_EQ(last(responder).title, q("友情提示"));
    }

    clickCustomer(w, 2);
    ScriptedResponder no;
    // Declining the confirmation must leave K003 with no stored rows.
    no.answerNo();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_TRUE(stored("K003").isEmpty());

    // Without partners there is nothing to work on.
    execSql(QStringLiteral("DELETE FROM ZLCUSTOM"));
    QTest::mouseClick(w.btnRefresh, Qt::LeftButton);
    // After all customers are deleted and the window refreshed, save and delete both show the same
    // no-data message.
    for (QToolButton *button : {w.btnSave, w.btnDel}) {
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(last(responder).text, q("当前没有数据可操作。"));
    }
}

TEST_F(CustomPriceWindowTest, AFailedSaveWritesNothingAndKeepsTheEdits)
{
    execSql(QStringLiteral("CREATE EXCEPTION E_NO_PRICE 'no price'"));
    // The trigger rejects any insert or update of G003. The save therefore fails after G001 would
    // already have been written.
    execSql(QStringLiteral("CREATE TRIGGER T_NO_PRICE FOR CUSTOMPRICE BEFORE INSERT OR UPDATE AS BEGIN "
                           "IF (NEW.SPCODE = 'G003') THEN EXCEPTION E_NO_PRICE; END"));
    TfrmCustomPrice w;
    w.show();
    clickCustomer(w, 1);
    typePrice(w, 0, QStringLiteral("8.5"));

    ScriptedResponder responder;
    responder.answerYes().answerYes();
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 2u);
    // Only the prefix is compared, because the rest of the text carries the database's error
    // message. Streaming the text shows it on failure.
    EXPECT_TRUE(last(responder).text.startsWith(q("保存失败："))) << last(responder).text.toStdString();
    EXPECT_EQ(last(responder).title, q("系统警告"));
    EXPECT_EQ(last(responder).kind, MsgKind::Warning);
    // K002 still holds only its original G002 row, so the G001 write was undone along with the
    // failed one.
    EXPECT_EQ(stored("K002"), QStringList{"G002=6"});
    // The grid keeps the typed 8.5 after the failure, so the user can correct it and try again.
    EXPECT_EQ(shown(w), (QStringList{"G001=8.5", "G002=6", "G003=3.5"}));
}

TEST_F(CustomPriceWindowTest, DeletingRemovesTheCurrentCustomersPricesAfterAYes)
{
    TfrmCustomPrice w;
    w.show();
    clickCustomer(w, 0);

    ScriptedResponder no;
    no.answerNo();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    // The question names the current customer (K001's name), and answering No leaves all three of
    // its rows.
    EXPECT_EQ(no.shown()[0].text, q("是否要删除当前客户 甲 的销售价格？"));
    EXPECT_EQ(stored("K001").size(), 3);

    ScriptedResponder yes;
    // One Yes confirms the delete and the other dismisses the success message.
    yes.answerYes().answerYes();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(last(yes).text, q("已成功删除该客户的销售价格。请刷新数据"));
    EXPECT_TRUE(stored("K001").isEmpty());
    // Only the current customer's rows are deleted, and K002's price stays.
    EXPECT_EQ(stored("K002"), QStringList{"G002=6"});
    // The grid keeps the old figures until the customer is chosen again.
    EXPECT_EQ(shown(w), (QStringList{"G001=5", "G002=4", "G003=2.75"}));
    // Clicking K001 again reloads the grid, which now shows the default prices.
    clickCustomer(w, 0);
    EXPECT_EQ(shown(w), (QStringList{"G001=12.3456", "G002=4", "G003=3.5"}));
}

} // namespace
