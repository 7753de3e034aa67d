/*
 * Tests the sales delivery form TfrmSXCHBill end to end against a test database. It covers
 * starting a new delivery from the settings, and choosing customer and goods by picker, line
 * search and barcode scan. It also covers refusals, storing, editing, viewing and copying stored
 * deliveries, approval from the window, and how discounts and decimals survive. Each test opens
 * the form modally through the fixture's whileShown, whose responder hands the form to the test
 * body; nested ScriptedResponders answer each message box or picker in turn, and the shown texts
 * are compared afterwards. The clock is pinned to 2024-03-15 10:00, so dates and bill numbers come
 * out fixed.
 */
#include "engine/core/Clock.h"
#include "engine/core/DataSetModel.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/LineColumn.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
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

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace BillTestData;

using FormTesting::activate;
using FormTesting::q;

namespace {

// The one warehouse, also the settings' default warehouse.
const QString kCk = QStringLiteral("总仓");
// The question after a successful save, asking whether to approve; answering no leaves the
// delivery stored but unapproved.
const char *const kSaved = "单据保存成功，审核后单据正式生效，是否审核？";
// The refusal shown when the grid's goods lack a quantity, a price or similar; several cases below
// expect it.
const char *const kIncomplete = "表格中的商品资料填写不完整。如：数量、单价等商品信息";

// Collects the text of every dialog the responder answered, in the order shown, so whole message
// sequences can be compared.
QStringList texts(const ScriptedResponder &responder)
{
    QStringList result;
    for (const ShownDialog &d : responder.shown())
        result << d.text;
    return result;
}

// The goods codes the picker lists, in view order.
QStringList listedGoods(TfrmSelectSp &picker)
{
    // Maps each view row to its data row first, so the codes come out in the order the picker
    // shows them.
    QStringList codes;
    const DataSetModel *model = picker.gdGrid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->fieldValue(model->dataRow(row), QStringLiteral("SPCODE")).toString();
    return codes;
}

// Answers the goods picker by choosing the goods given; *listed receives what it offered.
ScriptedResponder::Driver chooseGoods(const QStringList &codes, QStringList *listed = nullptr)
{
    // Captures the codes and the pointer by value, so the driver can run after this call returns.
    // Every listed row whose code is wanted is added to the selection, and select is clicked even
    // when nothing matched.
    return [codes, listed](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectSp &>(dialog);
        const QStringList shown = listedGoods(picker);
        if (listed)
            *listed = shown;
        QTableView *view = picker.gdGrid->view();
        for (int row = 0; row < shown.size(); ++row)
            if (codes.contains(shown[row]))
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker.btnSelect->click();
    };
}

ScriptedResponder::Driver chooseCustomer(const QString &code)
{
    // Makes the row with that customer code current (column 1, selection untouched) and clicks
    // select; if several rows match, the last one is current, and if none match, the picker's own
    // current row stays.
    return [code](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectCustom &>(dialog);
        const DataSetModel *model = picker.gdGrid->model();
        QTableView *view = picker.gdGrid->view();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->fieldValue(model->dataRow(row), QStringLiteral("CUSCODE")).toString() == code)
                view->selectionModel()->setCurrentIndex(view->model()->index(row, 1), QItemSelectionModel::NoUpdate);
        picker.btnSelect->click();
    };
}

// "row:code" of every line row of the form.
QStringList gridLines(const TfrmSXCHBill &form)
{
    // Walks rows 1 to lastRow and keeps only line rows, so empty rows between lines are skipped
    // but their row numbers show, e.g. "5:G3".
    QStringList result;
    for (int row = 1; row <= form.strGrid->lastRow(); ++row)
        if (form.strGrid->isLineRow(row))
            result << QStringLiteral("%1:%2").arg(row).arg(form.strGrid->Cells(TradeCol::SPCODE, row));
    return result;
}

// A line as the goods picker leaves it, followed by the recalculation.
void putLine(TfrmSXCHBill &form, int row, const QString &code, const char *qty, const char *price, const char *jk = "1")
{
    // Unlike a picker, sets the cost to 2.5 on every line, so stored costs read 2.5 × quantity.
    // The discount defaults to "1", which leaves the price whole: 0.8 turns 5 into 4 below.
    BillGrid &grid = *form.strGrid;
    grid.SetCells(TradeCol::SPCODE, row, code);
    grid.SetCells(TradeCol::SPNAME, row, q("商品") + code);
    grid.SetCells(TradeCol::SPQTY, row, q(qty));
    grid.SetCells(TradeCol::SPPRICE, row, q(price));
    grid.SetCells(TradeCol::JK, row, q(jk));
    grid.SetCells(TradeCol::SPINPRICE, row, QStringLiteral("2.5"));
    // Recalculates amounts and totals the way a click on the grid does.
    form.strGridClick();
}

