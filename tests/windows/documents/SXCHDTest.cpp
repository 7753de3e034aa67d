/*
 * Tests the customer-order list window TfrmSXCHD and its bill form TfrmSXCHDBill against a test
 * database. The fixture seeds a warehouse and two goods, and stores orders through BillStore. It
 * opens the list as the active window, reads grid fields in view order and selects a row the way a
 * cell click would. The form is shown modally, so form tests put their checks in whileShown, where
 * a ScriptedResponder callback runs them while the form is up. The cases cover saving and copying
 * an order, refusing a repeated goods code, the list's progress states, colours and filters, and
 * the approval rules.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/sales/Unit_SXCHD.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace BillTestData;

using FormTesting::activate;
using FormTesting::q;

namespace {

// Warehouse name shared by the form session, the seeded warehouse row and every saved order.
const QString kCk = QStringLiteral("总仓");

// Customer orders through their windows.
class SXCHDTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The session's operator is the same one saveOrder passes to BillStore.
        BillForms::startFormSession(q("录入员"), kCk);
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kCk});
        // Two goods on file, G1 and G2, each named by the same prefix plus its code, as putLine
        // writes them.
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
    }
    void TearDown() override
    {
        // The list window is destroyed before the base class tears down the database it reads.
        list.reset();
        DmTest::TearDown();
    }

    static const BillKind &kind() { return BillKind::customerOrder(); }

    QString saveOrder(const QList<LineSpec> &lines, const QDate &day = QDate(2024, 3, 4))
    {
        // The header is built as a delivery's. The code saveNew returns is what the tests use as
        // the order's number.
        Bill bill = delivery(kCk, lines);
        bill.header.remove(QStringLiteral("DBILLCODE"));
        bill.header.setDate(QStringLiteral("DDATE"), day);
        return BillStore(dm(), kind()).saveNew(bill, q("录入员"));
    }
    bool approved(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ISSH FROM DBILL WHERE BILLCODE = ?"), {code}).toBool();
    }

    // Creates a fresh list window each time, replacing any earlier one.
    void open()
    {
        list = std::make_unique<TfrmSXCHD>();
        list->show();
        QApplication::setActiveWindow(list.get());
        // A failed ASSERT returns only from this helper, not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }
    QStringList listed(const char *field) const
    {
        QStringList result;
        const DataSetModel *model = list->DBGridMain->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QLatin1String(field)).toString();
        return result;
    }
    void selectRow(const QString &code)
    {
        // indexOf gives -1 for a code not listed, and the assertion then stops the helper.
        const int row = int(listed("BILLCODE").indexOf(code));
        ASSERT_GE(row, 0);
        QTableView *view = list->DBGridMain->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // After the selection moves, the cell-click handler is called directly, as a mouse click
        // on the row would do.
        list->DBGridMainCellClick();
    }

    // Shows the form by `open` (which runs it modally) and runs `body` while it is up.
    void whileShown(TfrmSXCHDBill &form, const std::function<void()> &show, const std::function<void()> &body)
    {
        // Set inside the callback, so a form that never reaches the modal loop fails the final
        // check.
        bool shown = false;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            // The dialog answered must be this form and not a message box shown instead.
            EXPECT_EQ(&dialog, &form);
            shown = true;
            activate(&form);
            // body has to close the form, or show() would not return.
            body();
        });
        show();
        EXPECT_TRUE(shown);
    }

    std::unique_ptr<TfrmSXCHD> list;
};

// Writes one grid line through named columns. The purchase price is fixed at 2.5 and the discount
// defaults to "1". Row 0 holds the captions, so lines start at row 1.
void putLine(TfrmSXCHDBill &form, int row, const QString &code, const char *qty, const char *price,
             const char *jk = "1")
{
    BillLines &lines = form.strGrid->lines();
    const auto col = [&](const char *name) { return lines.columnOf(QLatin1String(name)); };
    lines.setText(col("SPCODE"), row, code);
    lines.setText(col("SPNAME"), row, q("商品") + code);
    lines.setText(col("SPINPRICE"), row, QStringLiteral("2.5"));
    lines.setText(col("SPQTY"), row, q(qty));
    lines.setText(col("SPPRICE"), row, q(price));
    lines.setText(col("JK"), row, q(jk));
}

TEST_F(SXCHDTest, ANewOrderIsSavedWithItsDeliveryDateAndACopyStartsUndelivered)
{
    QString code;
    TfrmSXCHDBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建客户订单"));
            // The grid has 16 columns. Column 13 carries the delivered quantity and column 15 is
            // hidden.
            EXPECT_EQ(form.strGrid->ColCount(), 16);
            EXPECT_EQ(form.strGrid->Cells(13, 0), q("出货数量"));
            EXPECT_EQ(form.strGrid->colWidth(15), BillGrid::kHiddenWidth);
            form.choosePartner({q("C001"), q("华东客户")});
            form.oDate->setDate(QDate(2024, 4, 1));
            // G1 gives 3 × 10 × 0.8 = 24 and G2 gives 2 × 5 = 10, so the sum is 34.00. Row 2 stays
            // blank.
            putLine(form, 1, QStringLiteral("G1"), "3", "10", "0.8");
            putLine(form, 3, QStringLiteral("G2"), "2", "5");
            EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("34.00"));
            form.edtYhMoney->setText(QStringLiteral("4"));
            // The key-up handler is called directly to recompute the amount receivable: 34 − 4 =
            // 30.00.
            form.edtYhMoneyKeyUp();
            EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("30.00"));

            ScriptedResponder responder;
            // Save asks whether to approve at once. Answering no stores the order unapproved.
            responder.answerNo(); // not approved at once
            form.btnSave->click();
            code = form.edtCode->text();
            form.close();
        });
    ASSERT_TRUE(code.startsWith(QStringLiteral("XD.")));
    const DataSet header = BillStore(dm(), kind()).header(code);
    EXPECT_EQ(header.value(0, QStringLiteral("ODATE")).toDate(), QDate(2024, 4, 1));
    EXPECT_EQ(dec(header.value(0, QStringLiteral("YSMONEY"))), dec("30"));
    // Only two lines are stored; the blank grid row between them is not saved.
    EXPECT_EQ(dm().query(QStringLiteral("SELECT SH FROM DBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {code}).rowCount(),
              2);

    // Delivered meanwhile; a copy shows no number and nothing delivered.
    execSql(QStringLiteral("UPDATE DBILL_2 SET SPDHQTY = 1 WHERE BILLCODE = ?"), {code});
    TfrmSXCHDBill copy;
    whileShown(
        copy, [&] { copy.CopyRecord(code); },
        [&] {
            EXPECT_TRUE(copy.edtCode->text().isEmpty());
            EXPECT_EQ(copy.oDate->date(), QDate(2024, 4, 1));
            EXPECT_EQ(copy.strGrid->Cells(13, 1), QStringLiteral("0"));
            // Column 10 is the discount, which keeps 0.8 rather than being rounded.
            EXPECT_EQ(copy.strGrid->Cells(10, 1), QStringLiteral("0.8")); // the discount keeps its decimals
            copy.close();
        });
}

TEST_F(SXCHDTest, TheFormRefusesAGoodsCodeTypedOnASecondLine)
{
    TfrmSXCHDBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            form.choosePartner({q("C001"), q("华东客户")});
            putLine(form, 1, QStringLiteral("G1"), "1", "10");
            // The same goods code on a second line. Save reports it once, and nothing is stored.
            putLine(form, 2, QStringLiteral("G1"), "2", "10");
            ScriptedResponder responder;
            responder.answerYes();
            form.btnSave->click();
            // Exactly one message is expected: the refusal, with no approval question after it.
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text, q("表格中已存在相同编码的货品信息，请重新选择。编码：G1"));
            EXPECT_TRUE(form.edtCode->text().isEmpty());
            form.close();
        });
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DBILL")).toInt(), 0);
}

TEST_F(SXCHDTest, TheListShowsEachOrdersProgressAndFiltersByIt)
{
    // Each row sets a delivered quantity against the 10 ordered, an approval flag, the state text
    // the list should derive and whether the row gets the completed colour.
    struct Row {
        const char *delivered;
        bool approved;
        const char *state;
        bool green;
    } rows[] = {
        {"0", true, "未到货", false},
        {"4", true, "部份到货", false},
        {"10", true, "已完成", true},
        {"12", false, "已完成", true}, // over-delivered; green also when unapproved
    };
    QStringList codes;
    for (const Row &r : rows) {
        const QString code = saveOrder({{QStringLiteral("G1"), "10"}});
        // Delivered quantity and approval are written straight into the header, with no approval
        // logic run.
        execSql(QStringLiteral("UPDATE DBILL SET BILLDHQTY = ?, ISSH = ? WHERE BILLCODE = ?"),
                {DbDecimal::toDb(dec(r.delivered)), r.approved, code});
        codes.prepend(code); // the list shows the newest first
    }
    open();
    ASSERT_EQ(listed("BILLCODE"), codes);
    const DataSetModel *model = list->DBGridMain->model();
    for (int i = 0; i < 4; ++i) {
        // The list shows the newest first, so list row i is the (3 − i)th order saved.
        const Row &r = rows[3 - i];
        SCOPED_TRACE(r.delivered);
        EXPECT_EQ(listed("DHSTATE")[i], q(r.state));
        // Colour comes from the static cell-params function for each data row, not from the
        // painted view.
        const QColor colour = TfrmSXCHD::DBGridMainGetCellParams(model->dataSet(), model->dataRow(i));
        EXPECT_EQ(colour == TfrmSXCHD::kCompleteColor, r.green);
        if (!r.green && !r.approved) {
            // An unapproved order that is not complete still gets a colour of its own.
            EXPECT_TRUE(colour.isValid());
        }
    }

    // "已完成订单": delivered equals ordered; "未完成订单": the others, over-delivered included.
    list->btnOver->click();
    // codes is newest first, so codes[1] is the order with exactly 10 delivered.
    EXPECT_EQ(listed("BILLCODE"), QStringList{codes[1]});
    list->btnNoOver->click();
    EXPECT_EQ(listed("BILLCODE"), (QStringList{codes[0], codes[2], codes[3]}));
    list->btnAll->click();
    EXPECT_EQ(listed("BILLCODE"), codes);
}

TEST_F(SXCHDTest, TheListApprovesWithoutLinesAndAnOrderADeliveryNamesKeepsItsApproval)
{
    const QString code = saveOrder({{QStringLiteral("G1"), "10"}});
    // The order's lines are removed, so approval runs on a bill with no lines.
    execSql(QStringLiteral("DELETE FROM DBILL_2 WHERE BILLCODE = ?"), {code});
    open();
    selectRow(code);
    {
        ScriptedResponder responder;
        responder.answerYes();
        list->btnSh->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("审核成功"));
    }
    EXPECT_TRUE(approved(code));

    // A sales delivery saved with the order's code as its source order names this order.
    BillStore(dm(), BillKind::salesDelivery()).saveNew(delivery(kCk, {{QStringLiteral("G1"), "1"}}, code), q("甲"));
    selectRow(code);
    {
        ScriptedResponder responder;
        responder.answerYes();
        list->btnNoSh->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
        EXPECT_EQ(responder.shown()[0].text, q("该订单已经被销售送货单引用，不能去审。\r\n\r\n"
                                               "请去审并删除与该订单相关的销售送货单后再进行去审订单操作。"));
    }
    // The refused un-approval leaves the order approved.
    EXPECT_TRUE(approved(code));
}

} // namespace
