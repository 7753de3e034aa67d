/*
 * Drives the sales windows end to end from the main window's menu against a seeded database. It
 * covers three flows: a delivery entered, approved and then unapproved; a customer order completed
 * by a delivery drawn from it; and a sales return approved on save. Each bill form is a modal
 * dialog, and a ScriptedResponder handles it while it is open, with nested responders for the
 * pickers and the save questions. Stock is read back from STOCKINFO for the main warehouse only,
 * and the clock is fixed on 20 May 2024 so that dates are known.
 */
#include "FlowSteps.h"
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/documents/LineColumn.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/documents/sales/Unit_SXCHD.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/documents/sales/Unit_SXTH.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <utility>

namespace {

const QString kWarehouse = QStringLiteral("总仓");

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Opens the customer picker from the customer field and chooses the customer.
void pickCustomer(TfrmTradeBillForm &form, const QString &code)
{
    // The responder is armed before the trigger because the customer picker runs modally inside
    // trigger(). The handler clicks the row whose CUSCODE matches the code and then presses the
    // select button.
    ScriptedResponder picker;
    picker.answerBy([&](QDialog &dialog) {
        auto &customers = dynamic_cast<TfrmSelectCustom &>(dialog);
        clickRow(*customers.gdGrid, QStringLiteral("CUSCODE"), code);
        QTest::mouseClick(customers.btnSelect, Qt::LeftButton);
    });
    form.edtCustomButton->trigger();
}

class SalesDeliveryFlowTest : public DmTest {
protected:
    // Seeds two warehouses, two customers with the same address, and two goods at cost 8 and sale
    // price 12.5, then puts stock in both warehouses.
    void SetUp() override
    {
        DmTest::SetUp();
        // This fixed now makes the list's default range 1 to 31 May 2024 and gives every new bill
        // the date 2024-05-20.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30)); });
        Settings &g = globals();
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = q("王经理");
        g.DefaultEmp = q("张三");
        // The "0.00" formats make quantities and amounts show two decimals, for example 3 × 12.5
        // shown as "37.50".
        g.CountSet = QStringLiteral("0.00");
        g.PriceSet = QStringLiteral("0.00");
        g.MoneySet = QStringLiteral("0.00");

        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kWarehouse});
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {q("分仓")});
        for (const auto &[code, name] : {std::pair{"K00001", "东方商行"}, {"K00002", "华东商贸"}})
            execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSSTATE) VALUES (?, ?, ?, TRUE)"),
                    {QLatin1String(code), q(name), q("南京路1号")});
        for (const auto &[code, name] : {std::pair{"S001", "铅笔"}, {"S002", "钢笔"}})
            execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPDW, SPSTATE, SPINPRICE, SPOUTPRICE) "
                                   "VALUES (?, ?, ?, TRUE, 8, 12.5)"),
                    {QLatin1String(code), q(name), q("支")});
        setStock(kWarehouse, "S001", 5);
        setStock(kWarehouse, "S002", 10);
        // Because S002 has 40 here but 10 in the main warehouse, a picker that shows 10.00 proves
        // it reads the warehouse chosen on the form.
        setStock(q("分仓"), "S002", 40); // not the delivery's warehouse
        registerShellWindows();
    }

    // Every stock row is given the cost price 8, which the return test expects to be left
    // unchanged.
    void setStock(const QString &warehouse, const char *goods, int qty)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, 8)"),
                {warehouse, QLatin1String(goods), qty});
    }
    // Reads only the main warehouse's quantity and formats it with two decimals, so it compares
    // directly with strings such as "7.00".
    QString stock(const char *goods)
    {
        return DbDecimal::fromDb(scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                                        {kWarehouse, QLatin1String(goods)}))
            .format(QStringLiteral("0.00"));
    }

    // "新建" in the list: 3 pens (S002) from the main warehouse for 华东商贸 (K00002), saved
    // without approving, the form closed. Returns the number the save drew.
    QString enterDelivery(TfrmSXCH &list)
    {
        QString code;
        // Everything in this handler runs while the new-bill dialog opened by btnAdd is modal. The
        // bill code is captured before the form is closed.
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSXCHBill &>(dialog);
            activate(form);
            chooseItem(form.cbbStock, kWarehouse);
            pickCustomer(form, QStringLiteral("K00002"));
            EXPECT_EQ(form.edtCustom->text(), q("K00002)华东商贸"));
            EXPECT_EQ(form.edtAddr->text(), q("南京路1号"));
            // The picker shows the stock of the chosen warehouse.
            EXPECT_EQ(pickGoods(form, QStringLiteral("S002")), QStringLiteral("10.00"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPNAME, 1), q("钢笔"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPPRICE, 1), QStringLiteral("12.50"));
            typeQuantity(form, QStringLiteral("3"));
            EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("3.00"));
            // The amount due is the quantity times the price: 3 × 12.50 = 37.50.
            EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("37.50"));

            // Answering No to the single approve question leaves the bill saved but unapproved,
            // which is why the stock must not move yet.
            ScriptedResponder question;
            question.answerNo();
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            ASSERT_EQ(question.shown().size(), 1u);
            EXPECT_EQ(question.shown()[0].text, q("单据保存成功，审核后单据正式生效，是否审核？"));
            code = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(list.btnAdd, Qt::LeftButton);
        // The outer responder must have seen only the bill dialog, titled for a new delivery.
        EXPECT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown().front().title, q("新建销售送货单"));
        return code;
    }

    // Runs an approval command of the list; it ends with one information box.
    static void runApproval(QToolButton *command, const char *reported)
    {
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(command, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Info);
        EXPECT_EQ(responder.shown()[0].text, q(reported));
    }
};