// Types into a cell's editor as the user does; every key release recalculates.
void typeInto(TfrmSXCHBill &form, int col, int row, const QString &text)
{
    activate(form.strGrid);
    form.strGrid->setFocus();
    form.strGrid->SelectCell(col, row); // an editable cell opens its editor when selected
    if (!form.strGrid->isEditing())
        form.strGrid->editCurrentCell();
    // Once editing starts the cell's editor has the focus; selectAll makes the typed text replace
    // the old value.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

void retype(QLineEdit *edit, const QString &text)
{
    // Clears the field and types key by key, so handlers that react to typing run as they do for a
    // user.
    activate(edit);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

void pressEnter(QWidget *widget)
{
    // Return is the key that starts the line search, the scan and the customer lookup in the tests
    // below.
    activate(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
}

class SXCHBillTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Pins the clock; new bills take 2024-03-15 as their date and their numbers are drawn from
        // it.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        Settings &g = globals();
        // Money shows two decimals, counts one and prices three, which fixes texts such as "7.50",
        // "2.0" and "4.400".
        g.MoneySet = QStringLiteral("0.00");
        g.CountSet = QStringLiteral("0.0");
        g.PriceSet = QStringLiteral("0.000");
        g.sUserName = q("录入员");
        g.sUserCode = QStringLiteral("admin");
        g.DefaultEmp = q("张三");
        g.DefaultCK = kCk;
        // MenuPop runs on a menu bar local to SetUp, which is destroyed when SetUp returns.
        QMenuBar menuBar;
        MenuPop(menuBar);

        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kCk});
        // Name, address, phone and contact carry spaces on both sides; the form is expected to
        // show them trimmed.
        execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN, CUSSTATE) "
                  "VALUES ('C001', ' 华东客户 ', ' 上海路1号 ', ' 021-1 ', ' 李四 ', TRUE)"));
        // Sale prices 5, 2.5 and 1.25 with barcodes 6901 to 6903; only G1 gets stock, 10 at a cost
        // of 2.5.
        goods("G1", "苹果", "6901", "5");
        goods("G2", "香蕉", "6902", "2.5");
        goods("G3", "雪梨", "6903", "1.25");
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 2.5)"),
                {kCk});
    }

    void goods(const char *code, const char *name, const char *barcode, const char *price)
    {
        // The text price is cast to NUMERIC(18,4); size, unit, brand and colour get the same fixed
        // values for every goods.
        execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPOUTPRICE, SPSTATE) "
                  "VALUES (?, ?, '大号', '箱', ?, '牌子', '红', CAST(? AS NUMERIC(18,4)), TRUE)"),
                {q(code), q(name), q(barcode), q(price)});
    }

    static const BillKind &kind() { return BillKind::salesDelivery(); }

    // Stores a delivery as another operator, so tests can see which operator a later save records.
    QString store(const Bill &record) { return BillStore(dm(), kind()).saveNew(record, q("别人")); }

    // Shows the form by `open` (which runs it modally) and runs `body` while it is up.
    void whileShown(TfrmSXCHBill &form, const std::function<void()> &open, const std::function<void()> &body)
    {
        // The only scripted answer expects the form itself as the dialog: it marks it shown,
        // activates it and runs the body while the form is modal. If open never shows the form,
        // the expectation after it fails.
        bool shown = false;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            EXPECT_EQ(&dialog, &form);
            shown = true;
            activate(&form);
            body();
        });
        open();
        EXPECT_TRUE(shown);
    }
    void onNew(const std::function<void(TfrmSXCHBill &)> &body)
    {
        TfrmSXCHBill form;
        whileShown(
            form, [&] { form.AddRecord(); }, [&] { body(form); });
    }
    void onEdit(const QString &code, const std::function<void(TfrmSXCHBill &)> &body)
    {
        TfrmSXCHBill form;
        whileShown(
            form, [&] { form.EditRecord(code); }, [&] { body(form); });
    }
    void onView(const QString &code, const std::function<void(TfrmSXCHBill &)> &body)
    {
        TfrmSXCHBill form;
        whileShown(
            form, [&] { form.ViewRecord(code); }, [&] { body(form); });
    }
    void onCopy(const QString &code, const std::function<void(TfrmSXCHBill &)> &body)
    {
        TfrmSXCHBill form;
        whileShown(
            form, [&] { form.CopyRecord(code); }, [&] { body(form); });
    }

    QString stored(const QString &code, const char *column)
    {
        // Reads one column of a stored delivery's header row as text.
        return BillStore(dm(), kind()).header(code).value(0, QLatin1String(column)).toString();
    }
    Decimal storedNumber(const QString &code, const char *column)
    {
        return dec(BillStore(dm(), kind()).header(code).value(0, QLatin1String(column)));
    }
    // "SH:code:qty:price:discount:discounted price:amount:cost:cost amount" of each stored line.
    QStringList storedLines(const QString &code)
    {
        QStringList result;
        // Reads the stored lines; numbers are compared as the plain decimals dec gives, such as
        // "15" and "1.3333".
        const DataSet rows = BillStore(dm(), kind()).lines(code);
        const char *numbers[] = {"SPQTY", "SPPRICE", "JK", "JKPRICE", "SPMONEY", "SPINPRICE", "SPINMONEY"};
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList parts = {rows.value(r, QStringLiteral("SH")).toString(),
                                 rows.value(r, QStringLiteral("SPCODE")).toString()};
            for (const char *column : numbers)
                parts << dec(rows.value(r, QLatin1String(column))).toString();
            result << parts.join(QLatin1Char(':'));
        }
        return result;
    }
    // Counts every stored delivery header; refused saves must leave it unchanged.
    int deliveries() { return scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt(); }
    // Quantity of one goods in the warehouse, or nullopt when it has no stock row at all.
    std::optional<Decimal> stock(const QString &goods)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"), {kCk, goods});
        if (rows.isEmpty())
            return std::nullopt;
        return dec(rows.value(0, 0));
    }
};

// ---- A new delivery.

TEST_F(SXCHBillTest, ANewDeliveryStartsFromTheSettingsAndNewClearsWhatWasEntered)
{
    // The operator is also an employee, which the ManType 1 case relies on.
    execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E1', '录入员', TRUE)"));
    // A display name for SPNAME with no flag and one for CUSNAME flagged SXCH; reloading
    // fdMemField lets new forms use both titles.
    execSql(q(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('ZLSPINFO', 'SPNAME', '品名', NULL)"));
    execSql(q(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('BUSBILL', 'CUSNAME', '购货单位', 'SXCH')"));
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));

    const struct {
        const char *name;
        int manType;
        const char *operatorName;
        const char *handler;
    } cases[] = {
        {"the default handler", 0, "录入员", "张三"},
        {"the operator is an employee", 1, " 录入员 ", "录入员"},
        {"the operator is no employee", 1, "王五", ""},
    };
    // ManType 0 takes the default handler. ManType 1 takes the operator when the trimmed operator
    // name matches an employee, and leaves the handler empty otherwise.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        globals().ManType = c.manType;
        globals().sUserName = q(c.operatorName);
        onNew([&](TfrmSXCHBill &form) {
            EXPECT_EQ(form.windowTitle(), q("新建销售送货单"));
            EXPECT_EQ(form.edtEmp->text(), q(c.handler));
            EXPECT_EQ(form.dDate->date(), QDate(2024, 3, 15));
            EXPECT_TRUE(form.edtCode->text().isEmpty());
            EXPECT_EQ(form.cbbStock->currentText(), kCk);
            for (const QLineEdit *e : {form.edtWLMoney, form.edtSumMoney, form.edtYhMoney, form.edtYsMoney})
                EXPECT_EQ(e->text(), QStringLiteral("0.00")) << e->objectName().toStdString();
            EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("0.0"));
            EXPECT_FALSE(form.imgNo->isHidden());
            EXPECT_TRUE(form.imgYes->isHidden());
            // Titles from the dictionaries, the hidden cost column, numbered rows.
            EXPECT_EQ(form.lbCustom->text(), q("购货单位"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPCODE, 0), q("商品编码"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPNAME, 0), q("品名"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JK, 0), q("折扣"));
            EXPECT_EQ(form.strGrid->colWidth(TradeCol::SPINPRICE), BillGrid::kHiddenWidth);
            // The grid numbers its rows in advance: row 200 already shows 200.
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SH, 200), QStringLiteral("200"));
        });
    }

    globals().ManType = 0;
    onNew([&](TfrmSXCHBill &form) {
        QList<QLineEdit *> cleared = {form.edtMyCode, form.edtCustom,    form.edtAddr,   form.edtPhone,
                                      form.edtMan,    form.edtDBillCode, form.edtFPCode, form.edtMoneyType,
                                      form.edtShType, form.edtCarNo,     form.edtNote};
        // Fills every header field that NewBill must clear, then changes the handler, date,
        // warehouse, a line and the discount, which it must reset.
        for (QLineEdit *e : cleared)
            e->setText(QStringLiteral("x"));
        form.edtEmp->setText(q("某人"));
        form.dDate->setDate(QDate(2024, 1, 2));
        form.cbbStock->setEditText(q("别的仓"));
        putLine(form, 1, QStringLiteral("G1"), "2", "5");
        retype(form.edtYhMoney, QStringLiteral("3"));
        form.strGrid->SelectCell(1, 1);
        // Deleting row 1 moves the old row 2 up, so row 1 now shows number 2; NewBill must restore
        // the numbering too.
        form.DeleteDetailInfo(QString(), QString(), 1);
        ASSERT_EQ(form.strGrid->Cells(TradeCol::SH, 1), QStringLiteral("2"));

        // NewBill returns true and resets everything: fields empty, default handler, today's date,
        // default warehouse, zero totals, no line rows and rows numbered from 1 again.
        EXPECT_TRUE(form.NewBill());
        for (const QLineEdit *e : cleared)
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        EXPECT_EQ(form.edtEmp->text(), q("张三"));
        EXPECT_EQ(form.dDate->date(), QDate(2024, 3, 15));
        EXPECT_EQ(form.cbbStock->currentText(), kCk);
        EXPECT_EQ(form.edtYhMoney->text(), QStringLiteral("0.00"));
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("0.0"));
        EXPECT_EQ(form.strGrid->lineRowCount(), 0);
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SH, 1), QStringLiteral("1"));
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SH, 199), QStringLiteral("199"));
    });
}

