/*
 * Drives the assembly form TfrmSpZZBill, the disassembly form TfrmSpCXBill and the assembly list
 * TfrmSPZZ through their widgets against a test database. SetUp seeds two warehouses, four goods
 * and one bill of materials, PL.1, for product P. fill builds a complete header and one line, so
 * each case only spoils or extends it. whileShown opens a form with its first callable and runs
 * the checks in the second while it is shown. A ScriptedResponder, created before the action that
 * opens dialogs, answers them in order and records them. Stock is read back through stockOf as
 * text of the form quantity@price.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/production/Unit_SPZZ.h"
#include "windows/documents/production/Unit_SPZZBILL.h"
#include "windows/documents/production/Unit_SpCXBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// Assemblies and disassemblies through their entry forms and lists.

using namespace BillTestData;

using BillForms::putLine;
using BillForms::whileShown;
using FormTesting::q;

namespace {

// Both names are used for header warehouses and line warehouses alike; SetUp makes both active.
const QString kProducts = q("成品仓");
const QString kParts = q("配件仓");

// Types text into a header field as the user does, replacing what it held.
void retype(QLineEdit *edit, const QString &text)
{
    // Selecting everything first makes the typed keys replace the old text instead of appending.
    // An empty text becomes one Backspace over the selection, so clearing the field is also a user
    // edit rather than a setText.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

QString quantityOf(const TfrmAssemblyBill &form, int row)
{
    // Reads SPQTY of one grid line through the line model as text, so values such as 0.625 are
    // compared as written.
    return form.strGrid->lines().line(row).decimal(QStringLiteral("SPQTY")).toString();
}

class AssemblyWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The session is started under an operator name before any data is seeded or any form is
        // opened.
        BillForms::startFormSession(q("录入员"));
        for (const QString &warehouse : {kProducts, kParts})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {warehouse});
        for (const char *code : {"P", "G1", "G2", "G3"})
            execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPINPRICE) VALUES (?, ?, TRUE, 50)"),
                    {q(code), q("商品") + q(code)});
        // One product P needs 0.125 of G1 at 8 and 2 of G2 at 3.
        execSql(QStringLiteral("INSERT INTO BOM (BILLCODE, DDATE, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY, BILLQTY, "
                               "BILLSTATE, ISSH) VALUES ('PL.1', ?, 'P', ?, 1, 7, 7, 2.125, TRUE, TRUE)"),
                {QDate(2024, 3, 1), q("成品")});
        // The lines' amounts 0.125 x 8 = 1 and 2 x 3 = 6 add up to the header's SPMONEY 7, and
        // their quantities 0.125 + 2 add up to its BILLQTY 2.125.
        execSql(QStringLiteral("INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) VALUES "
                               "('PL.1', 1, 'G1', ?, 0.125, 8, 1)"),
                {q("商品G1")});
        execSql(QStringLiteral("INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) VALUES "
                               "('PL.1', 2, 'G2', ?, 2, 3, 6)"),
                {q("商品G2")});
    }
    void TearDown() override
    {
        // Resets the clock a test may have fixed before the database fixture is torn down.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // "从BOM物料单中选择", taking every line of PL.1.
    static void takeBillOfMaterials(TfrmAssemblyBill &form)
    {
        ScriptedResponder responder;
        // confirmAll answers the dialog that the menu action opens. The responder must exist
        // before trigger, because the dialog runs inside that call.
        responder.answerBy(BillForms::confirmAll());
        form.N4->trigger();
    }
    // A filled assembly: warehouse, product, quantity 2 and one line in the parts warehouse.
    static void fill(TfrmAssemblyBill &form)
    {
        // setEditText writes the warehouse name straight into the combo's text without going
        // through its drop-down.
        form.cbbStock->setEditText(kProducts);
        form.edtSpCode->setText(QStringLiteral("P"));
        form.edtSpName->setText(q("成品"));
        retype(form.edtQty, QStringLiteral("2"));
        putLine(form, 1, QStringLiteral("G1"), "3", "5");
        form.strGrid->SetCells(form.strGrid->lines().columnOf(QStringLiteral("CKNAME")), 1, kParts);
    }
};

TEST_F(AssemblyWindowsTest, TheMaterialsOfABillOfMaterialsFollowTheProductQuantity)
{
    TfrmSpZZBill form;
    // Taking PL.1 sets FIsBOM. From then on, each line of the bill shows its per-unit amount times
    // the product quantity in the header.
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建产品组装单"));
            EXPECT_EQ(form.N4->text(), q("从BOM物料单中选择"));
            EXPECT_EQ(form.lbStock->text(), q("所在仓库"));
            EXPECT_EQ(form.strGrid->Cells(11, 0), q("所在仓库"));
            takeBillOfMaterials(form);
            EXPECT_TRUE(form.FIsBOM);
            EXPECT_EQ(form.edtSpCode->text(), QStringLiteral("P"));
            EXPECT_EQ(form.edtQty->text(), QStringLiteral("1"));
            EXPECT_EQ(quantityOf(form, 1), QStringLiteral("0.125"));
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("7.00"));

            // Every stored decimal of a required quantity is scaled: 0.125 x 5 is 0.625, not 0.65.
            retype(form.edtQty, QStringLiteral("5"));
            EXPECT_EQ(quantityOf(form, 1), QStringLiteral("0.625"));
            EXPECT_EQ(quantityOf(form, 2), QStringLiteral("10"));
            // With quantity 5 the amount is the unit cost 7 times 5, and the bill quantity adds
            // the line quantities 0.625 + 10.
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("35.00"));
            EXPECT_EQ(form.edtPrice->text(), QStringLiteral("7.00"));
            EXPECT_EQ(form.edtBillQty->text(), QStringLiteral("10.625"));
            // A goods line of its own keeps its quantity.
            putLine(form, 3, QStringLiteral("G3"), "2", "1");
            retype(form.edtQty, QStringLiteral("3"));
            // At quantity 3 the bill lines become 0.125 x 3 and 2 x 3, while G3, typed by hand,
            // stays at 2.
            EXPECT_EQ(quantityOf(form, 1), QStringLiteral("0.375"));
            EXPECT_EQ(quantityOf(form, 2), QStringLiteral("6"));
            EXPECT_EQ(quantityOf(form, 3), QStringLiteral("2"));
            EXPECT_EQ(form.edtPrice->text(), QStringLiteral("7.67")); // (3 + 18 + 2) / 3

            // While the quantity is no number or 0 nothing is scaled and there is no unit cost.
            for (const char *typed : {"", "0", "-"}) {
                SCOPED_TRACE(typed);
                retype(form.edtQty, QLatin1String(typed));
                EXPECT_EQ(quantityOf(form, 2), QStringLiteral("6"));
                EXPECT_EQ(form.edtPrice->text(), QString());
            }
            // Saving refuses such a quantity.
            form.cbbStock->setEditText(kProducts);
            form.strGrid->SetCells(11, 1, kParts);
            form.strGrid->SetCells(11, 2, kParts);
            form.strGrid->SetCells(11, 3, kParts);
            {
                ScriptedResponder responder;
                responder.answerYes();
                form.btnSave->click();
                // Exactly one dialog, the refusal. An empty edtCode is how these tests see that
                // nothing was stored.
                ASSERT_EQ(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q("请输入本次组装的产品数量。"));
                EXPECT_TRUE(form.edtCode->text().isEmpty());
            }

            retype(form.edtQty, QStringLiteral("2"));
            {
                ScriptedResponder responder;
                responder.answerNo(); // not approved at once
                form.btnSave->click();
            }
            EXPECT_EQ(dec(scalar(QStringLiteral("SELECT SPQTY FROM SPZZ_2 WHERE BILLCODE = ? AND SH = 1"),
                                 {form.edtCode->text()})),
                      dec("0.25"));

            // "新建" keeps the bill of materials: a line of its material typed anew scales again.
            form.btnAdd->click();
            // The grid is emptied, but FIsBOM stays set. G2 typed with quantity 1 is therefore
            // scaled by its per-unit 2 from the bill: 2 x 4 = 8.
            EXPECT_TRUE(form.FIsBOM);
            EXPECT_FALSE(form.strGrid->lines().isLine(1));
            putLine(form, 1, QStringLiteral("G2"), "1", "3");
            retype(form.edtQty, QStringLiteral("4"));
            EXPECT_EQ(quantityOf(form, 1), QStringLiteral("8"));
        });

    // A new form starts without one.
    TfrmSpZZBill next;
    whileShown(
        next, [&] { next.AddRecord(); },
        [&] {
            EXPECT_FALSE(next.FIsBOM);
            putLine(next, 1, QStringLiteral("G2"), "1", "3");
            retype(next.edtQty, QStringLiteral("4"));
            // Without a bill of materials, the typed 1 stays 1 at product quantity 4.
            EXPECT_EQ(quantityOf(next, 1), QStringLiteral("1"));
        });
}

TEST_F(AssemblyWindowsTest, SavingSaysWhatIsMissingInItsOrder)
{
    struct Case {
        const char *name;
        bool assembles;
        // Spoils the filled form so that one check of the save fails.
        std::function<void(TfrmAssemblyBill &)> spoil;
        const char *warning;
        // When true, the warning is followed by the employee picker, which needs an answer of its
        // own.
        bool opensPicker = false;
    } cases[] = {
        {"no handler", true,
         [](TfrmAssemblyBill &f) {
             f.edtEmp->clear();
             // Handler and warehouse are both emptied; the handler warning comes first.
             f.cbbStock->setEditText(QString());
         },
         "请选择经手人。", true},
        {"no warehouse before no product", true,
         [](TfrmAssemblyBill &f) {
             f.cbbStock->setEditText(QString());
             f.edtSpCode->clear();
         },
         "请选择仓库。"},
        {"no product before no quantity", true,
         [](TfrmAssemblyBill &f) {
             f.edtSpCode->clear();
             retype(f.edtQty, QString());
         },
         "请点击产品编码框后面的小按钮选择本次需要组装的产品信息。"},
        {"no disassembled product", false, [](TfrmAssemblyBill &f) { f.edtSpCode->clear(); },
         "请点击产品编码后面的小按钮选择需要拆卸的产品信息。"},
        {"no quantity", false, [](TfrmAssemblyBill &f) { retype(f.edtQty, QString()); }, "请输入本次拆卸的产品数量。"},
        {"a line without its warehouse", true, [](TfrmAssemblyBill &f) { f.strGrid->SetCells(11, 1, QString()); },
         "表格中的物料资料填写不完整。如：数量、单价、所在仓库 等信息"},
        {"a disassembled line without its warehouse", false,
         [](TfrmAssemblyBill &f) { f.strGrid->SetCells(11, 1, QString()); },
         "表格中的物料资料填写不完整。如：数量、单价、收货仓库 等信息"},
        {"no line at all", true, [](TfrmAssemblyBill &f) { f.strGrid->lines().clear(); },
         "表格中的物料资料填写不完整。如：数量、单价、所在仓库 等信息"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both forms derive from TfrmAssemblyBill, so one fill and one set of checks serve both.
        // The wording of the messages differs between assembly and disassembly.
        std::unique_ptr<TfrmAssemblyBill> form;
        if (c.assembles)
            form = std::make_unique<TfrmSpZZBill>();
        else
            form = std::make_unique<TfrmSpCXBill>();
        whileShown(
            *form, [&] { form->AddRecord(); },
            [&] {
                fill(*form);
                c.spoil(*form);
                ScriptedResponder responder;
                responder.answerYes();
                if (c.opensPicker)
                    responder.answerNo(); // the employee picker the warning opens is closed
                form->btnSave->click();
                // At least one dialog, since in the handler case the picker is recorded after the
                // warning.
                ASSERT_GE(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q(c.warning));
                EXPECT_TRUE(form->edtCode->text().isEmpty());
            });
    }
    // Neither header table received a row from any case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SPZZ")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SPCX")).toInt(), 0);
}

TEST_F(AssemblyWindowsTest, ADisassemblysAmountFollowsItsPriceAndEachLineItsOwnWarehouse)
{
    // P starts with 3 in stock at 20 in the products warehouse.
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'P', 3, 20)"),
            {kProducts});
    QString code;
    TfrmSpCXBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建产品拆卸单"));
            EXPECT_EQ(form.lbQty->text(), q("产品数量"));
            EXPECT_EQ(form.strGrid->Cells(8, 0), q("拆卸数量"));
            EXPECT_EQ(form.strGrid->Cells(11, 0), q("收货仓库"));
            fill(form);
            retype(form.edtPrice, QStringLiteral("12"));
            // A disassembly's amount is its quantity times the typed price: 2 x 12 = 24.
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("24.00"));
            putLine(form, 2, QStringLiteral("G2"), "4", "2.5");
            form.strGridClick();
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("24.00")); // the lines never change it
            // The bill quantity adds the line quantities 3 + 4.
            EXPECT_EQ(form.edtBillQty->text(), QStringLiteral("7"));

            // The warehouse of one line from the drop-down over its cell.
            form.strGrid->SelectCell(11, 2);
            ASSERT_TRUE(form.cbbDetailStock->isVisible());
            form.cbbDetailStock->showPopup();
            const int index = form.cbbDetailStock->findText(kProducts);
            ASSERT_GT(index, 0);
            form.cbbDetailStock->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt sends only for user choices, so
            // the test emits it to write the choice into the cell.
            emit form.cbbDetailStock->activated(index);
            form.cbbDetailStock->hidePopup();
            EXPECT_EQ(form.strGrid->Cells(11, 2), kProducts);
            EXPECT_FALSE(form.cbbDetailStock->isVisible());
            // Moving to another column hides the box again.
            form.strGrid->SelectCell(9, 2);
            EXPECT_FALSE(form.cbbDetailStock->isVisible());

            ScriptedResponder responder;
            responder.answerYes().answerYes(); // approve at once, the flow's word
            form.btnSave->click();
            code = form.edtCode->text();
        });
    // Saved disassembly codes start with CX.
    ASSERT_TRUE(code.startsWith(QStringLiteral("CX."))) << code.toStdString();
    const DataSet header = dm().query(
        QStringLiteral("SELECT SPQTY, SPPRICE, SPMONEY, BILLQTY, ISSH FROM SPCX WHERE BILLCODE = ?"), {code});
    // The header keeps quantity, price and amount as typed, not totals of the lines.
    EXPECT_EQ(dec(header.value(0, 0)).toString() + QLatin1Char('x') + dec(header.value(0, 1)).toString() +
                  QLatin1Char('=') + dec(header.value(0, 2)).toString(),
              QStringLiteral("2x12=24"));
    EXPECT_TRUE(header.value(0, 4).toBool());
    // Approving took 2 of P out, leaving 3 - 2 = 1 at 20. Each line went into its own warehouse:
    // G1 3 at 5 into parts, and G2 4 at 2.5 into products, as chosen in the drop-down.
    EXPECT_EQ(stockOf(dm(), kProducts, QStringLiteral("P")), QStringLiteral("1@20"));
    EXPECT_EQ(stockOf(dm(), kParts, QStringLiteral("G1")), QStringLiteral("3@5"));
    EXPECT_EQ(stockOf(dm(), kProducts, QStringLiteral("G2")), QStringLiteral("4@2.5"));

    // Viewed again, it shows what is stored and takes no warehouse.
    TfrmSpCXBill view;
    whileShown(
        view, [&] { view.ViewRecord(code); },
        [&] {
            EXPECT_EQ(view.windowTitle(), q("查看产品拆卸单"));
            EXPECT_EQ(view.edtMoney->text(), QStringLiteral("24.00"));
            EXPECT_EQ(view.strGrid->Cells(11, 2), kProducts);
            view.strGrid->SelectCell(11, 1);
            EXPECT_FALSE(view.cbbDetailStock->isVisible());
            // In view mode neither the line drop-down nor the header warehouse box can be used.
            EXPECT_FALSE(view.cbbSelectStock->isEnabled());
        });
}

TEST_F(AssemblyWindowsTest, TheListApprovesOnceAndSearchesTheProduct)
{
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPNAME = ? WHERE SPCODE = 'P'"), {q("十字螺丝刀")});
    // Bill A's product name contains the searched text and bill B's equals it; their MYBILLCODE
    // values A and B tell the rows apart.
    for (const auto &[name, mine] : {std::pair{"十字螺丝刀", "A"}, std::pair{"螺丝", "B"}}) {
        TfrmSpZZBill form;
        whileShown(
            form, [&] { form.AddRecord(); },
            [&] {
                fill(form);
                form.edtSpName->setText(q(name));
                form.edtMyCode->setText(QLatin1String(mine));
                ScriptedResponder responder;
                // Each bill is saved without being approved.
                responder.answerNo();
                form.btnSave->click();
            });
    }
    TfrmSPZZ list;
    list.show();
    QApplication::setActiveWindow(&list);
    // The list must be the active window before its commands run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    EXPECT_EQ(list.windowTitle(), q("产品组装单管理"));
    ASSERT_EQ(list.DBGridMain->model()->rowCount(), 2);
    // Searches March 2024 on SPNAME. With like set, it matches names containing the text; without
    // it, only equal names. It returns each listed row's MYBILLCODE in the list's order.
    const auto found = [&](bool like) {
        list.SearchRecord(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("SPNAME"),
                          q("螺丝"), like, bsAll);
        QStringList mine;
        for (int row = 0; row < list.DBGridMain->model()->rowCount(); ++row)
            mine << list.DBGridMain->model()
                        ->fieldValue(list.DBGridMain->model()->dataRow(row), QStringLiteral("MYBILLCODE"))
                        .toString();
        return mine;
    };
    EXPECT_EQ(found(true), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(found(false), QStringList{QStringLiteral("B")});

    // The current row is approved without clicking it first: the stored lines are posted.
    ScriptedResponder responder;
    // After the exact search only B is listed, so all five calls act on B: approve, approve again,
    // delete while approved, unapprove, unapprove again.
    responder.answerYes().answerYes().answerYes().answerYes().answerYes();
    list.ConfirRecord();
    list.ConfirRecord();
    list.DelRecord();
    list.CancelRecord();
    list.CancelRecord();
    ASSERT_EQ(responder.shown().size(), 5u);
    EXPECT_EQ(responder.shown()[0].text, q("审核成功"));
    EXPECT_EQ(responder.shown()[1].text, q("单据已经处于审核状态，不需执行此操作。"));
    EXPECT_EQ(responder.shown()[2].text, q("单据已审核不能删除，请点击去审后再删除。"));
    EXPECT_EQ(responder.shown()[3].text, q("去审核成功"));
    EXPECT_EQ(responder.shown()[4].text, q("单据已经处于去审核状态，不需执行此操作。"));
    // Unapproving takes the stock back out to 0. P keeps the price 7.5 from the approval, which is
    // the line amount 3 x 5 over the product quantity 2.
    EXPECT_EQ(stockOf(dm(), kProducts, QStringLiteral("P")), QStringLiteral("0@7.5"));
    EXPECT_EQ(stockOf(dm(), kParts, QStringLiteral("G1")), QStringLiteral("0@0"));
}

} // namespace