TEST_F(SalesDeliveryFlowTest, ADeliveryEnteredFromTheMenuLeavesStockOnApprovalAndReturnsOnUnapproval)
{
    TfrmMain main;
    main.show();
    activate(main);
    main.menuItem(QStringLiteral("mmSXCH"))->trigger();
    ASSERT_EQ(main.mainPage()->count(), 1);
    EXPECT_EQ(main.mainPage()->tabText(0), q("销售送货单管理"));
    QPointer<TfrmSXCH> list = qobject_cast<TfrmSXCH *>(main.mainPage()->widget(0));
    ASSERT_TRUE(list);
    // The list opens on the month of the fixed clock.
    EXPECT_EQ(list->dt1->date(), QDate(2024, 5, 1));
    EXPECT_EQ(list->dt2->date(), QDate(2024, 5, 31));
    EXPECT_EQ(list->DBGridMain->model()->rowCount(), 0);

    const QString code = enterDelivery(*list);
    ASSERT_FALSE(code.isEmpty());

    // The list shows the new delivery, unapproved and red; the stock has not moved.
    DataSetModel *rows = list->DBGridMain->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // shown reads the display text of the first data row. colour reads the foreground of that
    // row's first cell: red while the bill is unapproved, and no colour once it is approved.
    auto shown = [&](const char *field) { return rows->displayText(rows->dataRow(0), QLatin1String(field)); };
    auto colour = [&] { return rows->index(0, 0).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(shown("BILLCODE"), code);
    EXPECT_EQ(shown("DDATE"), QDate(2024, 5, 20).toString(Qt::ISODate));
    EXPECT_EQ(shown("CUSNAME"), q("华东商贸"));
    EXPECT_EQ(shown("CKNAME"), kWarehouse);
    EXPECT_EQ(shown("BILLMAN"), q("张三"));
    EXPECT_EQ(shown("BILLQTY"), QStringLiteral("3.00"));
    EXPECT_EQ(shown("ISSH"), QStringLiteral("False"));
    EXPECT_EQ(colour(), QColor(Qt::red));
    // Saving without approving leaves the main warehouse's S002 at its seeded 10.
    EXPECT_EQ(stock("S002"), QStringLiteral("10.00"));

    // Clicking the row makes it the current bill, whose lines the list shows, and that is the bill
    // the approval commands act on.
    clickRow(*list->DBGridMain, QStringLiteral("BILLCODE"), code);
    ASSERT_EQ(list->shownLinesBillCode(), code);
    runApproval(list->btnSh, "审核成功");
    EXPECT_EQ(shown("ISSH"), QStringLiteral("True"));
    EXPECT_FALSE(colour().isValid());
    // Approval takes out the 3 pens, 10 − 3 = 7, while S001 stays at 5.
    EXPECT_EQ(stock("S002"), QStringLiteral("7.00"));
    EXPECT_EQ(stock("S001"), QStringLiteral("5.00"));

    runApproval(list->btnNoSh, "去审核成功");
    EXPECT_EQ(shown("ISSH"), QStringLiteral("False"));
    EXPECT_EQ(colour(), QColor(Qt::red));
    // Unapproval puts the 3 pens back, so the stock returns to 10.
    EXPECT_EQ(stock("S002"), QStringLiteral("10.00"));
}

TEST_F(SalesDeliveryFlowTest, AnOrderEnteredInItsListIsCompletedByADeliveryMadeFromIt)
{
    TfrmMain main;
    main.show();
    activate(main);
    main.menuItem(QStringLiteral("mmSXCHD"))->trigger();
    QPointer<TfrmSXCHD> orders = qobject_cast<TfrmSXCHD *>(main.mainPage()->currentWidget());
    ASSERT_TRUE(orders);
    EXPECT_EQ(main.mainPage()->tabText(main.mainPage()->currentIndex()), q("客户订货单管理"));

    // 新建: 4 pens for 华东商贸, saved and approved at once.
    QString order;
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSXCHDBill &>(dialog);
            activate(form);
            chooseItem(form.cbbStock, kWarehouse);
            pickCustomer(form, QStringLiteral("K00002"));
            pickGoods(form, QStringLiteral("S002"));
            typeQuantity(form, QStringLiteral("4"));
            ScriptedResponder questions;
            // Both questions asked on save are answered Yes, and the first of them approves the
            // order at once.
            questions.answerYes().answerYes();
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            EXPECT_EQ(questions.shown().size(), 2u);
            order = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(orders->btnAdd, Qt::LeftButton);
        EXPECT_EQ(responder.shown().front().title, q("新建客户订单"));
    }
    // Order codes begin with "XD.".
    ASSERT_TRUE(order.startsWith(QStringLiteral("XD.")));
    const DataSetModel *rows = orders->DBGridMain->model();
    // viewRowOf returns the order's row in the view, which must be 0 as the list's only row.
    ASSERT_EQ(viewRowOf(*orders->DBGridMain, QStringLiteral("BILLCODE"), order), 0);
    EXPECT_EQ(rows->displayText(rows->dataRow(0), QStringLiteral("DHSTATE")), q("未到货"));
    EXPECT_EQ(rows->displayText(rows->dataRow(0), QStringLiteral("ISSH")), QStringLiteral("True"));

    // A delivery made from it with the order number's button, saved and approved.
    main.menuItem(QStringLiteral("mmSXCH"))->trigger();
    QPointer<TfrmSXCH> deliveries = qobject_cast<TfrmSXCH *>(main.mainPage()->currentWidget());
    ASSERT_TRUE(deliveries);
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSXCHBill &>(dialog);
            activate(form);
            // The customer is chosen first. The order picker must then list the order in its first
            // row; selecting it fills in the order code, the warehouse and the ordered quantity of
            // 4.
            pickCustomer(form, QStringLiteral("K00002"));
            {
                ScriptedResponder picker;
                picker.answerBy([&](QDialog &shown) {
                    auto &orderPicker = dynamic_cast<TfrmSelectDBill &>(shown);
                    EXPECT_EQ(viewRowOf(*orderPicker.DBGrid, QStringLiteral("BILLCODE"), order), 0);
                    QTest::mouseClick(orderPicker.btnSelect, Qt::LeftButton);
                });
                form.edtDBillCodeButton->trigger();
            }
            EXPECT_EQ(form.edtDBillCode->text(), order);
            EXPECT_EQ(form.cbbStock->currentText(), kWarehouse);
            EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("4.00"));
            ScriptedResponder questions;
            // All three questions asked on save are answered Yes, so the delivery is saved and
            // approved.
            questions.answerYes().answerYes().answerYes();
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(deliveries->btnAdd, Qt::LeftButton);
    }
    // The approved delivery of 4 pens from 10 leaves 6 in the main warehouse.
    EXPECT_EQ(stock("S002"), QStringLiteral("6.00"));

    // The order list, refreshed, shows the order complete.
    main.mainPage()->setCurrentWidget(orders);
    // The model pointer is fetched again after the refresh instead of the one read earlier being
    // reused. Delivering 4 of the 4 ordered must show the order as 已完成.
    QTest::mouseClick(orders->btnRefresh, Qt::LeftButton);
    rows = orders->DBGridMain->model();
    const int row = viewRowOf(*orders->DBGridMain, QStringLiteral("BILLCODE"), order);
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows->displayText(rows->dataRow(row), QStringLiteral("DHSTATE")), q("已完成"));
    EXPECT_EQ(rows->displayText(rows->dataRow(row), QStringLiteral("BILLDHQTY")), QStringLiteral("4.00"));
}