// ---- Customer and goods.

TEST_F(SXCHBillTest, TheCustomerPickerFillsTheCustomerFieldsAndTheCustomersPrices)
{
    globals().SXPrice = 4; // the customer's own price
    // C001's own price for G1 is 4.4, against its list price of 5.
    execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES ('C001', 'G1', 4.4)"));
    onNew([&](TfrmSXCHBill &form) {
        {
            ScriptedResponder responder;
            responder.answerNo();
            // The customer button opens TfrmSelectCustom; answering no closes it and leaves the
            // field empty.
            form.edtCustomButton->trigger();
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmSelectCustom"));
        }
        EXPECT_TRUE(form.edtCustom->text().isEmpty());
        // Typed text is dropped, since the field only takes what the picker puts in.
        retype(form.edtCustom, QStringLiteral("C9"));
        EXPECT_TRUE(form.edtCustom->text().isEmpty()); // only the picker fills it

        {
            ScriptedResponder responder;
            responder.answerBy(chooseCustomer(QStringLiteral("C001")));
            // Return in the customer field opens the same picker, this time answered with C001.
            pressEnter(form.edtCustom);
            EXPECT_EQ(responder.shown().size(), 1u);
        }
        // The field joins code and name with ")", and all four fields come back without the seeded
        // spaces.
        EXPECT_EQ(form.edtCustom->text(), q("C001)华东客户"));
        EXPECT_EQ(form.edtAddr->text(), q("上海路1号"));
        EXPECT_EQ(form.edtPhone->text(), QStringLiteral("021-1"));
        EXPECT_EQ(form.edtMan->text(), q("李四"));

        {
            ScriptedResponder responder;
            responder.answerBy(chooseGoods({QStringLiteral("G1")}));
            form.btnSelectSP->click();
        }
        // With SXPrice 4 the line takes the customer's 4.4, shown as 4.400; one unit makes the
        // total 4.40.
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPPRICE, 1), QStringLiteral("4.400"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("4.40"));
    });
}

TEST_F(SXCHBillTest, GoodsArriveByTheButtonTheLineSearchAndTheScan)
{
    onNew([&](TfrmSXCHBill &form) {
        form.choosePartner({q("C001"), q("华东客户")});
        QStringList listed;
        {
            ScriptedResponder responder;
            responder.answerBy(chooseGoods({QStringLiteral("G1"), QStringLiteral("G2")}, &listed));
            form.btnSelectSP->click();
        }
        // The button lists all three goods; G1 and G2 are chosen and land in rows 1 and 2.
        EXPECT_EQ(listed, (QStringList{"G1", "G2", "G3"}));
        EXPECT_EQ(gridLines(form), (QStringList{"1:G1", "2:G2"}));
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPINPRICE, 1), QStringLiteral("2.5")); // the warehouse's cost, exact
        // After the pick, the current column is the quantity, and its editor holds the focus.
        EXPECT_EQ(form.strGrid->Col(), TradeCol::SPQTY);
        EXPECT_TRUE(form.strGrid->isAncestorOf(form.focusWidget())); // the quantity's editor
        // One unit each: 1 + 1 = 2.0 and 5 + 2.5 = 7.50, with nothing discounted, so 7.50 is due.
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("2.0"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("7.50"));
        EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("7.50"));

        // Enter on a search text lists the goods it matches; no customer is needed for it.
        form.edtCustom->clear();
        // A search text typed into row 3's code cell; only G2's name contains it.
        form.strGrid->SetCells(TradeCol::SPCODE, 3, q("香"));
        form.strGrid->SelectCell(TradeCol::SPCODE, 3);
        {
            ScriptedResponder responder;
            responder.answerBy(chooseGoods({QStringLiteral("G2")}, &listed));
            pressEnter(form.strGrid);
        }
        EXPECT_EQ(listed, QStringList{"G2"});
        EXPECT_EQ(gridLines(form), (QStringList{"1:G1", "2:G2", "3:G2"}));
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPNAME, 3), q("香蕉"));

        // A scan adds its goods or counts its line up.
        form.choosePartner({q("C001"), q("华东客户")});
        // 6903 is not on the grid yet, so it adds G3 as row 4; 6901 finds G1 in row 1 and raises
        // its quantity from 1 to 2.
        for (const char *barcode : {"6903", "6901"}) {
            form.edtSN->setText(QLatin1String(barcode));
            pressEnter(form.edtSN);
        }
        EXPECT_EQ(gridLines(form), (QStringList{"1:G1", "2:G2", "3:G2", "4:G3"}));
        EXPECT_EQ(Decimal::parse(form.strGrid->Cells(TradeCol::SPQTY, 1)), dec("2"));
        // Quantities 2 + 1 + 1 + 1 = 5.0; amounts 2 × 5 + 2.5 + 2.5 + 1.25 = 16.25.
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("5.0"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("16.25"));
        // The scanned code stays selected, so the next scan replaces it.
        EXPECT_EQ(form.edtSN->selectedText(), QStringLiteral("6901"));
    });
}

