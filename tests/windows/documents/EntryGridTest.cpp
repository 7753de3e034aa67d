#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/core/DataSetModel.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/StockBillForms.h"
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/documents/production/Unit_LRCHBill.h"
#include "windows/documents/production/Unit_LRTHBill.h"
#include "windows/documents/production/Unit_SCRKBill.h"
#include "windows/documents/production/Unit_SPZZBILL.h"
#include "windows/documents/production/Unit_SpCXBill.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/documents/warehouse/Unit_SPCKBill.h"
#include "windows/documents/warehouse/Unit_SPRKBill.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The line grid of every goods entry form, driven by mouse and keys as a user drives it.

using BillForms::whileShown;
using FormTesting::q;

namespace {

const QString kMain = q("总仓");
const QString kBranch = q("分仓");

struct FormCase {
    const char *name;
    std::function<std::unique_ptr<TfrmTradeBillForm>()> make;
};

template<typename Form>
FormCase formCase(const char *name)
{
    return {name, [] { return std::make_unique<Form>(); }};
}

const std::vector<FormCase> &everyForm()
{
    static const std::vector<FormCase> forms = {
        formCase<TfrmSXCHBill>("sales delivery"),     formCase<TfrmSXTHBill>("sales return"),
        formCase<TfrmSXCHDBill>("customer order"),    formCase<TfrmCKJHBill>("purchase receipt"),
        formCase<TfrmCKTHBill>("purchase return"),    formCase<TfrmCKJHDBill>("purchase order"),
        formCase<TfrmSPRKBill>("other receipt"),      formCase<TfrmSPCKBill>("other issue"),
        formCase<TfrmCKDBBill>("transfer"),           formCase<TfrmKCPDBill>("stock-take"),
        formCase<TfrmLRCHBill>("material issue"),     formCase<TfrmLRTHBill>("material return"),
        formCase<TfrmSCRKBill>("production receipt"), formCase<TfrmBOMBill>("bill of materials"),
        formCase<TfrmSpZZBill>("assembly"),           formCase<TfrmSpCXBill>("disassembly"),
    };
    return forms;
}

// What the goods entry asks for first: the partner and the warehouses.
void prepareForGoods(TfrmTradeBillForm &form)
{
    if (!form.edtCustom->isHidden())
        form.choosePartner({q("K1"), q("东方商行")});
    form.cbbStock->setEditText(kMain);
    if (auto *transfer = dynamic_cast<TfrmTransferBill *>(&form))
        transfer->cbbInStock->setEditText(kBranch);
}

int viewRowOf(TfrmSelectSp &picker, const QString &code)
{
    const DataSetModel *model = picker.gdGrid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->fieldValue(model->dataRow(row), QStringLiteral("SPCODE")).toString().trimmed() == code)
            return row;
    return -1;
}

// Answers the goods picker as a user does under its modal loop: the picker first takes the
// focus from the form, which closes the open cell editor, and the loop carries out the editor's
// deletion; then the goods are clicked and chosen with "选择", or double-clicked.
ScriptedResponder::Driver chooseGoods(const QString &code, bool byDoubleClick)
{
    return [code, byDoubleClick](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectSp &>(dialog);
        FormTesting::activate(&picker);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int row = viewRowOf(picker, code);
        ASSERT_GE(row, 0) << code.toStdString();
        QTableView *view = picker.gdGrid->view();
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        if (byDoubleClick)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        else
            QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    };
}

class EntryGridTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        BillForms::startFormSession(q("录入员"), kMain);
        for (const QString &ck : {kMain, kBranch})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {ck});
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 5)"),
                {kMain});
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G2', 10, 5)"),
                {kMain});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', ?, TRUE)"),
                {q("东方商行")});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }
};

// A double click on the goods code (in its open editor) or on the goods name opens the goods
// picker once the click has been delivered; the chosen goods fill the line.
// The column the line's quantity is typed into (a stock-take's counted quantity).
int quantityColumn(const BillGrid &grid)
{
    const int counted = grid.lines().columnOf(QStringLiteral("SPPDQTY"));
    return counted >= 0 ? counted : grid.lines().columnOf(QStringLiteral("SPQTY"));
}

TEST_F(EntryGridTest, DoubleClickOnTheGoodsCellsOpensThePickerAndFillsTheLine)
{
    for (const FormCase &c : everyForm()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmTradeBillForm> form = c.make();
        whileShown(
            *form, [&] { form->AddRecord(); },
            [&] {
                prepareForGoods(*form);
                BillGrid &grid = *form->strGrid;
                grid.setFocus();

                // The code cell's editor opens when the cell is selected, and takes the double click.
                grid.SelectCell(BillGrid::kCodeColumn, 1);
                ASSERT_TRUE(grid.isEditing());
                QWidget *editor = grid.indexWidget(grid.currentIndex());
                ASSERT_NE(editor, nullptr);
                {
                    ScriptedResponder responder;
                    responder.answerBy(chooseGoods(QStringLiteral("G1"), false));
                    QTest::mouseDClick(editor, Qt::LeftButton);
                    EXPECT_EQ(responder.shown().size(), 0u); // not while the click is being delivered
                    QCoreApplication::processEvents();
                    EXPECT_EQ(responder.shown().size(), 1u);
                }
                EXPECT_EQ(grid.Cells(BillGrid::kCodeColumn, 1), QStringLiteral("G1"));
                EXPECT_EQ(grid.Col(), quantityColumn(grid)); // the quantity is typed next

                // The name cell takes no editor: the grid takes the double click.
                grid.SelectCell(2, 2);
                {
                    ScriptedResponder responder;
                    responder.answerBy(chooseGoods(QStringLiteral("G2"), true));
                    const QRect cell = grid.visualRect(grid.model()->index(1, 2));
                    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
                    QCoreApplication::processEvents();
                    EXPECT_EQ(responder.shown().size(), 1u);
                }
                EXPECT_EQ(grid.Cells(BillGrid::kCodeColumn, 2), QStringLiteral("G2"));
            });
    }
}