TEST_F(SalesDeliveryFlowTest, AReturnEnteredFromTheMenuPutsTheGoodsBackOnApproval)
{
    TfrmMain main;
    main.show();
    activate(main);
    main.menuItem(QStringLiteral("mmSXTH"))->trigger();
    QPointer<TfrmSXTH> returns = qobject_cast<TfrmSXTH *>(main.mainPage()->currentWidget());
    ASSERT_TRUE(returns);
    EXPECT_EQ(main.mainPage()->tabText(main.mainPage()->currentIndex()), q("销售退货单管理"));

    QString code;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmSXTHBill &>(dialog);
        activate(form);
        chooseItem(form.cbbStock, kWarehouse);
        pickCustomer(form, QStringLiteral("K00001"));
        pickGoods(form, QStringLiteral("S001"));
        typeQuantity(form, QStringLiteral("2"));
        // The return's amount is 2 × 12.50 = 25.00.
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("25.00"));
        ScriptedResponder questions;
        questions.answerYes().answerYes().answerYes(); // approve now, then the two reports
        QTest::mouseClick(form.btnSave, Qt::LeftButton);
        code = form.edtCode->text();
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(returns->btnAdd, Qt::LeftButton);
    EXPECT_EQ(responder.shown().front().title, q("新建销售退货单"));
    ASSERT_TRUE(code.startsWith(QStringLiteral("XT.")));
    // The return adds 2 to the main warehouse's 5 pencils, giving 7.
    EXPECT_EQ(stock("S001"), QStringLiteral("7.00"));
    // Putting the goods back changes the quantity only; the cost price stays at the seeded 8.
    EXPECT_EQ(DbDecimal::fromDb(scalar(
                  QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = 'S001'"), {kWarehouse})),
              Decimal::fromInt(8)); // the cost stays
    const DataSetModel *rows = returns->DBGridMain->model();
    // The single return row must already show as approved, because it was approved on save.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->displayText(rows->dataRow(0), QStringLiteral("ISSH")), QStringLiteral("True"));
}

} // namespace