TEST_F(SXCHBillTest, GoodsAndPricesAreRefusedWithoutWarehouseOrCustomer)
{
    // The help that comes with a refusal: none, the warehouse drop-down opened, or the focus moved
    // to the customer field.
    enum class Help { None, DropDown, CustomerFocus };
    const auto button = [](TfrmSXCHBill &f) { f.btnSelectSP->click(); };
    const auto scan = [](TfrmSXCHBill &f) {
        f.edtSN->setText(QStringLiteral("6901"));
        pressEnter(f.edtSN);
    };
    const auto search = [](TfrmSXCHBill &f) {
        // Writes a search text into row 2's code cell, which then counts as a line row, before
        // pressing Return.
        f.strGrid->SetCells(TradeCol::SPCODE, 2, q("苹"));
        f.strGrid->SelectCell(TradeCol::SPCODE, 2);
        pressEnter(f.strGrid);
    };
    const auto price = [](int row) {
        // Selects the price cell of the given row and asks for the recent price.
        return [row](TfrmSXCHBill &f) {
            f.strGrid->SelectCell(TradeCol::SPPRICE, row);
            f.btnSelectPrice->click();
        };
    };
    // Each case sets what is missing, the action, how many line rows the action itself adds, the
    // one expected info text and the help. In the case with neither, the warehouse refusal shows
    // that the warehouse is checked first.
    const struct {
        const char *name;
        bool warehouse, customer;
        std::function<void(TfrmSXCHBill &)> act;
        int typedLines; // search texts the action typed into the code column
        const char *text;
        Help help;
    } cases[] = {
        {"goods button, neither", false, false, button, 0, "请选择仓库。", Help::DropDown},
        {"goods button, no warehouse", false, true, button, 0, "请选择仓库。", Help::DropDown},
        {"goods button, no customer", true, false, button, 0, "请选择客户。", Help::CustomerFocus},
        {"scan, no warehouse", false, true, scan, 0, "请选择仓库。", Help::DropDown},
        {"scan, no customer", true, false, scan, 0, "请选择客户。", Help::CustomerFocus},
        {"line search, no warehouse", false, true, search, 1, "请选择仓库。", Help::DropDown},
        {"recent price, no customer", true, false, price(1), 0, "请选择客户。", Help::None},
        {"recent price, row without goods", true, true, price(3), 0, "请选择该行的商品信息。", Help::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        onNew([&](TfrmSXCHBill &form) {
            putLine(form, 1, QStringLiteral("G1"), "1", "5");
            if (!c.warehouse)
                form.cbbStock->setEditText(QString());
            if (c.customer)
                form.choosePartner({q("C001"), q("华东客户")});
            // Focus starts on the note, so focus found on the customer field afterwards was put
            // there by the refusal.
            form.edtNote->setFocus();
            const int before = form.strGrid->lineRowCount();
            ScriptedResponder responder;
            responder.answerYes();
            c.act(form);
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Info);
            EXPECT_EQ(responder.shown()[0].title, q("友情提示"));
            EXPECT_EQ(responder.shown()[0].text, q(c.text));
            EXPECT_EQ(form.strGrid->lineRowCount(), before + c.typedLines);
            EXPECT_EQ(form.strGrid->lines().line(1).decimal(QStringLiteral("SPQTY")), Decimal::fromInt(1));
            EXPECT_EQ(form.cbbStock->view()->isVisible(), c.help == Help::DropDown);
            EXPECT_EQ(form.focusWidget() == form.edtCustom, c.help == Help::CustomerFocus);
            // Closes the drop-down if the refusal opened it, before the form is left.
            form.cbbStock->hidePopup();
        });
    }
}

// ---- Saving.

