/*
 * Drives the purchase documents through their windows: orders, receipts and returns, created in
 * their forms and approved, filtered and searched from their list windows. The main test chains
 * them: an order approved from its list feeds a receipt through the order-code button, and that
 * receipt feeds a return through the pick-from menu. Warehouse stock is checked after each step.
 * The other tests store bills directly through BillStore and BillApproval, then check how the
 * receipt form prices goods and how each list filters and what it offers to search. The fixture
 * seeds one warehouse, goods G1 and G2, and ten G1 at 5.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/BillPickerWindow.h"
#include "windows/documents/purchase/Unit_CKJH.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/documents/purchase/Unit_CKJHD.h"
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/documents/purchase/Unit_CKTH.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Purchase orders, receipts and returns through their windows.

using namespace BillTestData;

using BillForms::putLine;
using BillForms::whileShown;
using FormTesting::q;

namespace {

// The single warehouse of the fixture and of every bill stored here.
const QString kCk = QStringLiteral("总仓");

class PurchaseWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        BillForms::startFormSession(q("录入员"), kCk);
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kCk});
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
        // Ten G1 at 5 is the only stock; G2 has no row until a receipt brings some in.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 5)"),
                {kCk});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    QString stock(const char *goods) { return stockOf(dm(), kCk, QLatin1String(goods)); }
    template<typename List>
    static QStringList listed(const List &list, const char *field)
    {
        QStringList result;
        const DataSetModel *model = list.DBGridMain->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QLatin1String(field)).toString();
        return result;
    }
    template<typename List>
    static void show(List &list)
    {
        list.show();
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    }
    template<typename List>
    static void selectRow(List &list, const QString &code)
    {
        const int row = int(listed(list, "BILLCODE").indexOf(code));
        ASSERT_GE(row, 0);
        QTableView *view = list.DBGridMain->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.DBGridMainCellClick();
    }
};

TEST_F(PurchaseWindowsTest, AnOrderIsReceivedFromItsOpenLinesAndAReturnTakesTheReceiptsLinesBackOut)
{
    // The purchase order: saved from its window, approved from its list.
    QString order;
    TfrmCKJHDBill orderForm;
    whileShown(
        orderForm, [&] { orderForm.AddRecord(); },
        [&] {
            EXPECT_EQ(orderForm.windowTitle(), q("新建采购订单"));
            EXPECT_EQ(orderForm.lbCustom->text(), q("供应商"));
            EXPECT_EQ(orderForm.lbStock->text(), q("收货仓库"));
            EXPECT_EQ(orderForm.lbYsMoney->text(), q("应付金额"));
            // Column 13 of the order grid's header row is the received quantity.
            EXPECT_EQ(orderForm.strGrid->Cells(13, 0), q("收货数量"));
            orderForm.choosePartner({q("G001"), q("东方供应商")});
            // Two lines: 10 G1 at 6 = 60 and 4 G2 at 2 = 8, 68 in all.
            putLine(orderForm, 1, QStringLiteral("G1"), "10", "6");
            putLine(orderForm, 2, QStringLiteral("G2"), "4", "2");
            ScriptedResponder responder;
            responder.answerNo(); // not approved at once
            orderForm.btnSave->click();
            order = orderForm.edtCode->text();
        });
    // Purchase orders are numbered with "JD."; the code is streamed into the failure output.
    ASSERT_TRUE(order.startsWith(QStringLiteral("JD."))) << order.toStdString();
    {
        TfrmCKJHD list;
        show(list);
        // Approves the saved order from its list before any receipt draws on it; the single yes
        // answers the success message.
        selectRow(list, order);
        ScriptedResponder responder;
        responder.answerYes();
        list.ConfirRecord();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("审核成功"));
    }

    // The receipt: the order's open lines, at once approved from the form.
    QString receipt;
    TfrmCKJHBill receiptForm;
    whileShown(
        receiptForm, [&] { receiptForm.AddRecord(); },
        [&] {
            EXPECT_EQ(receiptForm.lbCustom->text(), q("供应商"));
            {
                ScriptedResponder responder;
                responder.answerYes();
                // Without a supplier, the order-code button only warns and asks for the supplier.
                receiptForm.edtDBillCodeButton->trigger();
                ASSERT_EQ(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q("请选择供应商。"));
            }
            receiptForm.choosePartner({q("G001"), q("东方供应商")});
            {
                ScriptedResponder responder;
                responder.answerBy(BillForms::confirmAll());
                // With the supplier chosen and every choice confirmed, the button takes the
                // approved order with both its lines, 68.00 in all.
                receiptForm.edtDBillCodeButton->trigger();
            }
            EXPECT_EQ(receiptForm.edtDBillCode->text(), order);
            EXPECT_EQ(receiptForm.edtSumMoney->text(), QStringLiteral("68.00"));
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes(); // approve at once, "审核成功", the flow's word
            receiptForm.btnSave->click();
            receipt = receiptForm.edtCode->text();
        });
    // Receipts are numbered with "JH."; the receipt was approved on saving.
    ASSERT_TRUE(receipt.startsWith(QStringLiteral("JH."))) << receipt.toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {receipt}).toBool());
    // G1: 10 at 5 plus 10 at 6 gives 20 at (50 + 60) / 20 = 5.5. G2 had no stock and now holds 4
    // at 2.
    EXPECT_EQ(stock("G1"), QStringLiteral("20@5.5"));
    EXPECT_EQ(stock("G2"), QStringLiteral("4@2"));
    // Runs the order list's calculated fields over the stored order's row 0; every ordered
    // quantity has arrived, so the state reads complete.
    EXPECT_EQ(Tdm::fdCKJHDCalcFields(dm().query(QStringLiteral("SELECT * FROM DBILL WHERE BILLCODE = ?"), {order}), 0)
                  .toString(),
              q("已完成"));

    // The return takes the receipt's lines back out at their amounts.
    QString returned;
    TfrmCKTHBill returnForm;
    whileShown(
        returnForm, [&] { returnForm.AddRecord(); },
        [&] {
            EXPECT_EQ(returnForm.lbStock->text(), q("退货仓库"));
            EXPECT_EQ(returnForm.N4->text(), q("从采购进货单中选择"));
            returnForm.choosePartner({q("G001"), q("东方供应商")});
            {
                ScriptedResponder responder;
                responder.answerBy(BillForms::confirmAll());
                // Picking from receipts brings the receipt's lines back at their amounts, again
                // 68.00, in a grid of 12 columns.
                returnForm.N4->trigger();
            }
            EXPECT_EQ(returnForm.strGrid->ColCount(), 12);
            EXPECT_EQ(returnForm.edtSumMoney->text(), QStringLiteral("68.00"));
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes();
            returnForm.btnSave->click();
            returned = returnForm.edtCode->text();
        });
    ASSERT_TRUE(returned.startsWith(QStringLiteral("TH."))) << returned.toStdString();
    // Taking 10 at 6 out of 20 at 5.5 leaves 10 at (110 - 60) / 10 = 5. G2 falls to 0 but keeps
    // its price of 2.
    EXPECT_EQ(stock("G1"), QStringLiteral("10@5"));
    EXPECT_EQ(stock("G2"), QStringLiteral("0@2"));
}

TEST_F(PurchaseWindowsTest, PricesFollowTheSupplierTheHeaderShowsAlsoInAStoredReceipt)
{
    // G001's last receipt of G2 was at 7.7; the receipts price goods at that supplier's last price.
    Bill earlier = delivery(kCk, {{QStringLiteral("G2"), "1", "7.7"}});
    // Only the supplier code is set on the earlier receipt; approving it makes 7.7 that supplier's
    // last receipt price for G2.
    earlier.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("G001"));
    const QString last = BillStore(dm(), BillKind::purchaseReceipt()).saveNew(earlier, q("甲"));
    BillApproval(dm(), BillKind::purchaseReceipt()).approve(last, q("甲"), true);
    // The draft opened below names the same supplier by code and name and is stored without
    // approval.
    Bill draft = delivery(kCk, {{QStringLiteral("G1"), "1", "5"}});
    draft.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("G001"));
    draft.header.setText(QStringLiteral("CUSNAME"), q("东方供应商"));
    const QString code = BillStore(dm(), BillKind::purchaseReceipt()).saveNew(draft, q("甲"));
    globals().JHPrice = 3;

    TfrmCKJHBill form;
    whileShown(
        form, [&] { form.EditRecord(code); },
        [&] {
            ScriptedResponder responder;
            // In the goods picker, selects the second listed row, G2, as a whole and clicks select
            // with the mouse.
            responder.answerBy([](QDialog &dialog) {
                auto &picker = dynamic_cast<TfrmSelectSp &>(dialog);
                QTableView *view = picker.gdGrid->view();
                const int g2 = 1; // listed after G1
                view->selectionModel()->select(view->model()->index(g2, 1),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
                QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
            });
            // Makes row 2 the current row, so the picked goods land there, below the stored G1
            // line.
            form.strGrid->SelectCell(1, 2);
            form.btnSelectSP->click();
            const BillRow &line = form.strGrid->lines().line(2);
            EXPECT_EQ(line.text(QStringLiteral("SPCODE")), QStringLiteral("G2"));
            // The line takes G001's last price 7.7; the supplier comes from the stored header,
            // since nothing was chosen in the form.
            EXPECT_EQ(line.decimal(QStringLiteral("SPPRICE")), dec("7.7"));
        });
}

TEST_F(PurchaseWindowsTest, TheListsFilterAsTheirKindsSayAndSearchBySupplier)
{
    // Two approved receipts, one settled.
    QStringList receipts;
    // One receipt unpaid and open, one paid 10 and marked settled; ISOVER is true only for the
    // "10" case.
    for (const char *paid : {"0", "10"}) {
        Bill bill = delivery(kCk, {{QStringLiteral("G1"), "1", "10"}});
        const QString code = BillStore(dm(), BillKind::purchaseReceipt()).saveNew(bill, q("甲"));
        BillApproval(dm(), BillKind::purchaseReceipt()).approve(code, q("甲"), true);
        execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = ?, ISOVER = ? WHERE BILLCODE = ?"),
                {DbDecimal::toDb(dec(paid)), QString::fromLatin1(paid) == QLatin1String("10"), code});
        // Prepending puts the later receipt first, the order in which the list is expected to show
        // them.
        receipts.prepend(code);
    }
    {
        TfrmCKJH list;
        show(list);
        EXPECT_EQ(list.windowTitle(), q("采购进货管理"));
        ASSERT_EQ(listed(list, "BILLCODE"), receipts);
        EXPECT_EQ(list.carNoCommand->objectName(), QStringLiteral("N13"));
        // The receipt list has no BILLTYPE column.
        EXPECT_LT(list.DBGridMain->model()->columnOfField(QStringLiteral("BILLTYPE")), 0);
        // The settled filter shows only the paid receipt, receipts[0]; the open filter shows only
        // the unpaid one.
        list.btnOvered->click();
        EXPECT_EQ(listed(list, "BILLCODE"), QStringList{receipts[0]});
        list.btnNoOver->click();
        EXPECT_EQ(listed(list, "BILLCODE"), QStringList{receipts[1]});
        QStringList searchable;
        for (int i = 0; i < list.cbbField->count(); ++i)
            searchable << list.cbbField->itemText(i);
        // The receipt list can be searched by supplier name and by order number.
        EXPECT_TRUE(searchable.contains(q("供应商名称"))) << searchable.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(searchable.contains(q("订单号码")));
    }
    {
        TfrmCKTH list;
        show(list);
        EXPECT_EQ(list.N11, nullptr); // no "复制新增" for returns
    }

    // Orders: progress state, green when complete, filters of complete and open orders.
    QStringList orders;
    // Two approved orders of 10 G1 each, with DBILLCODE removed from the header; their delivered
    // quantities are set to 0 and 10.
    for (const char *delivered : {"0", "10"}) {
        Bill bill = delivery(kCk, {{QStringLiteral("G1"), "10", "6"}});
        bill.header.remove(QStringLiteral("DBILLCODE"));
        const QString code = BillStore(dm(), BillKind::purchaseOrder()).saveNew(bill, q("甲"));
        execSql(QStringLiteral("UPDATE DBILL SET BILLDHQTY = ?, ISSH = TRUE WHERE BILLCODE = ?"),
                {DbDecimal::toDb(dec(delivered)), code});
        // orders[0] is the fully delivered order, since it was prepended last.
        orders.prepend(code);
    }
    TfrmCKJHD list;
    show(list);
    // The calculated arrival state reads complete for 10 of 10 delivered and not arrived for 0 of
    // 10.
    EXPECT_EQ(listed(list, "DHSTATE"), (QStringList{q("已完成"), q("未到货")}));
    const DataSetModel *model = list.DBGridMain->model();
    // The row of the complete order gets kCompleteColor.
    EXPECT_EQ(TfrmCKJHD::DBGridMainGetCellParams(model->dataSet(), model->dataRow(0)), TfrmCKJHD::kCompleteColor);
    // The complete and open filters split the orders the same way.
    list.btnOver->click();
    EXPECT_EQ(listed(list, "BILLCODE"), QStringList{orders[0]});
    list.btnNoOver->click();
    EXPECT_EQ(listed(list, "BILLCODE"), QStringList{orders[1]});
    QStringList searchable;
    for (int i = 0; i < list.cbbField->count(); ++i)
        searchable << list.cbbField->itemText(i);
    // Unlike the receipt list, the order list offers no order-number field to search.
    EXPECT_FALSE(searchable.contains(q("订单号码")));
}

} // namespace
