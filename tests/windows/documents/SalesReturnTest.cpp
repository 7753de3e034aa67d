/*
 * Tests sales-return bills from storage through approval, a two-client race, the edit form and the
 * list window. SetUp opens a form session and creates the one warehouse. The helpers save returns,
 * seed and read STOCKINFO rows as "qty@cost", and read back header columns through a fresh
 * BillStore each time. Window tests must call open() before codes() or selectRow(), because both
 * dereference list. ScriptedResponder objects answer each dialog the code under test raises and
 * are scoped to the step that raises it.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "support/TwoClients.h"
#include "windows/documents/Unit_SelectOtherBill.h"
#include "windows/documents/sales/Unit_SXTH.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace BillTestData;
using FormTesting::activate;
using FormTesting::q;

namespace {

// Every helper writes to and reads from this single warehouse; SetUp inserts it into ZLCKINFO with
// CKSTATE TRUE.
const QString kCk = QStringLiteral("总仓");

// Sales returns: what is stored, what approval does to the stock, and the windows.
class SalesReturnTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        BillForms::startFormSession(q("审核员"), kCk);
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kCk});
    }
    void TearDown() override
    {
        // The list window is destroyed before the base fixture tears down.
        list.reset();
        DmTest::TearDown();
    }

    static const BillKind &kind() { return BillKind::salesReturn(); }

    // A return of the lines, dated in the current month.
    QString save(const QList<LineSpec> &lines, const QString &customer = q("华东客户"))
    {
        // delivery() builds the lines for kCk, and only the kind() passed to BillStore makes the
        // bill a return, so the delivery test below can reuse the same shape under salesDelivery.
        Bill bill = delivery(kCk, lines);
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
        bill.header.setText(QStringLiteral("CUSNAME"), customer);
        return BillStore(dm(), kind()).saveNew(bill, q("录入员"));
    }
    // A new BillApproval is built for each call, and approval and un-approval use different
    // operator names.
    void approve(const QString &code) { BillApproval(dm(), kind()).approve(code, q("审核员"), true); }
    void unapprove(const QString &code) { BillApproval(dm(), kind()).unapprove(code, q("去审员")); }
    void seedStock(const char *goods, const char *qty, const char *cost)
    {
        // Quantity and cost pass through dec() and DbDecimal::toDb, so stock() reads them back in
        // the same decimal form.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {kCk, QLatin1String(goods), DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    // "qty@cost" of the goods' stock row, "none" without one.
    QString stock(const char *goods)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                       {kCk, QLatin1String(goods)});
        // "none" differs from "0@0": un-approving a return that created the row leaves a zero row
        // rather than deleting it.
        if (rows.isEmpty())
            return QStringLiteral("none");
        return dec(rows.value(0, 0)).toString() + QLatin1Char('@') + dec(rows.value(0, 1)).toString();
    }
    QVariant header(const QString &code, const char *column)
    {
        return BillStore(dm(), kind()).header(code).value(0, QLatin1String(column));
    }

    void open()
    {
        list = std::make_unique<TfrmSXTH>();
        list->show();
        QApplication::setActiveWindow(list.get());
        // A failed ASSERT here returns only from open(), so the calling test keeps running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }
    QStringList codes() const
    {
        QStringList result;
        // Rows are mapped through dataRow, so the list follows the grid's display order.
        const DataSetModel *model = list->DBGridMain->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QStringLiteral("BILLCODE")).toString();
        return result;
    }
    void selectRow(const QString &code, bool loadLines = true)
    {
        // indexOf gives -1 when the code is not shown, and the ASSERT then stops the helper before
        // it selects anything.
        const int row = int(codes().indexOf(code));
        ASSERT_GE(row, 0);
        QTableView *view = list->DBGridMain->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Passing false changes the current row without reloading the lines grid, so the lines of
        // the previously loaded bill stay on screen.
        if (loadLines)
            list->DBGridMainCellClick();
    }

    std::unique_ptr<TfrmSXTH> list;
};

TEST_F(SalesReturnTest, AReturnIsStoredWithoutDiscountCostOrBillDiscountAndAnEditKeepsItsCounters)
{
    Bill bill = delivery(
        kCk,
        {{QStringLiteral("A"), "2", "3", 1}, {QStringLiteral("B"), "1", "4", 2}, {QStringLiteral("C"), "1", "5", 5}});
    // The 0.8 line discount and the 3 bill discount must be dropped on save, while WLMONEY 7 is
    // kept.
    bill.lines[0].setDecimal(QStringLiteral("JK"), dec("0.8")); // what a caller might leave behind
    bill.header.setDecimal(QStringLiteral("YHMONEY"), dec("3"));
    bill.header.setDecimal(QStringLiteral("WLMONEY"), dec("7"));
    const QString code = BillStore(dm(), kind()).saveNew(bill, q("录入员"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("XT.")));
    // 2×3 + 1×4 + 1×5 = 15, with no discount applied to it.
    EXPECT_EQ(dec(header(code, "BILLMONEY")), dec("15"));
    EXPECT_EQ(dec(header(code, "YSMONEY")), dec("15"));
    EXPECT_EQ(dec(header(code, "YHMONEY")), Decimal());
    EXPECT_EQ(dec(header(code, "WLMONEY")), dec("7"));
    EXPECT_EQ(dec(header(code, "GETEDMONEY")), Decimal());

    const auto lines = [&] {
        QStringList out;
        const DataSet rows = BillStore(dm(), kind()).lines(code);
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Each line is encoded as SH:SPPRICE:JK:JKPRICE:SPINPRICE:SPINMONEY, so line A becomes
            // "1:3:1:3:0:0".
            QStringList parts{rows.value(r, QStringLiteral("SH")).toString()};
            for (const char *c : {"SPPRICE", "JK", "JKPRICE", "SPINPRICE", "SPINMONEY"})
                parts << dec(rows.value(r, QLatin1String(c))).toString();
            out << parts.join(QLatin1Char(':'));
        }
        return out;
    };
    // SH keeps the given 1, 2, 5 from the fourth LineSpec field and is not renumbered.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1:3:1:3:0:0"), QStringLiteral("2:4:1:4:0:0"),
                                    QStringLiteral("5:5:1:5:0:0")}));

    // Setting counters and flags directly shows which ones saveEdit keeps: GETEDMONEY, ISPRINT,
    // SHMAN and INPUTDATE survive, ISOVER and ISSH are cleared, and YSMONEY is recomputed as 1×9 =
    // 9.
    execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 2, ISPRINT = TRUE, SHMAN = '前审核员', "
                           "INPUTDATE = '2024-01-01 08:00:00', ISOVER = TRUE WHERE BILLCODE = ?"),
            {code});
    Bill edited = delivery(kCk, {{QStringLiteral("A"), "1", "9"}});
    edited.billCode = code;
    BillStore(dm(), kind()).saveEdit(edited, q("修改员"));
    EXPECT_EQ(dec(header(code, "GETEDMONEY")), dec("2"));
    EXPECT_TRUE(header(code, "ISPRINT").toBool());
    EXPECT_EQ(header(code, "SHMAN").toString(), q("前审核员"));
    EXPECT_EQ(header(code, "INPUTDATE").toString(), QStringLiteral("2024-01-01 08:00:00"));
    EXPECT_FALSE(header(code, "ISOVER").toBool());
    EXPECT_FALSE(header(code, "ISSH").toBool());
    EXPECT_EQ(dec(header(code, "YSMONEY")), dec("9"));
}

TEST_F(SalesReturnTest, ApprovalPutsTheQuantitiesBackAndNeverTouchesTheCost)
{
    // Each case holds the seeded quantity at cost 4.5, the return lines, and the expected stock
    // after approval and after un-approval.
    struct Case {
        const char *name;
        const char *seeded; // stock quantity before, nullptr: no stock row
        QList<LineSpec> lines;
        const char *approved, *unapproved;
    } cases[] = {
        {"a stock row", "10", {{QStringLiteral("G"), "3"}}, "13@4.5", "10@4.5"},
        {"no stock row: created without cost", nullptr, {{QStringLiteral("G"), "3"}}, "3@0", "0@0"},
        {"one goods on two lines", "10", {{QStringLiteral("G"), "2"}, {QStringLiteral("G"), "3"}}, "15@4.5", "10@4.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the table keeps the previous case's stock row out of this one.
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.seeded)
            seedStock("G", c.seeded, "4.5");
        const QString code = save(c.lines);
        // A nonzero GETEDMONEY shows that the approve/unapprove round trip leaves it and ISOVER
        // alone.
        execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 1 WHERE BILLCODE = ?"), {code});
        approve(code);
        EXPECT_EQ(stock("G"), QString::fromLatin1(c.approved));
        unapprove(code);
        EXPECT_EQ(stock("G"), QString::fromLatin1(c.unapproved));
        // Re-approving adds the quantity only once more: 10 + 3 = 13 again rather than 16, and 10
        // + 2 + 3 = 15 for the split lines.
        approve(code);
        EXPECT_EQ(stock("G"), QString::fromLatin1(c.approved)); // once, as the first time
        EXPECT_EQ(dec(header(code, "GETEDMONEY")), dec("1"));
        EXPECT_FALSE(header(code, "ISOVER").toBool());
    }
}

TEST_F(SalesReturnTest, AReturnNamedByAReceiptLineKeepsItsApproval)
{
    seedStock("G", "10", "4.5");
    const QString code = save({{QStringLiteral("G"), "3"}});
    approve(code);
    // A receipt line whose BUSBILLCODE names the return makes unapprove throw a refusal, and the
    // stock stays at 13.
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK.1', ?, 1)"), {code});
    try {
        unapprove(code);
        ADD_FAILURE() << "un-approved";
    } catch (const BillError &e) {
        EXPECT_TRUE(e.isRefusal());
        EXPECT_TRUE(e.message().startsWith(q("该单已经进行过销售收款单结算，不能去审。")));
    }
    EXPECT_EQ(stock("G"), QStringLiteral("13@4.5"));
}

TEST_F(SalesReturnTest, TwoClientsApprovingOneReturnMoveTheStockOnce)
{
    seedStock("G", "10", "4.5");
    const QString code = save({{QStringLiteral("G"), "3"}});
    // Each client gets its own connection to the same database file, and both approve the same
    // code.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(kind(), db).approve(code, QStringLiteral("客户端%1").arg(client), true);
    });
    // The second finds the return approved and is refused; the stock moves once.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    EXPECT_EQ(stock("G"), QStringLiteral("13@4.5"));
}

TEST_F(SalesReturnTest, TheFormTakesADeliverysLinesAtTheirDiscountedPrice)
{
    // A delivery with one goods on two lines, the second discounted.
    Bill sold = delivery(kCk, {{QStringLiteral("G"), "2", "10"}, {QStringLiteral("G"), "1", "10"}});
    // The delivery is dated before the return, and its second line carries JK 0.8 with JKPRICE and
    // SPMONEY 8.
    sold.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 2));
    sold.lines[1].setDecimal(QStringLiteral("JK"), dec("0.8"));
    sold.lines[1].setDecimal(QStringLiteral("JKPRICE"), dec("8"));
    sold.lines[1].setDecimal(QStringLiteral("SPMONEY"), dec("8"));
    BillStore(dm(), BillKind::salesDelivery()).saveNew(sold, q("甲"));

    TfrmSXTHBill form;
    ScriptedResponder shown;
    // The checks run inside the responder while the form's dialog is up, and close() lets the
    // AddRecord call at the end return.
    shown.answerBy([&](QDialog &) {
        activate(&form);
        EXPECT_EQ(form.strGrid->ColCount(), 12);
        EXPECT_TRUE(form.edtYhMoney->isHidden());
        form.choosePartner({q("C001"), q("华东客户")});
        // This text checks that the taken lines replace the existing grid rows instead of being
        // appended below them.
        form.strGrid->lines().setText(1, 4, QStringLiteral("OLD")); // replaced
        {
            ScriptedResponder picker;
            picker.answerBy([](QDialog &dialog) {
                // The picker must be asked for bills of type "XS"; it clicks BitBtn1 and then
                // btnSelect.
                auto &other = dynamic_cast<TfrmSelectOtherBill &>(dialog);
                EXPECT_EQ(other.FstrBillType, QStringLiteral("XS"));
                other.BitBtn1->click();
                other.btnSelect->click();
            });
            form.N4->trigger();
        }
        QStringList taken;
        // Columns 1, 8, 9 and 10 give goods, quantity, price and amount. The discounted line
        // arrives at JKPRICE 8 rather than 10, row 3 stays empty, and the total is 20 + 8 = 28.00.
        for (int row = 1; row <= 3; ++row)
            taken << form.strGrid->Cells(1, row) + QLatin1Char(':') + form.strGrid->Cells(8, row) + QLatin1Char(':') +
                         form.strGrid->Cells(9, row) + QLatin1Char(':') + form.strGrid->Cells(10, row);
        EXPECT_EQ(taken, (QStringList{QStringLiteral("G:2:10.00:20.00"), QStringLiteral("G:1:8.00:8.00"),
                                      QStringLiteral(":::")}));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("28.00"));
        EXPECT_EQ(form.edtCustom->text(), q("C001)华东客户")); // the header stays

        // A typed amount gives the price; a blank amount leaves the return incomplete.
        form.strGrid->SetCells(10, 2, QStringLiteral("9"));
        EXPECT_EQ(form.strGrid->Cells(9, 2), QStringLiteral("9.00"));
        form.strGrid->SetCells(10, 2, QString());
        EXPECT_FALSE(form.strGrid->lines().complete());
        form.close();
    });
    form.AddRecord();
}

TEST_F(SalesReturnTest, TheListGuardsApprovedReturnsAndActsOnlyOnTheLinesShown)
{
    // Two returns with different customers, only one of them approved.
    const QString plain = save({{QStringLiteral("G"), "1"}}, q("五金店"));
    const QString quoted = save({{QStringLiteral("G"), "1"}}, q("O'Brien"));
    approve(quoted);
    open();
    EXPECT_EQ(codes(), (QStringList{quoted, plain}));

    // A quote in the keyword matches literally.
    list->cbbField->refill();
    // The field combo is refilled before its entry is chosen by text; the keyword's apostrophe
    // must match as a literal character in the like search.
    list->cbbField->setCurrentIndex(list->cbbField->findText(q("客户名称")));
    list->edtKey->setText(q("O'Brien"));
    list->cbxLike->setChecked(true);
    list->btnSearch->click();
    EXPECT_EQ(codes(), QStringList{quoted});
    list->btnRefresh->click(); // back to the month, no field
    EXPECT_EQ(codes(), (QStringList{quoted, plain}));

    selectRow(quoted);
    // Modify and delete on the approved return each show exactly one warning, even when every
    // question is answered yes.
    for (QToolButton *command : {list->btnMod, list->btnDel}) {
        ScriptedResponder responder;
        responder.answerYes();
        command->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
    }
    {
        ScriptedResponder responder;
        // View opens a dialog with the view title, and rejecting it closes it.
        responder.answerBy([](QDialog &dialog) { dialog.reject(); });
        list->btnView->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, q("查看销售退货单"));
    }

    // The lines grid still shows the approved return's lines: the other one is not approved.
    selectRow(plain, false);
    {
        ScriptedResponder responder;
        responder.answerYes();
        list->btnSh->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("请点击需要操作的数据行。"));
    }
    EXPECT_FALSE(header(plain, "ISSH").toBool());
}

} // namespace
