/*
 * Tests how a new sales delivery form takes its header and lines from other documents: from an
 * approved customer order through the order button, or from the lines of a receipt through the
 * copy commands. It also checks how copied prices are rounded when shown and stored. SetUp fixes
 * the clock at 10:00 on 15 March 2024, sets the display formats, the operator, the default handler
 * and the default warehouse, and seeds two warehouses, goods G1 and G2, and stock of G1. onNew
 * runs each test body from the responder's callback while AddRecord brings the new form up, then
 * closes the form. lines() reduces the grid to one colon-joined string per goods line for
 * comparison.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillLines.h"
#include "engine/documents/BillPickerStore.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/TakenLines.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/documents/Unit_SelectOtherBill.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace BillTestData;

using FormTesting::activate;
using FormTesting::q;

namespace {

const QString kCk = QStringLiteral("总仓");

// A delivery made from an order, or from the lines of a receipt.
class DeliveryFromDocumentsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The fixed clock makes 15 March 2024 the new delivery's date, which the order test
        // expects the form to keep.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        Settings &g = globals();
        // Money and prices show two decimals and counts none; expected texts such as 8.00 and 1.01
        // follow from these formats.
        g.MoneySet = QStringLiteral("0.00");
        g.CountSet = QStringLiteral("0.");
        g.PriceSet = QStringLiteral("0.00");
        g.sUserName = q("录入员");
        g.sUserCode = QStringLiteral("admin");
        g.DefaultEmp = q("张三");
        // The default warehouse is the branch: a copy that keeps the header shows it, while the
        // order button replaces it with the order's kCk.
        g.DefaultCK = QStringLiteral("分仓");
        QMenuBar menuBar;
        MenuPop(menuBar);
        for (const QString &ck : {kCk, QStringLiteral("分仓")})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {ck});
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
        // Only G1 has stock: 100 in kCk at 2.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 100, 2)"),
                {kCk});
    }

    // An approved customer order of C001: G1 10 at 5 less 20 %, 4 delivered.
    QString seedOrder()
    {
        Bill bill = delivery(kCk, {{QStringLiteral("G1"), "10", "5"}});
        // The customer order is saved with no DBILLCODE of its own.
        bill.header.remove(QStringLiteral("DBILLCODE"));
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 10));
        bill.header.setText(QStringLiteral("CUSADDR"), q("上海路1号"));
        bill.header.setText(QStringLiteral("SHTYPE"), q("自提"));
        bill.header.setText(QStringLiteral("BILLNOTE"), q("加急"));
        bill.header.setDecimal(QStringLiteral("WLMONEY"), dec("8"));
        bill.header.setDecimal(QStringLiteral("YHMONEY"), dec("3"));
        // A discount of 0.8 on the price 5 gives the discounted price 4.
        bill.lines[0].setDecimal(QStringLiteral("JK"), dec("0.8"));
        bill.lines[0].setDecimal(QStringLiteral("JKPRICE"), dec("4"));
        const QString code = BillStore(dm(), BillKind::customerOrder()).saveNew(bill, q("甲"));
        BillApproval(dm(), BillKind::customerOrder()).approve(code, q("甲"), true);
        // Line and header both record 4 of the 10 as delivered, which leaves 6 open for the
        // delivery.
        execSql(QStringLiteral("UPDATE DBILL_2 SET SPDHQTY = 4 WHERE BILLCODE = ?"), {code});
        execSql(QStringLiteral("UPDATE DBILL SET BILLDHQTY = 4 WHERE BILLCODE = ?"), {code});
        return code;
    }

    void onNew(const std::function<void(TfrmSXCHBill &)> &body)
    {
        TfrmSXCHBill form;
        ScriptedResponder responder;
        // The callback activates the form first so that the body's clicks and key input reach it,
        // and closing the form afterwards lets AddRecord return.
        responder.answerBy([&](QDialog &) {
            activate(&form);
            body(form);
            form.close();
        });
        form.AddRecord();
    }

    // Confirms a picker as it comes up, all lines ticked.

    QStringList lines(TfrmSXCHBill &form)
    {
        // Rows that are not line rows are skipped. Each line becomes its code followed by
        // quantity, price, discount, discounted price, amount and cost; for example, 6 at the
        // discounted price 4 gives G1:6:5:0.8:4:24:1.3333.
        QStringList out;
        for (int row = 1; row <= form.strGrid->lastRow(); ++row) {
            if (!form.strGrid->isLineRow(row))
                continue;
            const BillRow &l = form.strGrid->lines().line(row);
            QStringList parts{l.text(QStringLiteral("SPCODE"))};
            for (const char *c : {"SPQTY", "SPPRICE", "JK", "JKPRICE", "SPMONEY", "SPINPRICE"})
                parts << l.decimal(QLatin1String(c)).toString();
            out << parts.join(QLatin1Char(':'));
        }
        return out;
    }
};

TEST_F(DeliveryFromDocumentsTest, TheOrderButtonTakesTheOrdersHeaderAndOpenLinesAndTheApprovalCompletesIt)
{
    const QString order = seedOrder();
    QString made;
    onNew([&](TfrmSXCHBill &form) {
        // The customer comes first.
        {
            ScriptedResponder responder;
            responder.answerYes();
            // With no partner chosen, the order button only shows the prompt to choose a customer.
            form.edtDBillCodeButton->trigger();
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text, q("请选择客户。"));
        }
        form.choosePartner({q("C001"), q("华东客户")});
        form.edtEmp->setText(q("李四"));
        form.strGrid->lines().setText(1, 3, QStringLiteral("G2")); // replaced by the order's lines
        {
            ScriptedResponder responder;
            responder.answerBy(BillForms::confirmAll());
            form.edtDBillCodeButton->trigger();
        }
        EXPECT_EQ(form.edtDBillCode->text(), order);
        EXPECT_EQ(form.cbbStock->currentText(), kCk);
        EXPECT_EQ(form.edtAddr->text(), q("上海路1号"));
        EXPECT_EQ(form.edtShType->text(), q("自提"));
        EXPECT_EQ(form.edtNote->text(), q("加急"));
        EXPECT_EQ(form.edtWLMoney->text(), QStringLiteral("8.00"));
        EXPECT_EQ(form.edtYhMoney->text(), QStringLiteral("3.00"));
        EXPECT_EQ(form.edtEmp->text(), q("李四"));         // the handler and
        EXPECT_EQ(form.dDate->date(), QDate(2024, 3, 15)); // the date stay
        // The 6 still open at the discounted price 4; the cost of the order line.
        EXPECT_EQ(lines(form), QStringList{QStringLiteral("G1:6:5:0.8:4:24:1.3333")});
        // The receivable 21.00 matches the line amount 24 less the 3 of YHMONEY.
        EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("21.00"));

        ScriptedResponder responder;
        responder.answerYes(); // approve at once
        responder.answerYes(); // "审核成功"
        responder.answerYes(); // the flow's own word
        form.btnSave->click();
        made = form.edtCode->text();
    });
    ASSERT_FALSE(made.isEmpty());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {made}).toBool());
    // Approving the delivery of the 6 open brings the order's delivered quantity from 4 to 10,
    // which the calculated status field reads as completed.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {order})), dec("10"));
    EXPECT_EQ(Tdm::fdSXCHDCalcFields(dm().query(QStringLiteral("SELECT * FROM DBILL WHERE BILLCODE = ?"), {order}), 0)
                  .toString(),
              q("已完成"));
}

TEST_F(DeliveryFromDocumentsTest, TheCopyCommandsTakeTheLinesOfAReceiptAndKeepTheHeader)
{
    // The receipt RK.1 is unapproved and holds one line of G2: 3 at 2.5, making 7.5.
    execSql(QStringLiteral(
        "INSERT INTO RKBILL (BILLCODE, BILLTYPE, DDATE, ISSH) VALUES ('RK.1', 'RK', '2024-03-02', FALSE)"));
    execSql(QStringLiteral("INSERT INTO RKBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) "
                           "VALUES ('RK.1', 1, 'G2', 'x', 3, 2.5, 7.5)"));
    onNew([&](TfrmSXCHBill &form) {
        form.choosePartner({q("C001"), q("华东客户")});
        ScriptedResponder responder;
        responder.answerBy(BillForms::confirmAll());
        // The partner is chosen before the copy command is triggered, and the picker is confirmed
        // with every line ticked.
        form.N5->trigger();
        // Discount 1; the unit price is the discounted price and the cost.
        EXPECT_EQ(lines(form), QStringList{QStringLiteral("G2:3:2.5:1:2.5:7.5:2.5")});
        // The partner shows as its code, a closing parenthesis, then its name.
        EXPECT_EQ(form.edtCustom->text(), q("C001)华东客户"));
        // The warehouse stays at the default and no order reference is set, because a copy keeps
        // the form's header.
        EXPECT_EQ(form.cbbStock->currentText(), QStringLiteral("分仓"));
        EXPECT_TRUE(form.edtDBillCode->text().isEmpty());
    });
}

TEST_F(DeliveryFromDocumentsTest, CopiedLinesTakeTheirPricesAtThePriceDecimals)
{
    // Each source holds a line of 3 at 1.005 (stored when prices had more decimals); the cost
    // of the purchase receipt's line is its own.
    execSql(QStringLiteral(
        "INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, ISSH) VALUES ('JH.1', 'JH', '2024-03-02', TRUE)"));
    execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY, "
                           "SPINPRICE) VALUES ('JH.1', 1, 'G2', 'x', 3, 1.005, 1, 1.005, 3.015, 1.0051)"));
    execSql(QStringLiteral(
        "INSERT INTO RKBILL (BILLCODE, BILLTYPE, DDATE, ISSH) VALUES ('RK.1', 'RK', '2024-03-02', FALSE)"));
    execSql(QStringLiteral("INSERT INTO RKBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) "
                           "VALUES ('RK.1', 1, 'G2', 'x', 3, 1.005, 3.015)"));
    execSql(QStringLiteral(
        "INSERT INTO LRBILL (BILLCODE, BILLTYPE, DDATE, ISSH) VALUES ('SC.1', 'SC', '2024-03-02', TRUE)"));
    execSql(QStringLiteral("INSERT INTO LRBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) "
                           "VALUES ('SC.1', 1, 'G2', 'x', 3, 1.005, 3.015)"));
    // type selects the copy picker and tells TakenLines how to read the source lines; cost is the
    // SPINPRICE expected in the stored line.
    struct Case {
        const char *type;
        const char *source;
        const char *cost;
    };
    // Only the JH line carries its own cost of 1.0051; for RK and SC the expected stored cost is
    // the source price 1.005, kept unrounded.
    const Case cases[] = {
        {"JH", "JH.1", "1.0051"},
        {"RK", "RK.1", "1.005"},
        {"SC", "SC.1", "1.005"},
    };
    const BillKind &kind = BillKind::salesDelivery();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const DataSet picked =
            BillPickerStore::forCopyPicker(dm(), QLatin1String(c.type)).lines(QLatin1String(c.source));
        BillLines lines(kind.lineColumns, &kind);
        lines.clear(); // numbers the slots
        const QList<BillRow> taken = TakenLines::copiedLines(picked, QLatin1String(c.type));
        ASSERT_EQ(taken.size(), 1);
        lines.setLine(1, taken[0]);
        // Shown as the price format shows any price; the amount follows the shown price.
        EXPECT_EQ(lines.text(TradeCol::SPPRICE, 1), QStringLiteral("1.01"));
        EXPECT_EQ(lines.text(TradeCol::JKPRICE, 1), QStringLiteral("1.01"));
        // The amount is 3 × 1.01 = 3.03, not the source's 3.015.
        EXPECT_EQ(lines.text(TradeCol::SPMONEY, 1), QStringLiteral("3.03"));

        Bill record = delivery(kCk, {});
        // linesToStore turns the grid's lines into the rows that BillStore writes.
        record.lines = lines.linesToStore();
        const QString code = BillStore(dm(), kind).saveNew(record, q("甲"));
        const DataSet stored = dm().query(
            QStringLiteral("SELECT SPPRICE, JKPRICE, SPMONEY, SPINPRICE FROM BUSBILL_2 WHERE BILLCODE = ?"), {code});
        ASSERT_EQ(stored.rowCount(), 1);
        QStringList values;
        for (int col = 0; col < 4; ++col)
            values << dec(stored.value(0, col)).toString();
        // Price, discounted price and amount are stored as shown (1.01, 1.01 and 3.03), while the
        // cost keeps its source digits.
        EXPECT_EQ(values.join(QLatin1Char(':')), QStringLiteral("1.01:1.01:3.03:") + QLatin1String(c.cost));
    }
}

} // namespace