TEST_F(SXCHBillTest, SavingANewDeliveryDrawsTheNumberAndStoresWhatTheWindowShows)
{
    onNew([&](TfrmSXCHBill &form) {
        {
            ScriptedResponder responder;
            responder.answerBy(chooseCustomer(QStringLiteral("C001")));
            form.edtCustomButton->trigger();
        }
        {
            ScriptedResponder responder;
            responder.answerBy(chooseGoods({QStringLiteral("G1"), QStringLiteral("G2")}));
            form.btnSelectSP->click();
        }
        // One choice fills the current row: a line in row 5, rows 3 and 4 stay empty.
        form.strGrid->SelectCell(TradeCol::SPCODE, 5);
        {
            ScriptedResponder responder;
            responder.answerBy(chooseGoods({QStringLiteral("G3")}));
            form.btnSelectSP->click();
        }
        // Typing 3 into row 1 makes G1's amount 3 × 5 = 15.00; totals become 3 + 1 + 1 = 5.0 and
        // 15 + 2.5 + 1.25 = 18.75.
        typeInto(form, TradeCol::SPQTY, 1, QStringLiteral("3"));
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPMONEY, 1), QStringLiteral("15.00"));
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("5.0"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("18.75"));
        // A bill discount above the total is allowed: the amount due goes negative.
        retype(form.edtYhMoney, QStringLiteral("100"));
        // 18.75 - 100 = -81.25.
        EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("-81.25"));

        form.dDate->setDate(QDate(2024, 3, 10));
        // Surrounding spaces are trimmed on saving: MYBILLCODE is stored as MY-1.
        form.edtMyCode->setText(QStringLiteral(" MY-1 "));
        form.edtShType->setText(q("送货上门"));
        form.edtMoneyType->setText(q("现金"));
        form.edtCarNo->setText(q("沪A-1"));
        form.edtFPCode->setText(QStringLiteral("FP-7"));
        form.edtDBillCode->setText(QStringLiteral("DD.9"));
        form.edtNote->setText(q("加急"));
        form.edtWLMoney->clear(); // a blank transport cost is saved as 0

        ScriptedResponder responder;
        responder.answerNo();
        form.btnSave->click();
        EXPECT_EQ(texts(responder), QStringList{q(kSaved)});
        // The number comes from the clock's date, 2024-03-15, not from the bill date set above,
        // and is the first of that day.
        EXPECT_EQ(form.edtCode->text(), QStringLiteral("XS.20240315-00001"));
        // The save writes 0 into the cleared transport cost field.
        EXPECT_EQ(form.edtWLMoney->text(), QStringLiteral("0"));
    });

    const QString code = QStringLiteral("XS.20240315-00001");
    // This array shadows the texts() helper for the rest of the test; BILLMAN holds the default
    // handler and OPERMAN the operator.
    const struct {
        const char *column, *value;
    } texts[] = {
        {"CUSCODE", "C001"},  {"CUSNAME", "华东客户"}, {"CUSADDR", "上海路1号"}, {"CUSPHONE", "021-1"},
        {"CUSMAN", "李四"},   {"BILLMAN", "张三"},     {"CKNAME", "总仓"},       {"DBILLCODE", "DD.9"},
        {"BILLNOTE", "加急"}, {"FPCODE", "FP-7"},      {"MONEYTYPE", "现金"},    {"SHTYPE", "送货上门"},
        {"CARNO", "沪A-1"},   {"MYBILLCODE", "MY-1"},  {"OPERMAN", "录入员"},    {"BILLTYPE", "XS"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(stored(code, t.column), q(t.value)) << t.column;
    EXPECT_EQ(BillStore(dm(), kind()).header(code).value(0, QStringLiteral("DDATE")).toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(storedNumber(code, "BILLQTY"), dec("5"));
    EXPECT_EQ(storedNumber(code, "BILLMONEY"), dec("18.75"));
    EXPECT_EQ(storedNumber(code, "YHMONEY"), dec("100"));
    EXPECT_EQ(storedNumber(code, "YSMONEY"), dec("-81.25"));
    EXPECT_EQ(storedNumber(code, "WLMONEY"), dec("0"));
    // Answered no, so the delivery stays unapproved. Its lines keep rows 1, 2 and 5 as their SH;
    // only G1 has stock, so its cost is 2.5 and 3 × 2.5 = 7.5, while G2 and G3 get 0.
    EXPECT_EQ(stored(code, "ISSH"), QStringLiteral("false"));
    // The rows' own numbers, the cost of the warehouse (none for goods without stock).
    EXPECT_EQ(storedLines(code),
              (QStringList{"1:G1:3:5:1:5:15:2.5:7.5", "2:G2:1:2.5:1:2.5:2.5:0:0", "5:G3:1:1.25:1:1.25:1.25:0:0"}));
}

TEST_F(SXCHBillTest, TheCheckRefusesAnIncompleteDeliveryAndSavesNothing)
{
    // Each case spoils one thing on an otherwise complete delivery; a missing handler or customer
    // also opens its picker after the refusal.
    const struct {
        const char *name;
        std::function<void(TfrmSXCHBill &)> spoil;
        const char *text;
        const char *followingDialog; // the picker the refusal opens
    } cases[] = {
        {"no handler", [](TfrmSXCHBill &f) { f.edtEmp->clear(); }, "请选择经手人。", "TfrmSelectEmp"},
        {"no customer", [](TfrmSXCHBill &f) { f.edtCustom->clear(); }, "请选择客户。", "TfrmSelectCustom"},
        {"no warehouse", [](TfrmSXCHBill &f) { f.cbbStock->setEditText(QString()); }, "请选择仓库", nullptr},
        {"no lines", [](TfrmSXCHBill &f) { f.strGrid->lines().clear(); }, kIncomplete, nullptr},
        {"a line without discount gets no amount",
         [](TfrmSXCHBill &f) { putLine(f, 2, QStringLiteral("G2"), "1", "2.5", ""); }, kIncomplete, nullptr},
        {"a goods code that names no goods",
         [](TfrmSXCHBill &f) { putLine(f, 2, QStringLiteral("iphone"), "1", "2.5"); },
         "表格中的商品编码在商品资料中不存在：iphone。请从商品选择窗口中选择商品。", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        onNew([&](TfrmSXCHBill &form) {
            form.choosePartner({q("C001"), q("华东客户")});
            putLine(form, 1, QStringLiteral("G1"), "1", "5");
            c.spoil(form);
            ScriptedResponder responder;
            // Yes answers the warning; a second answer, no, closes the picker the refusal opens.
            responder.answerYes();
            if (c.followingDialog)
                responder.answerNo();
            form.btnSave->click();
            ASSERT_EQ(responder.shown().size(), c.followingDialog ? 2u : 1u);
            // Every refusal is a warning with the system-warning title, and afterwards the form
            // has no number and its save button is still enabled.
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
            EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
            EXPECT_EQ(responder.shown()[0].text, q(c.text));
            if (c.followingDialog) {
                EXPECT_EQ(responder.shown()[1].className, QLatin1String(c.followingDialog));
            }
            form.cbbStock->hidePopup();
            EXPECT_TRUE(form.edtCode->text().isEmpty());
            EXPECT_TRUE(form.btnSave->isEnabled());
        });
        // Checked after the form has closed: a refused case stores no delivery header.
        EXPECT_EQ(deliveries(), 0);
    }
}

TEST_F(SXCHBillTest, ALineAboveItsStockAsksAndNoStopsTheSave)
{
    // G1 has 10 in stock: each of its two lines is within it, together they are not; G2 has none.
    const struct {
        const char *name;
        int iStockTip;
        std::optional<bool> answer; // nullopt: no question
        bool saved;
    } cases[] = {
        {"answered no", 1, false, false},
        {"answered yes", 1, true, true},
        {"no question without the setting", 0, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        globals().iStockTip = c.iStockTip;
        onNew([&](TfrmSXCHBill &form) {
            form.choosePartner({q("C001"), q("华东客户")});
            putLine(form, 1, QStringLiteral("G1"), "6", "5");
            putLine(form, 2, QStringLiteral("G1"), "5", "5");
            putLine(form, 3, QStringLiteral("G2"), "1", "2.5");
            ScriptedResponder responder;
            // The stock question comes first; no stops the save before the approval question,
            // while yes lets the save go on to it.
            if (c.answer) {
                *c.answer ? responder.answerYes() : responder.answerNo();
            }
            if (c.saved)
                responder.answerNo(); // the approval question after the save
            form.btnSave->click();
            QStringList expected;
            if (c.answer)
                expected << q("商品【G2】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
            if (c.saved)
                expected << q(kSaved);
            EXPECT_EQ(texts(responder), expected);
            if (c.answer) {
                // The question carries the system-question title.
                EXPECT_EQ(responder.shown()[0].title, q("系统询问"));
            }
        });
        EXPECT_EQ(deliveries(), c.saved ? 1 : 0);
        // Clears lines, then headers, so the next case counts deliveries from zero.
        execSql(QStringLiteral("DELETE FROM BUSBILL_2"));
        execSql(QStringLiteral("DELETE FROM BUSBILL"));
    }
}

// ---- Stored deliveries.

TEST_F(SXCHBillTest, EditingReplacesTheStoredLinesUnlessTheDeliveryWasApprovedMeanwhile)
{
    // Stored by another operator with SH 1, 3 and 4; the form shows those numbers and numbers the
    // first free row 5.
    const QString code = store(delivery(kCk, {{QStringLiteral("G1"), "2", "5", 1},
                                              {QStringLiteral("G2"), "1", "2.5", 3},
                                              {QStringLiteral("G3"), "4", "1.25", 4}}));
    onEdit(code, [&](TfrmSXCHBill &form) {
        EXPECT_EQ(form.windowTitle(), q("编辑销售送货单"));
        EXPECT_EQ(form.edtCode->text(), code);
        EXPECT_EQ(form.edtCustom->text(), q("C001)华东客户"));
        EXPECT_EQ(form.edtEmp->text(), q("张三"));
        EXPECT_EQ(form.cbbStock->currentText(), kCk);
        EXPECT_EQ(form.dDate->date(), QDate(2024, 3, 4));
        // 2 + 1 + 4 = 7.0, and the stored delivery opens unapproved.
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("7.0"));
        EXPECT_FALSE(form.imgNo->isHidden());
        QStringList numbers;
        for (int row = 1; row <= 4; ++row)
            numbers << form.strGrid->Cells(TradeCol::SH, row);
        EXPECT_EQ(numbers, (QStringList{"1", "3", "4", "5"}));

        form.strGrid->SelectCell(TradeCol::SPCODE, 2);
        {
            ScriptedResponder responder;
            responder.answerYes();
            // Deleting the current row asks first; yes removes G2's line.
            form.mmDel->trigger();
            EXPECT_EQ(texts(responder), QStringList{q("是否要删除选中的信息行？删除后不能恢复。")});
        }
        // 5 G1 at 5 = 25 plus G3's 4 × 1.25 = 5 gives totals of 9.0 and 30.00.
        typeInto(form, TradeCol::SPQTY, 1, QStringLiteral("5"));
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("9.0"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("30.00"));

        ScriptedResponder responder;
        responder.answerNo();
        form.btnSave->click();
        EXPECT_EQ(texts(responder), QStringList{q(kSaved)});
        EXPECT_EQ(form.edtCode->text(), code);
    });
    EXPECT_EQ(deliveries(), 1);
    EXPECT_EQ(storedNumber(code, "BILLQTY"), dec("9"));
    // The editing operator replaces the one who stored the delivery.
    EXPECT_EQ(stored(code, "OPERMAN"), q("录入员"));
    // The hidden cost comes back with every stored decimal, whatever the price format.
    const QStringList edited = {"1:G1:5:5:1:5:25:1.3333:6.6665", "4:G3:4:1.25:1:1.25:5:1.3333:5.3332"};
    EXPECT_EQ(storedLines(code), edited);

    // Another client approves it while the window is open: the save is refused, nothing changes.
    onEdit(code, [&](TfrmSXCHBill &form) {
        // Approved through BillApproval while the form still holds the delivery as unapproved.
        BillApproval(dm(), kind()).approve(code, q("别人"), true);
        typeInto(form, TradeCol::SPQTY, 1, QStringLiteral("7"));
        ScriptedResponder responder;
        responder.answerYes().answerYes();
        form.btnSave->click();
        // A warning starting with the prompt prefix, then the save-failed message; the stored
        // lines stay as edited above and the delivery stays approved.
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
        EXPECT_TRUE(responder.shown()[0].text.startsWith(q("提示："))) << responder.shown()[0].text.toStdString();
        EXPECT_EQ(responder.shown()[1].text, q("保存失败"));
    });
    EXPECT_EQ(storedLines(code), edited);
    EXPECT_EQ(stored(code, "ISSH"), QStringLiteral("true"));
}

TEST_F(SXCHBillTest, AReopenedDeliveryKeepsItsStoredDecimalsWhereNothingWasRetyped)
{
    // Prices show two decimals here, fewer than the stored 3.333.
    globals().PriceSet = QStringLiteral("0.00");
    const QString code =
        store(delivery(kCk, {{QStringLiteral("G1"), "3", "3.333"}, {QStringLiteral("G2"), "1", "2.5"}}));
    onEdit(code, [&](TfrmSXCHBill &form) {
        // Not retyped, the stored price and its amount 3 × 3.333 = 9.999 keep three decimals
        // instead of following the format.
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPPRICE, 1), QStringLiteral("3.333"));
        EXPECT_EQ(form.strGrid->Cells(TradeCol::SPMONEY, 1), QStringLiteral("9.999"));
        typeInto(form, TradeCol::SPQTY, 2, QStringLiteral("2"));
        // 9.999 + 2 × 2.5 = 14.999, which the money format shows as 15.00.
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("15.00"));
        ScriptedResponder responder;
        responder.answerNo();
        form.btnSave->click();
        EXPECT_EQ(texts(responder), QStringList{q(kSaved)});
    });
    // G1's line is stored unchanged; G2 gets 2 × 2.5 = 5 and a cost of 2 × 1.3333 = 2.6666.
    EXPECT_EQ(storedLines(code),
              (QStringList{"1:G1:3:3.333:1:3.333:9.999:1.3333:3.9999", "2:G2:2:2.5:1:2.5:5:1.3333:2.6666"}));
}

TEST_F(SXCHBillTest, AViewedDeliveryCannotBeChangedInTheWindow)
{
    Bill record = delivery(kCk, {{QStringLiteral("G1"), "2", "5"}});
    record.header.setText(QStringLiteral("BILLNOTE"), q("原样"));
    const QString code = store(record);
    // Viewed first unapproved, then after another operator approves it; the stamps follow the
    // state.
    for (bool approved : {false, true}) {
        SCOPED_TRACE(approved ? "approved" : "unapproved");
        if (approved)
            BillApproval(dm(), kind()).approve(code, q("别人"), true);
        onView(code, [&](TfrmSXCHBill &form) {
            EXPECT_EQ(form.windowTitle(), q("查看销售送货单"));
            EXPECT_EQ(form.imgYes->isHidden(), !approved);
            EXPECT_EQ(form.imgNo->isHidden(), approved);
            for (const QToolButton *b : {form.btnSave, form.btnSH, form.btnAdd})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_TRUE(form.btnSelectSP->isHidden());
            EXPECT_FALSE(form.mmDel->isEnabled());
            EXPECT_FALSE(form.edtCustomButton->isEnabled());
            EXPECT_FALSE(form.cbbStock->isEnabled());

            ScriptedResponder responder; // any dialog fails the test
            // Tries every way in: editing a cell, a discount, a scan, Return on the customer and
            // typing into the note; none may change the delivery.
            form.strGrid->SelectCell(TradeCol::SPQTY, 1);
            form.strGrid->editCurrentCell();
            EXPECT_FALSE(form.strGrid->isEditing());
            retype(form.edtJK, QStringLiteral("0.5"));
            form.edtSN->setText(QStringLiteral("6901"));
            pressEnter(form.edtSN);
            pressEnter(form.edtCustom);
            QTest::keyClicks(form.edtNote, QStringLiteral("x"));
            EXPECT_EQ(gridLines(form), QStringList{"1:G1"});
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JK, 1), QStringLiteral("1"));
            // The stored 2 shows in the count format as 2.0, and the note keeps its stored text.
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPQTY, 1), QStringLiteral("2.0"));
            EXPECT_EQ(form.edtNote->text(), q("原样"));
        });
    }

    // A delivery that is not stored opens no window.
    ScriptedResponder responder;
    // With no stored delivery, all three modes return without any dialog being shown.
    TfrmSXCHBill form;
    form.ViewRecord(QStringLiteral("XS.nothing"));
    form.EditRecord(QStringLiteral("XS.nothing"));
    form.CopyRecord(QStringLiteral("XS.nothing"));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(SXCHBillTest, ACopyIsANewDeliveryWithoutNumbersOrOrder)
{
    // An approved sales order DD.1 for 10 G1, with nothing delivered yet.
    execSql(QStringLiteral(
        "INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLQTY, BILLDHQTY) VALUES ('DD.1', 'XS', 'C001', TRUE, 10, 0)"));
    execSql(
        QStringLiteral("INSERT INTO DBILL_2 (BILLCODE, SPCODE, SPQTY, SPDHQTY, SH) VALUES ('DD.1', 'G1', 10, 0, 1)"));
    // A delivery of 4 G1 at 5 drawing on DD.1, with its own code and car number to see which the
    // copy keeps.
    Bill source = delivery(kCk, {{QStringLiteral("G1"), "4", "5"}}, QStringLiteral("DD.1"), "20");
    source.header.setText(QStringLiteral("MYBILLCODE"), QStringLiteral("MY-9"));
    source.header.setText(QStringLiteral("CARNO"), q("沪A-1"));
    const QString code = store(source);
    // Approving it delivers 4 against the order and takes 4 from stock: 10 - 4 = 6.
    BillApproval(dm(), kind()).approve(code, q("别人"), true);
    // Delivered quantity of the order's line and of its header, as decimal text.
    const auto orderProgress = [&] {
        return QStringList{
            dec(scalar(QStringLiteral("SELECT SPDHQTY FROM DBILL_2 WHERE BILLCODE = 'DD.1'"))).toString(),
            dec(scalar(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = 'DD.1'"))).toString()};
    };
    ASSERT_EQ(orderProgress(), (QStringList{"4", "4"}));
    ASSERT_EQ(stock(QStringLiteral("G1")), dec("6"));

    QString copy;
    onCopy(code, [&](TfrmSXCHBill &form) {
        EXPECT_EQ(form.windowTitle(), q("新建销售送货单"));
        // The copy drops the number, the own code and the order link and takes today's date, but
        // keeps the customer, the car number and the 20.00 due.
        EXPECT_TRUE(form.edtCode->text().isEmpty());
        EXPECT_TRUE(form.edtMyCode->text().isEmpty());
        EXPECT_TRUE(form.edtDBillCode->text().isEmpty());
        EXPECT_EQ(form.dDate->date(), QDate(2024, 3, 15));
        EXPECT_EQ(form.edtCustom->text(), q("C001)华东客户"));
        EXPECT_EQ(form.edtCarNo->text(), q("沪A-1"));
        EXPECT_EQ(form.edtYsMoney->text(), QStringLiteral("20.00"));
        EXPECT_EQ(gridLines(form), QStringList{"1:G1"});
        EXPECT_TRUE(form.imgYes->isHidden()); // no stamp on a copy
        EXPECT_TRUE(form.imgNo->isHidden());

        ScriptedResponder responder;
        // No to the approval question after saving, then yes to the two messages the approve
        // button brings.
        responder.answerNo().answerYes().answerYes();
        form.btnSave->click();
        copy = form.edtCode->text();
        form.btnSH->click();
        EXPECT_EQ(texts(responder), (QStringList{q(kSaved), q("审核成功"), q("审核成功，本单据已生效！")}));
    });
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy, code);
    EXPECT_EQ(deliveries(), 2);
    EXPECT_TRUE(stored(copy, "DBILLCODE").isEmpty());
    EXPECT_EQ(stored(copy, "ISSH"), QStringLiteral("true"));
    // The copy takes 4 more: 6 - 4 = 2, while the order stays at 4 delivered because the copy
    // draws on no order.
    EXPECT_EQ(stock(QStringLiteral("G1")), dec("2"));
    EXPECT_EQ(orderProgress(), (QStringList{"4", "4"}));
}

// ---- Approval from the window.

TEST_F(SXCHBillTest, ApprovingFromTheWindowTakesTheStockAndNeedsTheStoredLines)
{
    onNew([&](TfrmSXCHBill &form) {
        form.choosePartner({q("C001"), q("华东客户")});
        putLine(form, 1, QStringLiteral("G1"), "4", "5");
        retype(form.edtYhMoney, QStringLiteral("20")); // nothing left to receive
        {
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes();
            form.btnSave->click();
            // Yes to the approval question approves at once; success and posting are then
            // reported.
            EXPECT_EQ(texts(responder), (QStringList{q(kSaved), q("审核成功"), q("单据信息已审核入账成功。")}));
        }
        const QString code = form.edtCode->text();
        EXPECT_EQ(stored(code, "ISSH"), QStringLiteral("true"));
        // SHMAN records the operator who approved.
        EXPECT_EQ(stored(code, "SHMAN"), q("录入员"));
        // Only a settlement marks it settled, even with nothing due.
        EXPECT_EQ(stored(code, "ISOVER"), QStringLiteral("false"));
        // 10 - 4 = 6 in stock, the approved stamp is shown and the approve button is disabled.
        EXPECT_EQ(stock(QStringLiteral("G1")), dec("6"));
        EXPECT_FALSE(form.imgYes->isHidden());
        EXPECT_TRUE(form.imgNo->isHidden());
        EXPECT_FALSE(form.btnSH->isEnabled());

        // "新建", saved without approving; its lines vanish before the approval.
        form.btnAdd->click();
        form.choosePartner({q("C001"), q("华东客户")});
        putLine(form, 1, QStringLiteral("G1"), "1", "5");
        {
            ScriptedResponder responder;
            responder.answerNo();
            form.btnSave->click();
        }
        const QString second = form.edtCode->text();
        ASSERT_NE(second, code);
        // Removing the second delivery's stored lines behind the form makes its approval fail.
        execSql(QStringLiteral("DELETE FROM BUSBILL_2 WHERE BILLCODE = ?"), {second});
        ScriptedResponder responder;
        responder.answerYes().answerYes();
        form.btnSH->click();
        // First the stored lines are missing so there is no approval, then approval failed; the
        // delivery stays unapproved and stock stays at 6.
        EXPECT_EQ(texts(responder),
                  (QStringList{q("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入"),
                               q("审核失败，请关闭窗口重新打开再试。")}));
        EXPECT_EQ(stored(second, "ISSH"), QStringLiteral("false"));
        EXPECT_EQ(stock(QStringLiteral("G1")), dec("6"));
    });
}

TEST_F(SXCHBillTest, NoWaitWindowStandsBehindTheApprovalMessages)
{
    const struct {
        const char *flow;
        int saveAndApprove;     // the setting SaveAndSh
        bool approveOnQuestion; // the answer to the question after saving
        bool approveButton;     // "审核" afterwards
        QStringList messages;
    } flows[] = {
        {"approved on the question after saving",
         0,
         true,
         false,
         {q(kSaved), q("审核成功"), q("单据信息已审核入账成功。")}},
        {"approved by the button", 0, false, true, {q(kSaved), q("审核成功"), q("审核成功，本单据已生效！")}},
        {"saved and approved at once", 1, false, false, {q("审核成功"), q("单据信息已保存并审核入账成功。")}},
    };
    for (const auto &f : flows) {
        SCOPED_TRACE(f.flow);
        // With SaveAndSh 1 the save approves without the question, so that flow shows only two
        // messages.
        globals().SaveAndSh = f.saveAndApprove;
        onNew([&](TfrmSXCHBill &form) {
            form.choosePartner({q("C001"), q("华东客户")});
            putLine(form, 1, QStringLiteral("G1"), "1", "5");
            QStringList underWait; // messages shown while a wait window was on screen
            ScriptedResponder responder;
            for (qsizetype i = 0; i < f.messages.size(); ++i)
                responder.answerBy([&](QDialog &dialog) {
                    // Every dialog in these flows is taken as a TfrmMsgDialog to read its text.
                    const QString text = static_cast<TfrmMsgDialog &>(dialog).message();
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w->objectName() == QStringLiteral("frmProcess") && w->isVisible())
                            underWait << text;
                    const bool no = text == q(kSaved) && !f.approveOnQuestion;
                    dialog.setResult(no ? QDialog::Rejected : QDialog::Accepted);
                });
            form.btnSave->click();
            if (f.approveButton)
                form.btnSH->click();
            EXPECT_EQ(texts(responder), f.messages);
            EXPECT_EQ(underWait, QStringList{});
            // All three flows end with the delivery approved.
            EXPECT_EQ(stored(form.edtCode->text(), "ISSH"), QStringLiteral("true"));
        });
    }
}

// ---- Discounts.

TEST_F(SXCHBillTest, HalfAUnitIsStoredAsHalfAUnitWhenQuantitiesShowNoDecimals)
{
    globals().CountSet = QStringLiteral("0."); // a new settings file's value
    QString code;
    onNew([&](TfrmSXCHBill &form) {
        form.choosePartner({q("C001"), q("华东客户")});
        // 2.5 at 4 = 10.00; the total shows 2.5 although the count format has no decimals.
        putLine(form, 1, QStringLiteral("G1"), "2.5", "4");
        EXPECT_EQ(form.edtSumQty->text(), QStringLiteral("2.5"));
        EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("10.00"));
        ScriptedResponder responder;
        responder.answerNo();
        form.btnSave->click();
        code = form.edtCode->text();
    });
    ASSERT_FALSE(code.isEmpty());
    // Stored as 2.5, not rounded to a whole unit, with amount and due both 10.
    EXPECT_EQ(storedNumber(code, "BILLQTY"), dec("2.5"));
    EXPECT_EQ(storedNumber(code, "BILLMONEY"), dec("10"));
    EXPECT_EQ(storedNumber(code, "YSMONEY"), dec("10"));
}

