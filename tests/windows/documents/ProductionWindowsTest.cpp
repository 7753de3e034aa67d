/*
 * Drives the production documents through their real windows against a test database: material
 * issues and their returns, production receipts approved and unapproved from their list, and bills
 * of materials with their list. Each test opens a form modally through BillForms::whileShown and
 * fills it. It answers the message boxes the form raises with a ScriptedResponder, then checks the
 * stored header or lines and the warehouse stock. The fixture seeds one warehouse, goods G1 and
 * G2, ten G1 in stock at 5 and a workshop department numbered 7. TearDown clears any clock a test
 * pinned.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/BillPickerWindow.h"
#include "windows/documents/production/Unit_BOM.h"
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/documents/production/Unit_LRCHBill.h"
#include "windows/documents/production/Unit_LRTHBill.h"
#include "windows/documents/production/Unit_SCRK.h"
#include "windows/documents/production/Unit_SCRKBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

// Material issues and returns and production receipts through their windows.

using namespace BillTestData;

using BillForms::putLine;
using BillForms::whileShown;
using FormTesting::q;

namespace {

// The one warehouse every bill here uses; SetUp seeds it and hands it to the form session as the
// default.
const QString kMain = q("总仓");

class ProductionWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        BillForms::startFormSession(q("录入员"), kMain);
        // Sets iStockTip to 1 for every test in this fixture; it is the setting the sales tests
        // toggle to decide whether a delivery above stock asks first.
        globals().iStockTip = 1;
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kMain});
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
        // The only stock row is 10 of G1 at 5, so "10@5" is the untouched state read below; G2
        // starts with no stock row at all.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 5)"),
                {kMain});
        // Department 7 sits at the top level (parent 0); chooseDepartment(7, ...) in the tests
        // refers to it, and the forms show it as number and name joined by ")".
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, ?)"),
                {q("一车间")});
    }
    void TearDown() override
    {
        // Resets any clock a test pinned so it cannot carry over into the next test.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // Reads the stock of one goods code in the main warehouse as the text stockOf builds. The
    // numbers below work out as quantity and average price: 10 at 5 plus 5 at 8 gives 15 at 90 /
    // 15 = 6.
    QString stock(const char *goods = "G1") { return stockOf(dm(), kMain, QLatin1String(goods)); }
};

TEST_F(ProductionWindowsTest, AnIssueNeedsItsDepartmentAndPersonAndAReturnTakesItsLinesBack)
{
    QString issue;
    TfrmLRCHBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建领料出库单"));
            EXPECT_EQ(form.lbStock->text(), q("发料仓库"));
            EXPECT_EQ(form.lbDept->text(), q("领料部门"));
            EXPECT_EQ(form.lbLRMan->text(), q("领料人"));
            EXPECT_FALSE(form.edtCustom->isVisibleTo(&form));
            EXPECT_EQ(form.N4->text(), q("从BOM物料单中选择"));
            // One line of 4 G1 at 5, so the issue is worth 20 and leaves 10 - 4 = 6 in stock once
            // approved.
            putLine(form, 1, QStringLiteral("G1"), "4", "5");
            // Saves twice with something missing. The first save is refused for the department,
            // which is then chosen, so the second save is refused for the person; the empty code
            // after each refusal shows no number was drawn.
            for (const char *missing : {"请选择领料部门。", "请选择领料人。"}) {
                ScriptedResponder responder;
                responder.answerYes().answerNo(); // the warning, then the picker it opens is closed
                form.btnSave->click();
                ASSERT_GE(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q(missing));
                EXPECT_TRUE(form.edtCode->text().isEmpty());
                // Only the first pass lacks the department; choosing it here moves the next
                // refusal on to the missing person.
                if (form.edtDept->text().isEmpty())
                    form.chooseDepartment(7, q("7)一车间"));
            }
            form.edtLRMan->setText(q("李四"));
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes(); // approve at once, "审核成功", the flow's word
            form.btnSave->click();
            issue = form.edtCode->text();
        });
    // Issue numbers start with "LR."; streaming the code into the failure output shows what came
    // back instead.
    ASSERT_TRUE(issue.startsWith(QStringLiteral("LR."))) << issue.toStdString();
    const DataSet header = BillStore(dm(), BillKind::materialIssue()).header(issue);
    EXPECT_EQ(header.value(0, QStringLiteral("DEPTID")).toInt(), 7);
    EXPECT_EQ(header.value(0, QStringLiteral("LRMAN")).toString(), q("李四"));
    // The approved issue took its 4 out at once: 10 - 4 = 6, and the price of what remains stays
    // 5.
    EXPECT_EQ(stock(), QStringLiteral("6@5"));

    // Reopened, the department shows its number and name.
    TfrmLRCHBill view;
    // A separate form opened on the stored issue rebuilds the department field from the stored
    // DEPTID 7.
    whileShown(
        view, [&] { view.ViewRecord(issue); }, [&] { EXPECT_EQ(view.edtDept->text(), q("7)一车间")); });

    QString returned;
    TfrmLRTHBill back;
    whileShown(
        back, [&] { back.AddRecord(); },
        [&] {
            EXPECT_EQ(back.windowTitle(), q("新建领用退回单"));
            EXPECT_EQ(back.lbStock->text(), q("收料仓库"));
            EXPECT_EQ(back.N4->text(), q("从领用出库单中选择"));
            {
                ScriptedResponder responder;
                responder.answerBy(BillForms::confirmAll());
                // Picking from issues with every choice confirmed brings back the issue's single
                // line, so the return totals 4 × 5 = 20.00.
                back.N4->trigger();
            }
            EXPECT_EQ(back.edtSumMoney->text(), QStringLiteral("20.00"));
            back.chooseDepartment(7, q("7)一车间"));
            back.edtLRMan->setText(q("李四"));
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes();
            back.btnSave->click();
            returned = back.edtCode->text();
        });
    ASSERT_TRUE(returned.startsWith(QStringLiteral("LT."))) << returned.toStdString();
    // The approved return puts the 4 back: 6 + 4 = 10 at the unchanged price 5.
    EXPECT_EQ(stock(), QStringLiteral("10@5"));
}

TEST_F(ProductionWindowsTest, AProductionReceiptIsApprovedAndUnapprovedFromItsList)
{
    TfrmSCRKBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建生产入库单"));
            EXPECT_EQ(form.lbDept->text(), q("生产部门"));
            EXPECT_EQ(form.lbLRMan->text(), q("交货人"));
            // Unlike issues and returns, a production receipt offers no pick-from menu entry.
            EXPECT_FALSE(form.N4->isVisible());
            form.chooseDepartment(7, q("7)一车间"));
            form.edtLRMan->setText(q("李四"));
            // 5 of G1 at 8; approving it later averages with the 10 at 5 already there: (50 + 40)
            // / 15 = 6.
            putLine(form, 1, QStringLiteral("G1"), "5", "8");
            ScriptedResponder responder;
            responder.answerNo(); // not approved at once
            form.btnSave->click();
        });

    // The list is shown non-modally and made the active window so its grid and selection respond
    // as they do for a user.
    TfrmSCRK list;
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_EQ(list.windowTitle(), q("生产入库管理"));
    ASSERT_EQ(list.DBGridMain->model()->rowCount(), 1);
    QTableView *view = list.DBGridMain->view();
    // Selects the only row as a whole and passes the click on to the list, so ConfirRecord and
    // CancelRecord act on the unapproved receipt.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.DBGridMainCellClick();
    {
        ScriptedResponder responder;
        // Two scripted yeses answer the dialogs that the approval and the unapproval raise.
        responder.answerYes().answerYes();
        list.ConfirRecord();
        // Approving adds 5 at 8 to 10 at 5, giving 15 at 6; unapproving takes them out again, back
        // to 10@5.
        EXPECT_EQ(stock(), QStringLiteral("15@6"));
        list.CancelRecord();
        EXPECT_EQ(stock(), QStringLiteral("10@5"));
    }

    // The department is searched by its number; text that is not one finds nothing.
    const auto found = [&](const char *keyword, bool like) {
        // Searches March 2024 on the DeptID field; the like flag switches between an exact match
        // and a pattern match, and bsAll is passed unchanged on every call.
        list.SearchRecord(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("DeptID"),
                          QLatin1String(keyword), like, bsAll);
        return list.DBGridMain->model()->rowCount();
    };
    EXPECT_EQ(found("7", false), 1);
    EXPECT_EQ(found("8", false), 0);
    EXPECT_EQ(found("abc", false), 0);
    EXPECT_EQ(found("7", true), 1);
}

TEST_F(ProductionWindowsTest, ABillOfMaterialsIsKeptAndAnIssueTakesItsMaterialsUnmultiplied)
{
    QString bom;
    TfrmBOMBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建BOM物料单"));
            EXPECT_FALSE(form.cbbStock->isVisibleTo(&form)); // no warehouse
            // Columns 1 and 8 of the header row carry the titles for the material code and the
            // needed quantity.
            EXPECT_EQ(form.strGrid->Cells(1, 0), q("物料编码"));
            EXPECT_EQ(form.strGrid->Cells(8, 0), q("所需数量"));
            // Lines go in rows 1 and 3, leaving row 2 empty: G1 2 at 3 = 6 and G2 1.5 at 4 = 6.
            putLine(form, 1, QStringLiteral("G1"), "2", "3");
            putLine(form, 3, QStringLiteral("G2"), "1.5", "4");
            // Recalculates: quantities sum to 2 + 1.5 = 3.5 and amounts to 6 + 6 = 12.00, which
            // the cost price field takes over.
            form.strGridClick();
            EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("3.5"));
            EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("12.00"));
            EXPECT_EQ(form.edtPrice->text(), QStringLiteral("12.00")); // the cost price follows the amount
            {
                ScriptedResponder responder;
                responder.answerYes();
                // Saving without a product is refused with a single message that asks for the
                // product to be picked with the button beside its code.
                form.btnSave->click();
                ASSERT_EQ(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q("请点击产品编码框后面的小按钮选择产品信息。"));
            }
            form.edtSpCode->setText(QStringLiteral("P1"));
            form.edtSpName->setText(q("产品一"));
            form.edtPrice->setText(QStringLiteral("15")); // typed over after the last recalculation
            form.edtNote->setText(q("常用"));
            form.cbbState->setCurrentText(q("使用"));
            ScriptedResponder responder;
            responder.answerYes().answerYes(); // approve at once, the flow's word
            form.btnSave->click();
            bom = form.edtCode->text();
            // "新建" keeps the note and the state; the product and the lines go.
            form.btnAdd->click();
            EXPECT_EQ(form.edtNote->text(), q("常用"));
            EXPECT_EQ(form.edtSpCode->text(), QString());
            EXPECT_FALSE(form.strGrid->lines().isLine(1));
        });
    // Bills of materials are numbered with "PL."; the code is streamed into the failure output.
    ASSERT_TRUE(bom.startsWith(QStringLiteral("PL."))) << bom.toStdString();
    const DataSet header = dm().query(
        QStringLiteral("SELECT SPQTY, BILLQTY, SPMONEY, SPPRICE, ISSH, BILLSTATE FROM BOM WHERE BILLCODE = ?"), {bom});
    // The header holds product quantity 1, the lines' quantity sum 3.5 as BILLQTY, amount 12 and
    // the typed cost price 15, and it is approved and in use.
    EXPECT_EQ(dec(header.value(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(dec(header.value(0, 1)).toString(), QStringLiteral("3.5"));
    EXPECT_EQ(dec(header.value(0, 2)).toString(), QStringLiteral("12"));
    EXPECT_EQ(dec(header.value(0, 3)).toString(), QStringLiteral("15"));
    EXPECT_TRUE(header.value(0, 4).toBool());
    EXPECT_TRUE(header.value(0, 5).toBool());
    // The empty row 2 is not closed up: the lines keep SH 1 and 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(SH) FROM BOM_2 WHERE BILLCODE = ?"), {bom}).toInt(), 3);
    EXPECT_EQ(stock(), QStringLiteral("10@5")); // a bill of materials moves no stock

    // Reopened, the bill of materials (which names no warehouse) shows its product and price.
    TfrmBOMBill view;
    {
        // No answers are scripted around the view, so opening a bill that names no warehouse is
        // expected to raise no message.
        ScriptedResponder none;
        whileShown(
            view, [&] { view.ViewRecord(bom); },
            [&] {
                EXPECT_EQ(view.edtCode->text(), bom);
                // The stored 15 comes back in the two-decimal money format.
                EXPECT_EQ(view.edtPrice->text(), QStringLiteral("15.00"));
            });
    }

    TfrmLRCHBill issue;
    whileShown(
        issue, [&] { issue.AddRecord(); },
        [&] {
            ScriptedResponder responder;
            responder.answerBy(BillForms::confirmAll());
            // Picking from bills of materials with every choice confirmed fills the issue from the
            // one bill saved above.
            issue.N4->trigger();
            const BillLines &lines = issue.strGrid->lines();
            // The BOM lines arrive packed into rows 1 and 2, although G2 sat in row 3 of the bill
            // of materials, with that bill's quantities 2 and 1.5.
            EXPECT_EQ(lines.line(1).text(QStringLiteral("SPCODE")), QStringLiteral("G1"));
            EXPECT_EQ(lines.line(1).decimal(QStringLiteral("SPQTY")), dec("2"));
            EXPECT_EQ(lines.line(2).decimal(QStringLiteral("SPQTY")), dec("1.5"));
        });
}

TEST_F(ProductionWindowsTest, TheBillOfMaterialsListSearchesAndApprovesWithoutMovingStock)
{
    // Two unapproved bills dated 2020-01-01 with the same single line, 2 G1 at 3 for 6. PL.1
    // carries the search keyword in its product name and is in use; PL.2 is not in use.
    for (const auto &[code, product, inUse] : {std::tuple{"PL.1", "螺丝刀", true}, std::tuple{"PL.2", "扳手", false}}) {
        execSql(
            QStringLiteral(
                "INSERT INTO BOM (BILLCODE, DDATE, SPCODE, SPNAME, BILLSTATE, ISSH) VALUES (?, ?, 'P', ?, ?, FALSE)"),
            {QLatin1String(code), QDate(2020, 1, 1), q(product), inUse});
        execSql(QStringLiteral(
                    "INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPQTY, SPPRICE, SPMONEY) VALUES (?, 1, 'G1', 2, 3, 6)"),
                {QLatin1String(code)});
    }
    TfrmBOM list;
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_EQ(list.windowTitle(), q("BOM物料配置"));
    EXPECT_EQ(list.DBGridMain->model()->rowCount(), 2); // every bill, whatever its date
    // Lists the bill codes in view order, mapping each view row to its data row before reading the
    // field.
    const auto codes = [&] {
        QStringList shown;
        for (int row = 0; row < list.DBGridMain->model()->rowCount(); ++row)
            shown << list.DBGridMain->model()
                         ->fieldValue(list.DBGridMain->model()->dataRow(row), QStringLiteral("BILLCODE"))
                         .toString();
        return shown;
    };
    // The keyword matches PL.1's product name only.
    list.edtKey->setText(q("螺丝"));
    list.btnSearch->click();
    EXPECT_EQ(codes(), QStringList{QStringLiteral("PL.1")});
    // Setting the state box to out of use and handling the change leaves only PL.2.
    list.cbbState->setCurrentText(q("停用"));
    list.cbbStateChange();
    EXPECT_EQ(codes(), QStringList{QStringLiteral("PL.2")});
    list.btnRefresh->click(); // every bill again, and the bar says so
    // After the refresh PL.2 is listed before PL.1, the state box reads "all" again and the
    // keyword box is empty.
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("PL.2"), QStringLiteral("PL.1")}));
    EXPECT_EQ(list.cbbState->currentText(), q("全部"));
    EXPECT_TRUE(list.edtKey->text().isEmpty());

    QTableView *view = list.DBGridMain->view();
    // In that order row 1 is PL.1, which the commands below act on.
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.DBGridMainCellClick();
    ScriptedResponder responder;
    // Four yeses, one for each message the four commands below raise.
    responder.answerYes().answerYes().answerYes().answerYes();
    // Approval succeeds, deletion is then refused because the bill is approved, the first
    // unapproval succeeds and the second is refused because the bill is already unapproved; the
    // message texts below confirm each step.
    list.ConfirRecord();
    list.DelRecord();
    list.CancelRecord();
    list.CancelRecord();
    ASSERT_EQ(responder.shown().size(), 4u);
    EXPECT_EQ(responder.shown()[0].text, q("审核成功"));
    EXPECT_EQ(responder.shown()[1].text, q("单据已审核不能删除，请点击去审后再删除。"));
    EXPECT_EQ(responder.shown()[2].text, q("去审成功。"));
    EXPECT_EQ(responder.shown()[3].text, q("单据已经处于未审核状态，不需执行此操作。"));
    // The bill ends unapproved, and since none of these steps moves stock, G1 still reads 10@5.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM BOM WHERE BILLCODE = 'PL.1'")).toBool());
    EXPECT_EQ(stock(), QStringLiteral("10@5"));
}

} // namespace
