/*
 * Walks one user through the main window: the assembly list, a new assembly filled from a bill of
 * materials and then approved, and a disassembly saved and approved at once and then un-approved
 * from its list. Stock is read from STOCKINFO after each approval. SetUp fixes the clock, the user
 * and the number formats, and creates two warehouses, three goods, the parts stock and a bill of
 * materials for one lamp. Nested ScriptedResponders answer each modal form and picker in the order
 * they open.
 */
#include "FlowSteps.h"
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "support/DmTest.h"
#include "windows/documents/BillPickerWindow.h"
#include "windows/documents/production/Unit_SPZZ.h"
#include "windows/documents/production/Unit_SPZZBILL.h"
#include "windows/documents/production/Unit_SpCX.h"
#include "windows/documents/production/Unit_SpCXBill.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A new user assembles a product from a bill of materials and takes another one apart, through
// the menu, the lists and the entry forms.

namespace {

const QString kProducts = QString::fromUtf8("成品仓");
const QString kParts = QString::fromUtf8("配件仓");

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The list the menu item opens as the current tab.
template<typename List>
List &openList(TfrmMain &main, const char *menuItem)
{
    // Triggers the named menu action and takes the main page's current tab as the list it opened.
    QAction *item = main.menuItem(QLatin1String(menuItem));
    EXPECT_NE(item, nullptr);
    item->trigger();
    auto *list = qobject_cast<List *>(main.mainPage()->currentWidget());
    EXPECT_NE(list, nullptr);
    return *list;
}

// Types into a header field, replacing what it held.
void retype(QLineEdit *edit, const QString &text)
{
    // Selecting all first makes the typed keys replace the old text rather than add to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Uses an empty database from DmTest, which SetUp fills before every test.
class AssemblyFlowTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fixed time keeps the document dates the same on every run. TearDown removes it.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30)); });
        Settings &g = globals();
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = q("王经理");
        g.DefaultEmp = q("张三");
        // These formats set how the forms show numbers, for example the money as 56.00.
        g.CountSet = QStringLiteral("0.");
        g.PriceSet = QStringLiteral("0.00");
        g.MoneySet = QStringLiteral("0.00");
        for (const QString &warehouse : {kProducts, kParts})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {warehouse});
        for (const auto &[code, name, price] :
             {std::tuple{"P", "台灯", "50"}, {"G1", "灯罩", "8"}, {"G2", "灯泡", "3"}})
            execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, SPINPRICE) VALUES (?, ?, TRUE, ?)"),
                    {QLatin1String(code), q(name), QLatin1String(price)});
        // The parts warehouse starts with 10 shades at 8 and 20 bulbs at 3.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 8)"),
                {kParts});
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G2', 20, 3)"),
                {kParts});
        // One lamp takes one shade at 8 and two bulbs at 3.
        execSql(QStringLiteral("INSERT INTO BOM (BILLCODE, DDATE, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY, BILLQTY, "
                               "BILLSTATE, ISSH) VALUES ('PL.1', ?, 'P', ?, 1, 14, 14, 3, TRUE, TRUE)"),
                {QDate(2024, 5, 2), q("台灯")});
        // Each line's money is its quantity times its price, so the shade is 1 x 8 = 8 and the
        // bulbs 2 x 3 = 6. Together they make the lamp's price of 14.
        for (const auto &[sh, code, qty, price] : {std::tuple{1, "G1", "1", "8"}, {2, "G2", "2", "3"}})
            execSql(QStringLiteral("INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) "
                                   "VALUES ('PL.1', ?, ?, ?, ?, ?, ?)"),
                    {sh, QLatin1String(code), QLatin1String(code), QLatin1String(qty), QLatin1String(price),
                     QString::number(QString::fromLatin1(qty).toInt() * QString::fromLatin1(price).toInt())});
        registerShellWindows();
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // Reads one stock row as "quantity@price", or "none" when the warehouse holds no such goods.
    QString stock(const QString &warehouse, const char *goods)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                       {warehouse, QLatin1String(goods)});
        if (rows.isEmpty())
            return QStringLiteral("none");
        return DbDecimal::fromDb(rows.value(0, 0)).toString() + QLatin1Char('@') +
               DbDecimal::fromDb(rows.value(0, 1)).toString();
    }
};