// Line 1 filled as the picker leaves it: goods G1, quantity 1, price 5 where the lines have one.
void fillLine(BillGrid &grid)
{
    BillLines &lines = grid.lines();
    lines.setText(BillGrid::kCodeColumn, 1, QStringLiteral("G1"));
    lines.setText(lines.columnOf(QStringLiteral("SPNAME")), 1, q("商品G1"));
    lines.setText(quantityColumn(grid), 1, QStringLiteral("1"));
    if (const int jk = lines.columnOf(QStringLiteral("JK")); jk >= 0)
        lines.setText(jk, 1, QStringLiteral("1"));
    if (const int price = lines.columnOf(QStringLiteral("SPPRICE")); price >= 0)
        lines.setText(price, 1, QStringLiteral("5"));
}

QLineEdit *openEditor(BillGrid &grid)
{
    return qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
}

// A mouse click on a cell of the grid (x from the cell's left, else its middle), on the editor
// that covers it if there is one.
void clickCell(BillGrid &grid, int col, int row, int x = -1)
{
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    const QPoint at(x < 0 ? cell.center().x() : cell.left() + x, cell.center().y());
    QWidget *target = grid.viewport()->childAt(at);
    if (!target)
        target = grid.viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid.viewport(), at));
}

// Leaves the cell being edited for the goods name of another line (never edited).
void leaveCell(BillGrid &grid)
{
    clickCell(grid, 2, 3);
    ASSERT_FALSE(grid.isEditing());
}

// Typing into a filled cell replaces its value, wherever the click into it landed; Ctrl+A selects
// the editor's text; a refused key or value keeps the cell and is said beside the scan field,
// never in a box.
TEST_F(EntryGridTest, TypingIntoAFilledCellReplacesItsValue)
{
    for (const FormCase &c : everyForm()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmTradeBillForm> form = c.make();
        whileShown(
            *form, [&] { form->AddRecord(); },
            [&] {
                ScriptedResponder noBox; // any message box fails the test
                prepareForGoods(*form);
                BillGrid &grid = *form->strGrid;
                fillLine(grid);
                const int qty = quantityColumn(grid);
                const QString message = q("表格第1行的") + grid.Cells(qty, 0);
                grid.setFocus();

                // The editor the form opened on the cell (as after choosing goods), clicked at the
                // start or at the end of its text.
                for (const auto &[x, typed] : {std::pair{3, "100"}, {-4, "25"}}) {
                    SCOPED_TRACE(typed);
                    grid.SelectCell(2, 1);
                    grid.SelectCell(qty, 1);
                    ASSERT_NE(openEditor(grid), nullptr);
                    const int width = grid.visualRect(grid.currentIndex()).width();
                    clickCell(grid, qty, 1, x < 0 ? width + x : x);
                    QLineEdit *editor = openEditor(grid);
                    ASSERT_NE(editor, nullptr);
                    QTest::keyClicks(editor, QLatin1String(typed));
                    EXPECT_EQ(editor->text(), QLatin1String(typed));
                    leaveCell(grid);
                    EXPECT_EQ(grid.Cells(qty, 1), QLatin1String(typed));
                }

                // A click on the cell from another one opens its editor to be typed over.
                clickCell(grid, qty, 1);
                QLineEdit *editor = openEditor(grid);
                ASSERT_NE(editor, nullptr);
                QTest::keyClicks(editor, QStringLiteral("7"));
                EXPECT_EQ(editor->text(), QStringLiteral("7"));
                QTest::keyClick(editor, Qt::Key_Left);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                EXPECT_EQ(editor->selectedText(), QStringLiteral("7"));
                QTest::keyClicks(editor, QStringLiteral("9"));

                // A letter is refused where it is typed, and said.
                QTest::keyClicks(editor, QStringLiteral("x"));
                EXPECT_EQ(editor->text(), QStringLiteral("9"));
                EXPECT_EQ(form->lbGridMessage->text(), message + q("只能输入数字、“-”和“.”。"));
                leaveCell(grid);
                EXPECT_EQ(grid.Cells(qty, 1), QStringLiteral("9"));
                EXPECT_EQ(form->lbGridMessage->text(), QString()); // the next value taken clears it

                // Text that is no number puts the cell back as it was before it was edited.
                grid.SelectCell(qty, 1);
                QTest::keyClicks(openEditor(grid), QStringLiteral("3-"));
                leaveCell(grid);
                EXPECT_EQ(grid.Cells(qty, 1), QStringLiteral("9"));
                EXPECT_EQ(form->lbGridMessage->text(), message + q("“3-”不是有效的数字。"));

                // A negative price is refused when the editor closes.
                const int price = grid.lines().columnOf(QStringLiteral("SPPRICE"));
                if (price >= 0 && grid.isEditableColumn(price)) {
                    grid.SelectCell(price, 1);
                    QTest::keyClicks(openEditor(grid), QStringLiteral("-3"));
                    leaveCell(grid);
                    EXPECT_EQ(grid.Cells(price, 1), QStringLiteral("5.00"));
                    EXPECT_EQ(form->lbGridMessage->text(), q("表格第1行的") + grid.Cells(price, 0) + q("不能为负数。"));
                }
                EXPECT_TRUE(noBox.shown().empty());
            });
    }
}

} // namespace
