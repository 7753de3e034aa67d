/*
 * Drives the receipt and payment windows as a user would. SetUp seeds partner K1 with an advance
 * of 60, the account B1 and three approved documents. Each test shows a form as a modal dialog
 * whose ScriptedResponder callback performs the clicks, picks and keystrokes, checks the grid,
 * totals and message boxes, and closes the form. The helpers do the routine work: tick() answers
 * the document picker, pickCustomer and chooseAccount fill the header, and texts() flattens the
 * boxes a responder saw into one string.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/money/SettlementStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/money/AccountComboBox.h"
#include "windows/money/Unit_JHFKBill.h"
#include "windows/money/Unit_SXSK.h"
#include "windows/money/Unit_SXSKBill.h"
#include "windows/money/Unit_SelectBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The receipt form, its picker and its list, driven as a user does.

using FormTesting::q;
using namespace BillTestData;

namespace {

QString texts(const ScriptedResponder &responder)
{
    // Texts are kept in the order shown and joined with " | ", so one comparison covers the whole
    // sequence of boxes.
    QStringList shown;
    for (const ShownDialog &d : responder.shown())
        shown << d.text;
    return shown.join(QStringLiteral(" | "));
}

// Answers the document picker: ticks the documents of these numbers and chooses.
ScriptedResponder::Driver tick(const QStringList &numbers)
{
    // Moves the picker's start date back so that documents of earlier days are listed, searches,
    // then adds to the selection every row whose BILLCODE is named; numbers that are not found are
    // just not selected.
    return [numbers](QDialog &d) {
        auto &picker = dynamic_cast<TfrmSelectBill &>(d);
        picker.dDate1->setDate(QDate(2024, 1, 1));
        picker.btnSearch->click();
        const DataSetModel *model = picker.DBGrid->model();
        QTableView *view = picker.DBGrid->view();
        for (int r = 0; r < model->rowCount(); ++r)
            if (numbers.contains(model->fieldValue(model->dataRow(r), QStringLiteral("BILLCODE")).toString()))
                view->selectionModel()->select(model->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker.btnSelect->click();
    };
}

class SettlementWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fixed clock keeps generated codes and dates stable; TearDown clears it.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(7, 8, 9)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        // Amounts show with two decimals, which is why 10.005 appears below as 10.01 while the
        // stored value stays exact.
        g.MoneySet = QStringLiteral("0.00");
        g.DefaultEmp = q("张三");
        // The receipt test expects a save to leave the bill unapproved until btnSH, with this set
        // to 0.
        g.SaveAndSh = 0;
        g.iPageSize = 50;
        QMenuBar bar;
        MenuPop(bar);
        // K1 is the only customer, active, with 60 received in advance; the form shows it as
        // code)name and the advance as 60.00.
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE, YSMONEY) VALUES ('K1', ?, TRUE, 60)"),
                {q("东方商行")});
        // B1 is active and has no movement, so the bank figures read the bill's movement directly.
        execSql(
            QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE, BANKMONEY) VALUES ('B1', ?, TRUE, 0)"),
            {q("现金")});
        // XS.2's due amount of 10.005 exercises the fourth decimal against the two shown.
        for (const auto &[code, type, due] :
             {std::tuple{"XS.1", "XS", "100"}, {"XT.1", "XT", "30"}, {"XS.2", "XS", "10.005"}})
            execSql(
                QStringLiteral(
                    "INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, CUSCODE, CUSNAME, BILLMONEY, YHMONEY, YSMONEY, "
                    "GETEDMONEY, ISSH, ISOVER) VALUES (?, ?, ?, 'K1', ?, ?, 0, ?, 0, TRUE, FALSE)"),
                {QLatin1String(code), QLatin1String(type), QDate(2024, 5, 2), q("东方商行"), QLatin1String(due),
                 QLatin1String(due)});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }
    static void pickCustomer(TfrmSXSKBill &form)
    {
        ScriptedResponder picker;
        // The customer picker opened from the name field is answered by choosing its first row,
        // which is K1 as the only customer.
        picker.answerBy([](QDialog &d) {
            auto &customers = dynamic_cast<TfrmSelectCustom &>(d);
            customers.gdGrid->view()->selectRow(0);
            customers.btnSelect->click();
        });
        form.edtCustomNameRightButtonClick();
    }
    static void chooseAccount(TfrmSXSKBill &form)
    {
        // The account is chosen by its code)name text with the popup open, as a user picks it.
        form.cbbBank->showPopup();
        form.cbbBank->setCurrentIndex(form.cbbBank->findText(q("B1)现金")));
        form.cbbBank->hidePopup();
    }
    // Grid text at column, row; row 0 holds the headings, as the check on column 8 shows.
    static QString cell(const TfrmSettlementBill &form, int col, int row) { return form.strGrid->Cells(col, row); }
};

TEST_F(SettlementWindowsTest, AReceiptFilledFromThePickerIsCheckedSavedAndApproved)
{
    TfrmSXSK list;
    list.show();
    ScriptedResponder responder;
    // The list's AddRecord opens the new-bill form; this callback runs every step on it and closes
    // it before AddRecord returns.
    responder.answerBy([&](QDialog &d) {
        auto &form = dynamic_cast<TfrmSXSKBill &>(d);
        EXPECT_EQ(form.windowTitle(), q("新建销售收款单"));
        EXPECT_EQ(form.strGrid->Cells(8, 0), q("本次收款"));
        {
            // Asking for documents before a partner is chosen raises one box, answered Yes.
            ScriptedResponder warning;
            warning.answerYes();
            form.btnSelectSPClick();
            EXPECT_EQ(texts(warning), q("请选择本次收款的客户。"));
        }
        pickCustomer(form);
        EXPECT_EQ(form.edtCustomName->text(), q("K1)东方商行"));
        EXPECT_EQ(form.edtYs->text(), QStringLiteral("60.00"));
        {
            ScriptedResponder picker;
            // Three documents are ticked; they fill rows 1 to 3 by date and number: XS.1, XS.2,
            // then XT.1.
            picker.answerBy(tick({QStringLiteral("XS.1"), QStringLiteral("XT.1"), QStringLiteral("XS.2")}));
            form.btnSelectSPClick();
        }
        // A return counts against the receipt; an open amount of 10.005 shows as 10.01 but stays exact.
        EXPECT_EQ(cell(form, 1, 1) + QLatin1Char(' ') + cell(form, 2, 1) + QLatin1Char(' ') + cell(form, 8, 1),
                  q("XS.1 销售送货单 100.00"));
        EXPECT_EQ(cell(form, 1, 2) + QLatin1Char(' ') + cell(form, 8, 2), q("XS.2 10.01"));
        EXPECT_EQ(cell(form, 1, 3) + QLatin1Char(' ') + cell(form, 5, 3) + QLatin1Char(' ') + cell(form, 8, 3),
                  q("XT.1 -30.00 -30.00"));
        // 80.01 is the display of 100 + 10.005 - 30 = 80.005.
        EXPECT_EQ(form.edtMoney->text(), QStringLiteral("80.01"));
        // The same document again, into another row, is refused.
        form.strGrid->SelectCell(1, 4);
        {
            ScriptedResponder picker;
            // The picker is answered by ticking XS.1 and the refusal box by Yes; the last box
            // shown carries the refusal.
            picker.answerBy(tick({QStringLiteral("XS.1")})).answerYes();
            form.btnSelectSPClick();
            EXPECT_EQ(picker.shown().back().text, q("表格中已存在相同业务单据信息，请重新选择。单号：XS.1"));
        }

        ScriptedResponder checks;
        // The answers go, in order, to the boxes the three saves and the approval raise; only the
        // first two texts and the last are checked.
        checks.answerYes().answerYes().answerNo().answerYes();
        form.btnSave->click(); // no account
        chooseAccount(form);
        form.btnYsMoney->setChecked(true);
        form.btnSave->click(); // 80.01 from an advance of 60
        form.btnYsMoney->setChecked(false);
        form.btnSave->click(); // saved; not approved at once
        EXPECT_EQ(checks.shown()[0].text, q("请选择结算帐户。"));
        EXPECT_EQ(checks.shown()[1].text, q("客户预收款余额不足结算本次单据，请取消使用预收款结算。"));
        EXPECT_TRUE(form.edtCode->text().startsWith(QStringLiteral("SK.")));
        // The approval runs from the form once the save has given the bill an SK. code.
        form.btnSH->click();
        EXPECT_TRUE(checks.shown().back().text.contains(q("审核成功"))) << checks.shown().back().text.toStdString();
        form.close();
    });
    list.AddRecord();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = 'XS.2'")).toBool());
    // The account and the bill hold the exact 80.005, not the displayed 80.01, and XS.2 is settled
    // in full, so its ISOVER is set.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK"))), dec("80.005"));
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BILLMONEY FROM SKFKBILL"))), dec("80.005"));

    // From the list: approved, so neither edited nor deleted; un-approved, everything comes back.
    ASSERT_EQ(list.DBGridMain->model()->rowCount(), 1);
    ScriptedResponder answers;
    // One Yes for the box each of the four list actions raises.
    answers.answerYes().answerYes().answerYes().answerYes();
    // Editing and approving an approved bill are refused, the first cancel un-approves, and the
    // second cancel is refused because the bill is already un-approved.
    list.EditRecord();
    list.ConfirRecord();
    list.CancelRecord();
    list.CancelRecord();
    EXPECT_EQ(texts(answers),
              q("已审核的单据不能修改，请点击去审后再修改。 | 单据已经处于审核状态，不需执行此操作。 | 去审核成功 | "
                "单据已经处于去审核状态，不需执行此操作。"));
    // Un-approval brings the account and every document's settled amount back to zero.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK"))), dec("0"));
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT SUM(GETEDMONEY) FROM BUSBILL"))), dec("0"));
}

TEST_F(SettlementWindowsTest, TheGridFillsItsPanelAtAnyWidthAndShowsWholeNumbers)
{
    const struct {
        const char *form;
        std::function<std::unique_ptr<TfrmSettlementBill>()> make;
    } forms[] = {
        {"receipt", [] { return std::make_unique<TfrmSXSKBill>(); }},
        {"payment", [] { return std::make_unique<TfrmJHFKBill>(); }},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        // Each form is built fresh; AddRecord shows it modally, and the callback measures and
        // closes it.
        const std::unique_ptr<TfrmSettlementBill> form = f.make();
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &) {
            // At both widths the grid must keep Panel4's full width, and its visible columns
            // together must reach at least the viewport width, leaving no blank strip.
            for (const int width : {900, 1280}) {
                form->resize(width, form->height());
                // Pending events are processed so that the resize has been laid out before
                // anything is measured.
                QApplication::processEvents();
                const BillGrid *grid = form->strGrid;
                int columns = 0;
                for (int col = 0; col < grid->ColCount(); ++col)
                    if (!grid->isColumnHidden(col))
                        columns += grid->columnWidth(col);
                EXPECT_EQ(grid->width(), form->Panel4->width()) << width;
                EXPECT_GE(columns, grid->viewport()->width()) << width;
            }
            // The settled document's number, as the system writes one, fits its column.
            const BillGrid *grid = form->strGrid;
            const int number = grid->lines().columnOf(QStringLiteral("BUSBILLCODE"));
            ASSERT_GE(number, 0);
            // The column must exceed the sample number's text width by at least six pixels, so a
            // number of that length is not clipped.
            EXPECT_GE(grid->columnWidth(number),
                      grid->fontMetrics().horizontalAdvance(QStringLiteral("JH.20240315-00001")) + 6);
            form->close();
        });
        form->AddRecord();
    }
}

TEST_F(SettlementWindowsTest, EditingShowsEveryStoredLineAlsoOneWhoseDocumentIsGone)
{
    // The bill is saved directly with SH values 2 and 5, not 1 and 2, to show that the form keeps
    // the stored line numbers.
    const QString code = [&] {
        Bill bill;
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 5, 20));
        bill.header.setText(QStringLiteral("BILLMAN"), q("张三"));
        bill.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("K1"));
        bill.header.setText(QStringLiteral("BANKCODE"), QStringLiteral("B1"));
        bill.header.set(QStringLiteral("YSYF"), false);
        for (const auto &[sh, number, text, amount] :
             {std::tuple{2, "XS.1", "销售送货单", "40"}, {5, "XT.1", "销售退货单", "-30"}}) {
            BillRow line;
            line.set(QStringLiteral("SH"), sh);
            line.setText(QStringLiteral("BUSBILLCODE"), QLatin1String(number));
            line.setText(QStringLiteral("BILLTYPE"), q(text));
            line.setDecimal(QStringLiteral("GETEDMONEY"), dec(amount));
            bill.lines << line;
        }
        return SettlementStore(dm(), Settlement::receipt()).saveNew(bill, q("录入员"));
    }();
    // Deleting XT.1 after the save leaves a stored line whose document no longer exists.
    execSql(QStringLiteral("DELETE FROM BUSBILL WHERE BILLCODE = 'XT.1'"));
    TfrmSXSKBill form;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        // Column 5 shows the document's amount looked up from BUSBILL: 100.00 for XS.1.
        EXPECT_EQ(cell(form, 0, 1) + QLatin1Char(' ') + cell(form, 1, 1) + QLatin1Char(' ') + cell(form, 5, 1),
                  QStringLiteral("2 XS.1 100.00"));
        // For XT.1, the stored -30.00 still shows in column 8, but column 5 is empty because the
        // document is gone.
        EXPECT_EQ(cell(form, 0, 2) + QLatin1Char(' ') + cell(form, 1, 2) + QLatin1Char(' ') + cell(form, 8, 2) +
                      QLatin1Char('|') + cell(form, 5, 2),
                  QStringLiteral("5 XT.1 -30.00|"));
        // The next empty row is numbered 6, one past the largest stored SH.
        EXPECT_EQ(cell(form, 0, 3), QStringLiteral("6"));
        ScriptedResponder refusal;
        refusal.answerYes();
        // The line whose document is gone counts as incomplete, so the save is refused with a box.
        form.btnSave->click();
        EXPECT_EQ(texts(refusal), q("表格中的业务单据信息填写不完整。"));
        form.close();
    });
    // EditRecord loads the bill by its code and shows the form, which runs the callback.
    form.EditRecord(code);
}

TEST_F(SettlementWindowsTest, DoubleClickOnTheDocumentCellsOpensThePickerOnceTheClickIsDelivered)
{
    // JH.1 is added for K1 so that the payment form has a document to pick.
    execSql(
        QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, CUSCODE, CUSNAME, BILLMONEY, YHMONEY, YSMONEY, "
                       "GETEDMONEY, ISSH, ISOVER) VALUES ('JH.1', 'JH', ?, 'K1', ?, 50, 0, 50, 0, TRUE, FALSE)"),
        {QDate(2024, 5, 2), q("东方商行")});
    const struct {
        const char *name;
        std::function<std::unique_ptr<TfrmSettlementBill>()> make;
        const char *number;
    } cases[] = {
        {"receipt", [] { return std::make_unique<TfrmSXSKBill>(); }, "XS.1"},
        {"payment", [] { return std::make_unique<TfrmJHFKBill>(); }, "JH.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmSettlementBill> form = c.make();
        ScriptedResponder shown;
        shown.answerBy([&](QDialog &) {
            FormTesting::activate(form.get());
            form->choosePartner({QStringLiteral("K1"), q("东方商行")});
            BillGrid &grid = *form->strGrid;
            grid.setFocus();
            grid.SelectCell(8, 1); // the amount's editor is open when the user double-clicks a document cell
            ASSERT_TRUE(grid.isEditing());
            // Both document cells, the number and the kind, open the picker on a double-click.
            for (int col : {1, 2}) {
                const QPoint at = grid.visualRect(grid.model()->index(0, col)).center();
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
                ScriptedResponder picker;
                // The picker's modal loop takes the focus before the user ticks and chooses.
                picker.answerBy([&](QDialog &d) {
                    FormTesting::activate(&d);
                    tick({QLatin1String(c.number)})(d);
                });
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
                EXPECT_EQ(picker.shown().size(), 0u); // not while the click is being delivered
                // The picker appears only after pending events run, exactly once, and its choice
                // fills row 1's number cell.
                QCoreApplication::processEvents();
                ASSERT_EQ(picker.shown().size(), 1u);
                EXPECT_EQ(picker.shown()[0].className, QStringLiteral("TfrmSelectBill"));
                EXPECT_EQ(cell(*form, 1, 1), QLatin1String(c.number));
            }
            form->close();
        });
        form->AddRecord();
    }
}

TEST_F(SettlementWindowsTest, TheAmountIsTypedOverWhereverTheClickLandsAndALetterIsRefusedWithoutABox)
{
    TfrmSXSKBill form;
    ScriptedResponder shown;
    shown.answerBy([&](QDialog &) {
        FormTesting::activate(&form);
        form.choosePartner({QStringLiteral("K1"), q("东方商行")});
        {
            ScriptedResponder picker;
            picker.answerBy(tick({QStringLiteral("XS.1")}));
            form.btnSelectSPClick();
        }
        BillGrid &grid = *form.strGrid;
        ASSERT_EQ(grid.Col(), 8); // the picker leaves the amount's editor open
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        ScriptedResponder noBox; // any message box fails the test
        // The click lands near the editor's left edge, yet typing replaces the whole value: the
        // 100 already there becomes 40 and is not edited in place.
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(3, editor->height() / 2));
        // The x is rejected without a box: the text stays 40 and the grid's message label carries
        // the refusal.
        QTest::keyClicks(editor, QStringLiteral("40x"));
        EXPECT_EQ(editor->text(), QStringLiteral("40"));
        EXPECT_EQ(form.lbGridMessage->text(), q("表格第1行的本次收款只能输入数字、“-”和“.”。"));
        // Moving to column 9 commits the edit; the cell shows it with two decimals and the total
        // follows.
        grid.SelectCell(9, 1);
        EXPECT_EQ(cell(form, 8, 1), QStringLiteral("40.00"));
        EXPECT_EQ(form.edtMoney->text(), QStringLiteral("40.00"));
        EXPECT_TRUE(noBox.shown().empty());
        form.close();
    });
    form.AddRecord();
}

} // namespace