TEST_F(AssemblyFlowTest, ALampIsAssembledFromItsBillOfMaterialsAndAnotherTakenApart)
{
    TfrmMain main;
    main.show();
    activate(main);

    // 产品组装单管理 → 新建 → 从BOM物料单中选择 → four lamps → warehouses → save → approve.
    auto &assemblies = openList<TfrmSPZZ>(main, "mmZZ");
    EXPECT_EQ(main.mainPage()->tabText(main.mainPage()->currentIndex()), q("产品组装单管理"));
    QString assembled;
    {
        ScriptedResponder responder;
        // Runs while the new assembly form is open and modal, and fills it in the way a user
        // would.
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSpZZBill &>(dialog);
            activate(form);
            {
                // The bill picker selects the first bill, PL.1, and returns it to the form.
                ScriptedResponder picker;
                picker.answerBy([](QDialog &d) {
                    auto &bills = dynamic_cast<BillPickerWindow &>(d);
                    bills.BitBtn1->click();
                    bills.btnSelect->click();
                });
                form.N4->trigger();
            }
            activate(form);
            EXPECT_EQ(form.edtSpName->text(), q("台灯"));
            // Four lamps scale the lines to 4 shades and 8 bulbs. The money becomes 4 x 14 = 56.
            retype(form.edtQty, QStringLiteral("4"));
            EXPECT_EQ(form.strGrid->Cells(8, 1), QStringLiteral("4"));
            EXPECT_EQ(form.strGrid->Cells(8, 2), QStringLiteral("8"));
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("56.00"));
            EXPECT_EQ(form.edtPrice->text(), QStringLiteral("14.00"));
            // The finished lamps go to the products warehouse. Choosing the parts warehouse sets
            // it on every line.
            chooseItem(form.cbbStock, kProducts);
            chooseItem(form.cbbSelectStock, kParts);
            EXPECT_EQ(form.strGrid->Cells(11, 1), kParts);
            EXPECT_EQ(form.strGrid->Cells(11, 2), kParts);

            // Answering No to the approval question leaves the document saved but not approved.
            ScriptedResponder question;
            question.answerNo();
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            ASSERT_EQ(question.shown().size(), 1u);
            EXPECT_EQ(question.shown()[0].text, q("单据保存成功，审核后单据正式生效，是否审核？"));
            assembled = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(assemblies.btnAdd, Qt::LeftButton);
    }
    ASSERT_TRUE(assembled.startsWith(QStringLiteral("ZZ."))) << assembled.toStdString();
    activate(main);
    // Selecting the new document's row shows its two parts lines and lets the list approve it.
    clickRow(*assemblies.DBGridMain, QStringLiteral("BILLCODE"), assembled);
    EXPECT_EQ(assemblies.DBGridDetail->model()->rowCount(), 2);
    EXPECT_EQ(stock(kParts, "G1"), QStringLiteral("10@8")); // nothing moves before approval
    {
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(assemblies.btnSh, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("审核成功"));
    }
    // Approval moves four lamps in at 14, and takes 4 shades and 8 bulbs out of the parts.
    EXPECT_EQ(stock(kProducts, "P"), QStringLiteral("4@14"));
    EXPECT_EQ(stock(kParts, "G1"), QStringLiteral("6@8"));
    EXPECT_EQ(stock(kParts, "G2"), QStringLiteral("12@3"));

    // 产品拆卸单管理 → 新建: one lamp taken apart, its shade back into the parts warehouse at 9.
    auto &disassemblies = openList<TfrmSpCX>(main, "mmCX");
    QString taken;
    {
        ScriptedResponder responder;
        // The disassembly form takes one lamp out of the products warehouse and puts its shade
        // back into the parts warehouse.
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSpCXBill &>(dialog);
            activate(form);
            chooseItem(form.cbbStock, kProducts);
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &d) {
                    auto &goods = dynamic_cast<TfrmSelectSp &>(d);
                    clickRow(*goods.gdGrid, QStringLiteral("SPCODE"), QStringLiteral("P"));
                    QTest::mouseClick(goods.btnSelect, Qt::LeftButton);
                });
                // The goods picker selects P. The form then shows its name and its purchase price
                // of 50.
                form.edtSpCodeButton->trigger();
            }
            activate(form);
            EXPECT_EQ(form.edtSpName->text(), q("台灯"));
            EXPECT_EQ(form.edtPrice->text(), QStringLiteral("50.00")); // its purchase price
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("50.00"));
            // Typing the price again replaces 50 with 14, and the money follows the price.
            retype(form.edtPrice, QStringLiteral("14"));
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("14.00"));
            pickGoods(form, QStringLiteral("G1"));
            activate(form);
            // Sets the shade line's price to 9, then selects its warehouse cell so that the chosen
            // warehouse goes to that line.
            form.strGrid->SetCells(9, 1, QStringLiteral("9"));
            form.strGrid->SelectCell(11, 1);
            chooseItem(form.cbbDetailStock, kParts);
            EXPECT_EQ(form.strGrid->Cells(11, 1), kParts);

            ScriptedResponder question;
            question.answerYes().answerYes(); // approved at once
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            // The code is read before closing, to find the document in its list afterwards.
            taken = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(disassemblies.btnAdd, Qt::LeftButton);
    }
    ASSERT_TRUE(taken.startsWith(QStringLiteral("CX."))) << taken.toStdString();
    EXPECT_EQ(stock(kProducts, "P"), QStringLiteral("3@14"));
    EXPECT_EQ(stock(kParts, "G1"), QStringLiteral("7@8.1429")); // (6 x 8 + 9) / 7

    // Un-approved from its list, everything is as before.
    activate(main);
    clickRow(*disassemblies.DBGridMain, QStringLiteral("BILLCODE"), taken);
    {
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(disassemblies.btnNoSh, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("去审核成功"));
    }
    // Un-approval returns the lamp and takes the shade back out at its price of 9.
    EXPECT_EQ(stock(kProducts, "P"), QStringLiteral("4@14"));
    EXPECT_EQ(stock(kParts, "G1"), QStringLiteral("6@8")); // (8.1429 x 7 - 9) / 6 = 8.00005, a tie to the even 8.0000
}

} // namespace
