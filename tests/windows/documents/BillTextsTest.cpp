/*
 * Checks the wording of the messages and hints that document windows show where document kinds
 * differ. SetUp opens a form session for the approver and seeds one warehouse and goods G1 with
 * barcode 6901 and 10 in stock. Each test then saves or builds a document, opens a list window or
 * an entry form, and drives it while a ScriptedResponder records every message box. The tests
 * compare each box's kind, title and text, and query the tables where a refused action must store
 * nothing. TearDown rolls back any transaction a test took by hand, clears the clock override,
 * then runs the base teardown.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/production/Unit_BOM.h"
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/documents/purchase/Unit_CKJHD.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/documents/sales/Unit_SXCHD.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The texts the document windows show where the kinds differ from one another.

using namespace BillTestData;

using BillForms::whileShown;
using FormTesting::q;

namespace {

const QString kMain = q("总仓");

class BillTextsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The session's warehouse is kMain, the same name as the warehouse row inserted next.
        BillForms::startFormSession(q("审核员"), kMain);
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kMain});
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPSN) VALUES ('G1', ?, TRUE, '6901')"),
                {q("商品G1")});
        // Ten of G1 in kMain at price 5, more than the 2 that each document saved by saveDocument
        // carries.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 5)"),
                {kMain});
    }
    void TearDown() override
    {
        // A test that held a transaction open by hand gives it back.
        if (m_heldTransaction)
            dm().database().rollback();
        // Clearing the clock override keeps a time set in one test out of the next.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // A document of the kind as its form stores it, dated within the lists' month.
    QString saveDocument(const BillKind &kind)
    {
        Bill bill = delivery(kMain, {{QStringLiteral("G1"), "2"}});
        // Kinds without an order table are saved with no DBILLCODE in the header, while order
        // kinds keep the header as delivery() built it.
        if (kind.orderTable.isEmpty())
            bill.header.remove(QStringLiteral("DBILLCODE"));
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 15));
        return BillStore(dm(), kind).saveNew(bill, q("录入员"));
    }
    QString saveBillOfMaterials()
    {
        // The bill of materials is written straight into BOM and BOM_2 under the fixed code PL.1:
        // one line of G1, 2 at 3 making 6, stored unapproved with ISSH FALSE.
        execSql(QStringLiteral("INSERT INTO BOM (BILLCODE, DDATE, SPCODE, SPNAME, BILLSTATE, ISSH) "
                               "VALUES ('PL.1', ?, 'P', ?, TRUE, FALSE)"),
                {QDate(2024, 3, 15), q("螺丝刀")});
        execSql(QStringLiteral("INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPQTY, SPPRICE, SPMONEY) "
                               "VALUES ('PL.1', 1, 'G1', 2, 3, 6)"));
        return QStringLiteral("PL.1");
    }

    // The connection's transaction taken by hand: an approval cannot start its own.
    void holdTransaction()
    {
        // The flag is set only after the transaction really began, so TearDown rolls back only a
        // transaction this helper took.
        ASSERT_TRUE(dm().database().transaction());
        m_heldTransaction = true;
    }

    // Shows the list, waits until it is the active window, finds the grid row whose BILLCODE
    // equals code, selects that whole row and calls the cell-click handler as a click would. The
    // last check confirms the list took the code as its current document. A failed ASSERT ends
    // only this helper, not the calling test.
    static void openAndPick(TfrmTradeList &list, const QString &code)
    {
        list.show();
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        const DataSetModel *model = list.DBGridMain->model();
        int row = -1;
        // The search stops at the first matching row; row stays -1 when none matches, and the next
        // assertion reports the code.
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->fieldValue(model->dataRow(r), QStringLiteral("BILLCODE")).toString() == code)
                row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        QTableView *view = list.DBGridMain->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.DBGridMainCellClick();
        ASSERT_EQ(list.currentBillCode(), code);
    }

private:
    bool m_heldTransaction = false;
};

TEST_F(BillTextsTest, AFailedUnapprovalSaysQuShenForOrdersAndBillsOfMaterialsAndQuShenHeForTheRest)
{
    // Each case pairs the saving step, the BillKind, the list window to open, the expected box
    // kind and the head text; orders and the bill of materials share one head, the delivery has a
    // longer one, and the box is a warning only for the two orders.
    const struct {
        const char *kind;
        std::function<QString()> save;
        const BillKind &billKind;
        std::function<std::unique_ptr<TfrmTradeList>()> list;
        MsgKind box;
        const char *head;
    } cases[] = {
        {"customer order", [&] { return saveDocument(BillKind::customerOrder()); }, BillKind::customerOrder(),
         [] { return std::make_unique<TfrmSXCHD>(); }, MsgKind::Warning, "单据去审失败。"},
        {"purchase order", [&] { return saveDocument(BillKind::purchaseOrder()); }, BillKind::purchaseOrder(),
         [] { return std::make_unique<TfrmCKJHD>(); }, MsgKind::Warning, "单据去审失败。"},
        {"bill of materials", [&] { return saveBillOfMaterials(); }, BillKind::billOfMaterials(),
         [] { return std::make_unique<TfrmBOM>(); }, MsgKind::Error, "单据去审失败。"},
        {"sales delivery", [&] { return saveDocument(BillKind::salesDelivery()); }, BillKind::salesDelivery(),
         [] { return std::make_unique<TfrmSXCH>(); }, MsgKind::Error, "单据去审核失败。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString code = c.save();
        // The document is approved first, so the list's un-approve button has an approval to take
        // back.
        BillApproval(dm(), c.billKind).approve(code, q("审核员"), true);
        const std::unique_ptr<TfrmTradeList> list = c.list();
        openAndPick(*list, code);
        // Another client takes the approval back meanwhile: the list's un-approval fails.
        BillApproval(dm(), c.billKind).unapprove(code, q("别人"));

        ScriptedResponder responder;
        responder.answerYes();
        list->btnNoSh->click();
        // Exactly one box is recorded after the single scripted yes, and its text is the head
        // followed by the shared refresh advice.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, c.box);
        EXPECT_EQ(responder.shown()[0].text, q(c.head) + q("单据已经处于去审核状态或已被删除，请刷新后再操作。"));
    }
}

TEST_F(BillTextsTest, AnApprovalThatCannotStartSaysProcessingFailedInAFormWarningAndAListError)
{
    const QString code = saveDocument(BillKind::salesDelivery());

    TfrmSXCH list;
    openAndPick(list, code);
    // From here on, both the list and the form try to approve while the connection is already
    // inside a transaction.
    holdTransaction();
    {
        ScriptedResponder responder;
        responder.answerYes();
        list.btnSh->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
        EXPECT_TRUE(responder.shown()[0].text.startsWith(q("处理失败："))) << responder.shown()[0].text.toStdString();
    }

    TfrmSXCHBill form;
    whileShown(
        form, [&] { form.EditRecord(code); },
        [&] {
            ScriptedResponder responder;
            responder.answerYes();
            // AuditBill returns false when the approval did not go through.
            EXPECT_FALSE(form.AuditBill());
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
            EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
            EXPECT_TRUE(responder.shown()[0].text.startsWith(q("处理失败：")))
                << responder.shown()[0].text.toStdString();
        });
    // After both failed attempts the delivery in BUSBILL is still unapproved.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {code}).toBool());
}

TEST_F(BillTextsTest, AStockTakeLineWithoutItsCountNamesTheCountedQuantity)
{
    TfrmKCPDBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            form.edtSN->setText(QStringLiteral("6901"));
            form.edtSNKeyPress();
            BillLines &lines = form.strGrid->lines();
            ASSERT_EQ(lines.line(1).text(QStringLiteral("SPCODE")), QStringLiteral("G1"));
            lines.setText(lines.columnOf(QStringLiteral("SPPDQTY")), 1, QString());

            ScriptedResponder responder;
            responder.answerYes();
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
            EXPECT_EQ(responder.shown()[0].text, q("表格中的商品资料填写不完整。如：本次盘点数量等商品信息"));
        });
    // The refused save leaves PDBILL empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PDBILL")).toInt(), 0);
}

TEST_F(BillTextsTest, TheBillOfMaterialsFormSaysWhatItIsFor)
{
    TfrmBOMBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            // The hint must be shown on a new bill of materials, not only set.
            EXPECT_TRUE(form.lbHint->isVisible());
            EXPECT_EQ(form.lbHint->text(),
                      q("说明：BOM物料单反映了产品与物料配件之间的所需关系，可应用于产品组装与拆卸单中"));
        });
}

} // namespace