TEST_F(SXCHBillTest, ADiscountOfPointEightStaysPointEightUnderEveryQuantityFormat)
{
    // Runs under count formats with zero to four decimals, clearing the stored delivery after each
    // run.
    for (const char *countSet : {"0.", "0.0", "0.00", "0.000", "0.0000"}) {
        SCOPED_TRACE(countSet);
        globals().CountSet = QLatin1String(countSet);
        QString code;
        onNew([&](TfrmSXCHBill &form) {
            form.choosePartner({q("C001"), q("华东客户")});
            putLine(form, 1, QStringLiteral("G1"), "3", "5");
            retype(form.edtJK, QStringLiteral("0a.8")); // a letter is swallowed
            EXPECT_EQ(form.edtJK->text(), QStringLiteral("0.8"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JK, 1), QStringLiteral("0.8"));
            // The discounted price is 5 × 0.8 = 4.000 and the amount 3 × 4 = 12.00.
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JKPRICE, 1), QStringLiteral("4.000"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPMONEY, 1), QStringLiteral("12.00"));
            EXPECT_TRUE(form.strGrid->Cells(TradeCol::JK, 2).isEmpty()); // no line, no discount
            ScriptedResponder responder;
            responder.answerNo();
            form.btnSave->click();
            code = form.edtCode->text();
        });
        ASSERT_FALSE(code.isEmpty());
        // Stored discount 0.8, discounted price 4, amount 12, and the cost 2.5 from putLine times
        // 3 = 7.5.
        EXPECT_EQ(storedLines(code), QStringList{"1:G1:3:5:0.8:4:12:2.5:7.5"});
        onEdit(code, [&](TfrmSXCHBill &form) {
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JK, 1), QStringLiteral("0.8"));
            form.strGrid->SelectCell(TradeCol::SPPRICE, 1);
            // Recalculating on the reopened line keeps 0.8 rather than rounding it to the count
            // format.
            form.strGridClick();
            EXPECT_EQ(form.strGrid->Cells(TradeCol::JK, 1), QStringLiteral("0.8"));
            EXPECT_EQ(form.strGrid->Cells(TradeCol::SPMONEY, 1), QStringLiteral("12.00"));
        });
        // Clears lines, then headers, before the next format.
        execSql(QStringLiteral("DELETE FROM BUSBILL_2"));
        execSql(QStringLiteral("DELETE FROM BUSBILL"));
    }
}

} // namespace
