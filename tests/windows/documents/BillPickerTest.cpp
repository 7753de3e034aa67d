/*
 * Tests the document pickers at two levels: the BillPickerStore queries that decide which
 * documents and lines are offered for a kind and partner, and the TfrmSelectDBill and
 * TfrmSelectOtherBill windows built on them. Each test seeds the header and line tables through
 * the fixture helpers. It then either calls the store directly or opens a window with ShowModal.
 * During ShowModal a ScriptedResponder runs each answer in turn against the dialogs and message
 * boxes that appear, and records every one in shown(). The clock is pinned to mid-March 2024, so
 * the windows open on the period kMarch.
 */
#include "engine/core/Clock.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillPickerStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/documents/Unit_SelectOtherBill.h"
#include "windows/widgets/DataGrid.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace BillTestData;

namespace {

// Converts a UTF-8 literal, so that the non-ASCII captions, warehouse names and message texts
// compare equal to what the code under test produces.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Field holding a document's code, used to list which documents a query or window offers.
const QString kCode = QStringLiteral("BILLCODE");
// The calendar month of the pinned clock, which the windows are expected to open with.
const DatePeriod kMarch{QDate(2024, 3, 1), QDate(2024, 3, 31)};

// Collects one field from every row in row order, trimmed so comparisons ignore surrounding
// spaces; an empty data set gives an empty list.
QStringList column(const DataSet &rows, const QString &field)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values << rows.value(row, field).toString().trimmed();
    return values;
}

// A real mouse click, so the button reacts the same way it does for a user.
void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ticks or unticks one line the way the user does: a click on its row.
void clickLine(BillPickerWindow &picker, int row)
{
    // The click lands on the visual centre of the row's cell in column 1, so the row must be on
    // screen in the detail grid.
    QTableView *view = picker.DBGridDetail->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
}

class BillPickerTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Pins the clock to 10:00 on 15 March 2024, so the default period is March and documents
        // dated 29 February or 1 April fall outside it.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    }

    // An order with two lines (SH 2 stored first), each line half of the quantities.
    void order(const char *code, const char *type, const char *partner, bool approved, int qty, int delivered,
               const QDate &day = QDate(2024, 3, 5))
    {
        // approved goes to ISSH, qty to BILLQTY and delivered to BILLDHQTY; the warehouse, YHMONEY
        // 2 and WLMONEY 3 are the same for every order.
        execSql(q("INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, CUSNAME, DDATE, ISSH, BILLQTY, BILLDHQTY, CKNAME, "
                  "YHMONEY, WLMONEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '总仓', 2, 3)"),
                {q(code), q(type), q(partner), q(partner), day, approved, qty, delivered});
        // Line codes are "<code>-G<sh>". Integer halves give each line its share: qty 10 and
        // delivered 4 give SPQTY 5, SPDHQTY 2 and SPMONEY 45. Storing SH 2 first lets the tests
        // show that lines come back in SH order rather than insertion order.
        for (int sh : {2, 1})
            execSql(q("INSERT INTO DBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPDHQTY, SPPRICE, JK, JKPRICE, "
                      "SPMONEY, SPINPRICE) VALUES (?, ?, ?, ?, ?, ?, 10, 0.9, 9, ?, 6.5)"),
                    {q(code), sh, QStringLiteral("%1-G%2").arg(q(code)).arg(sh), q("商品"), qty / 2, delivered / 2,
                     qty / 2 * 9});
    }

    void bom(const char *code, bool inUse, bool approved)
    {
        // inUse is written to BILLSTATE and approved to ISSH; each BOM has one material line, M1
        // with quantity 4.
        execSql(q("INSERT INTO BOM (BILLCODE, DDATE, SPCODE, SPQTY, BILLSTATE, ISSH) VALUES (?, ?, 'P1', 1, ?, ?)"),
                {q(code), QDate(2024, 3, 6), inUse, approved});
        execSql(q("INSERT INTO BOM_2 (BILLCODE, SH, SPCODE, SPQTY, SPPRICE) VALUES (?, 1, 'M1', 4, 2.5)"), {q(code)});
    }

    // A trade document with one line of cost 7.25.
    void trade(const char *code, const char *type, bool approved, const QDate &day = QDate(2024, 3, 7))
    {
        // The partner is always C001. The single line G1 carries the discount JK 0.8 that the copy
        // test looks for.
        execSql(q("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, ISSH, CUSCODE) VALUES (?, ?, ?, ?, 'C001')"),
                {q(code), q(type), day, approved});
        execSql(q("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY, SPINPRICE) "
                  "VALUES (?, 1, 'G1', 3, 10, 0.8, 8, 24, 7.25)"),
                {q(code)});
    }

    // A stock document with two lines.
    void stock(const char *code, const char *type, bool approved)
    {
        // Stock documents have no partner and no discount or cost columns; their lines are stored
        // in SH order.
        execSql(q("INSERT INTO RKBILL (BILLCODE, BILLTYPE, DDATE, ISSH) VALUES (?, ?, ?, ?)"),
                {q(code), q(type), QDate(2024, 3, 8), approved});
        for (int sh : {1, 2})
            execSql(
                q("INSERT INTO RKBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPPRICE, SPMONEY) VALUES (?, ?, ?, 2, 5, 10)"),
                {q(code), sh, QStringLiteral("%1-G%2").arg(q(code)).arg(sh)});
    }
};

// --- the statements ---------------------------------------------------------------------------

TEST_F(BillPickerTest, OrdersOfferedAreTheApprovedOpenOrdersOfThePartnerAndKind)
{
    order("D1", "XS", "C001", true, 10, 4);
    order("D2", "XS", "C001", false, 10, 0);                    // not approved
    order("D3", "XS", "C002", true, 10, 0);                     // another customer
    order("D4", "XS", "C001", true, 10, 10);                    // fully delivered
    order("D5", "XS", "C001", true, 10, 12, QDate(2024, 3, 9)); // over-delivered
    order("D6", "JH", "C001", true, 10, 0);                     // a purchase order
    order("D7", "XS", "C001", true, 10, 0, QDate(2024, 2, 29)); // before the period

    // Only D1 and D5 remain, in that order. D4 drops out because delivered equals ordered, but D5,
    // with 12 delivered of 10, stays.
    const DataSet sales = BillPickerStore::openOrders(dm(), BillKind::customerOrder(), q("C001")).documents(kMarch);
    EXPECT_EQ(column(sales, kCode), (QStringList{q("D1"), q("D5")}));
    EXPECT_EQ(dec(sales.value(0, q("BILLQTY"))), dec("10"));
    EXPECT_EQ(dec(sales.value(0, q("BILLDHQTY"))), dec("4"));
    EXPECT_EQ(sales.value(0, q("CKNAME")).toString(), q("总仓"));
    EXPECT_EQ(dec(sales.value(0, q("WLMONEY"))), dec("3"));

    // Lower-case "dh" reaches the same order query, here for purchase orders of kind JH.
    const DataSet purchases = BillPickerStore::forOrderPicker(dm(), q("dh"), q("C001"), q("JH")).documents(kMarch);
    EXPECT_EQ(column(purchases, kCode), QStringList{q("D6")});

    const BillPickerStore store = BillPickerStore::openOrders(dm(), BillKind::customerOrder(), q("C001"));
    // The padded code still finds D1's lines, so the code is trimmed before the lookup.
    const DataSet lines = store.lines(q(" D1 "));
    EXPECT_EQ(column(lines, q("SPCODE")), (QStringList{q("D1-G1"), q("D1-G2")})); // in line order
    // 5 and 2 are the halves written by the fixture for qty 10 and delivered 4.
    EXPECT_EQ(dec(lines.value(0, q("SPQTY"))), dec("5"));
    EXPECT_EQ(dec(lines.value(0, q("SPDHQTY"))), dec("2"));
    EXPECT_EQ(dec(lines.value(0, q("JK"))), dec("0.9"));
    EXPECT_EQ(dec(lines.value(0, q("SPINPRICE"))), dec("6.5"));
    // The picker shows them under its own captions.
    QStringList captions;
    // Pairs each field with its title, so the check can name the field and its caption together.
    for (const GridColumn &c : store.lineColumns())
        captions << c.fieldName + QLatin1Char('=') + c.title;
    EXPECT_TRUE(captions.contains(q("SPQTY=订货数量")) && captions.contains(q("SPDHQTY=已交货数量")) &&
                captions.contains(q("SPINPRICE=成本")))
        << captions.join(QLatin1Char(' ')).toStdString();
}

TEST_F(BillPickerTest, BillsOfMaterialsOfferedAreInUseAndApproved)
{
    bom("B1", true, true);
    bom("B2", false, true); // no longer in use
    bom("B3", true, false); // not approved

    // The BOM picker is given an empty partner and an empty order type.
    const BillPickerStore store = BillPickerStore::forOrderPicker(dm(), q("Bom"), QString(), QString());
    EXPECT_EQ(column(store.documents(kMarch), kCode), QStringList{q("B1")});
    const DataSet lines = store.lines(q("B1"));
    EXPECT_EQ(column(lines, q("SPCODE")), QStringList{q("M1")});
    EXPECT_EQ(dec(lines.value(0, q("SPQTY"))), dec("4"));
}

TEST_F(BillPickerTest, CopySourcesOfferEveryDocumentOfTheType)
{
    trade("X1", "XS", true);
    trade("X2", "XS", false);
    trade("X3", "XT", true);
    trade("X4", "XS", true, QDate(2024, 4, 1));
    stock("R1", "RK", false);
    stock("C1", "CK", true);

    struct Case {
        const char *type;
        QStringList offered;
        const char *cost; // "spinprice" of the first line
        bool discount;    // the lines have "折扣"
    };
    // For XS, the unapproved X2 is offered but X4, dated April, is not. Lower-case "xt" is
    // accepted. Trade lines carry cost 7.25 and a JK column; stock lines carry neither.
    const Case cases[] = {
        {"XS", {q("X1"), q("X2")}, "7.25", true},
        {"xt", {q("X3")}, "7.25", true},
        {"RK", {q("R1")}, "0", false},
        {"CK", {q("C1")}, "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const BillPickerStore store = BillPickerStore::forCopyPicker(dm(), q(c.type));
        const DataSet documents = store.documents(kMarch);
        ASSERT_EQ(column(documents, kCode), c.offered);
        const DataSet lines = store.lines(c.offered.first());
        ASSERT_GT(lines.rowCount(), 0);
        // The cost is read by its lower-case field name, and stock documents are expected to give
        // 0.
        EXPECT_EQ(dec(lines.value(0, q("spinprice"))), dec(c.cost));
        EXPECT_EQ(lines.hasColumn(q("JK")), c.discount);
        EXPECT_EQ(lines.hasColumn(q("SPQTY")), true);
    }
}

TEST_F(BillPickerTest, AnUnknownKindIsRefused)
{
    // Unknown and empty types throw, and so do the pairings that are not allowed: the DH picker
    // with the trade type XT, and openOrders with a sales delivery kind.
    EXPECT_THROW(BillPickerStore::forCopyPicker(dm(), q("QQ")), BillError);
    EXPECT_THROW(BillPickerStore::forCopyPicker(dm(), QString()), BillError);
    EXPECT_THROW(BillPickerStore::forOrderPicker(dm(), q("XX"), q("C001"), q("XS")), BillError);
    EXPECT_THROW(BillPickerStore::forOrderPicker(dm(), q("DH"), q("C001"), q("XT")), BillError);
    EXPECT_THROW(BillPickerStore::openOrders(dm(), BillKind::salesDelivery(), q("C001")), BillError);

    // The picker says so as it opens, instead of offering nothing in silence.
    ScriptedResponder responder;
    // The answers are used in the order the windows appear: the error box on opening, then the
    // picker itself, then the warning from the refused confirm. That order makes the three entries
    // in shown().
    responder.answerYes().answerBy([](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectOtherBill &>(dialog);
        click(picker.btnSelect);
        EXPECT_FALSE(picker.chose());
        // Escape closes the picker without a choice, and ShowModal returns.
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    responder.answerYes();
    TfrmSelectOtherBill picker;
    picker.FstrBillType = q("QQ");
    picker.ShowModal();
    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
    EXPECT_EQ(responder.shown()[0].text, q("未知的单据类型：QQ"));
    EXPECT_EQ(responder.shown()[2].text, q("没有单据信息。"));
}

// --- the windows ------------------------------------------------------------------------------

TEST_F(BillPickerTest, OrderLinesComeTickedAndConfirmingNeedsATickedLine)
{
    order("D1", "XS", "C001", true, 10, 4);
    order("D7", "XS", "C001", true, 10, 0, QDate(2024, 2, 29)); // before the current month

    // There are two answers: one for the picker and one for the warning its first refused confirm
    // raises.
    ScriptedResponder responder;
    QStringList offered;
    responder.answerBy([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectDBill &>(dialog);
        // March comes from the pinned clock, which is why D7, dated 29 February, is absent from
        // offered.
        EXPECT_EQ(picker.period(), kMarch);
        offered = column(picker.DBGrid->model()->dataSet(), kCode);
        // Both of D1's lines are ticked as soon as the picker opens.
        EXPECT_EQ(picker.chosenLines().rowCount(), 2);
        DataSetModel *lines = picker.DBGridDetail->model();
        const int tick = lines->columnOfField(BillPickerWindow::tickField());
        EXPECT_EQ(lines->data(lines->index(1, tick), Qt::CheckStateRole), QVariant(Qt::Checked));
        // The cost column is hidden, and the quantity column carries the order caption.
        EXPECT_FALSE(picker.DBGridDetail->isColumnVisible(lines->columnOfField(q("SPINPRICE"))));
        EXPECT_EQ(lines->headerData(lines->columnOfField(q("SPQTY")), Qt::Horizontal).toString(), q("订货数量"));

        click(picker.BitBtn2); // "全不选"
        EXPECT_EQ(lines->data(lines->index(1, tick), Qt::CheckStateRole), QVariant(Qt::Unchecked));
        // With no line ticked, the confirm raises the warning and leaves the window open.
        click(picker.btnSelect); // refused
        EXPECT_TRUE(picker.isVisible());
        EXPECT_FALSE(picker.chose());

        // Row 1 is SH 2, because lines come in SH order, so only D1-G2 ends up chosen.
        clickLine(picker, 1);
        click(picker.btnSelect);
    });
    responder.answerYes();
    TfrmSelectDBill picker;
    picker.FstrBillType = q("DH");
    picker.FstrCusCode = q("C001");
    picker.FDBillType = q("XS");
    EXPECT_EQ(picker.ShowModal(), QDialog::Accepted);

    EXPECT_EQ(offered, QStringList{q("D1")});
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
    EXPECT_EQ(responder.shown()[1].text, q("请选择明细信息。"));
    EXPECT_TRUE(picker.chose());
    EXPECT_EQ(column(picker.chosenHeader(), kCode), QStringList{q("D1")});
    EXPECT_EQ(column(picker.chosenLines(), q("SPCODE")), QStringList{q("D1-G2")});
}

TEST_F(BillPickerTest, LinesFollowTheCurrentDocument)
{
    order("D1", "XS", "C001", true, 10, 4, QDate(2024, 3, 5));
    order("D5", "XS", "C001", true, 10, 0, QDate(2024, 3, 9));

    struct Step {
        const char *what;
        std::function<void(TfrmSelectDBill &)> act;
        const char *document; // the current document and the owner of the lines after the step
    };
    // Each step moves or changes the current document. chosenHeader must then hold just that
    // document, and chosenLines both of its lines, since order lines come ticked.
    const Step steps[] = {
        {"opened", [](TfrmSelectDBill &) {}, "D1"},
        {"key down",
         [](TfrmSelectDBill &p) {
             p.DBGrid->view()->setFocus();
             QTest::keyClick(p.DBGrid->view(), Qt::Key_Down);
         },
         "D5"},
        {"key up", [](TfrmSelectDBill &p) { QTest::keyClick(p.DBGrid->view(), Qt::Key_Up); }, "D1"},
        // D1 leaves the result: its lines must not stay on show.
        {"new query",
         [](TfrmSelectDBill &p) {
             // Starting the period on 6 March drops D1, dated the 5th, so D5 becomes current and
             // its lines must replace D1's.
             p.date1->setDate(QDate(2024, 3, 6));
             click(p.BitBtn3);
         },
         "D5"},
    };

    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectDBill &>(dialog);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.act(picker);
            const QString code = q(step.document);
            EXPECT_EQ(column(picker.chosenHeader(), kCode), QStringList{code});
            EXPECT_EQ(column(picker.chosenLines(), q("SPCODE")), (QStringList{code + q("-G1"), code + q("-G2")}));
        }
        // Confirming with D5 current leaves D5 and its lines as the result, as checked after
        // ShowModal.
        click(picker.btnSelect);
    });
    TfrmSelectDBill picker;
    picker.FstrBillType = q("DH");
    picker.FstrCusCode = q("C001");
    picker.FDBillType = q("XS");
    EXPECT_EQ(picker.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(column(picker.chosenHeader(), kCode), QStringList{q("D5")});
    EXPECT_EQ(column(picker.chosenLines(), q("SPCODE")), (QStringList{q("D5-G1"), q("D5-G2")}));
}

TEST_F(BillPickerTest, OtherDocumentLinesComeUntickedAndTheTickedOnesAreChosen)
{
    // The stock document is unapproved yet still offered, because the copy source lists every
    // document of the type.
    stock("R1", "RK", false);

    ScriptedResponder responder;
    responder.answerBy([](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmSelectOtherBill &>(dialog);
        EXPECT_EQ(picker.period(), kMarch);
        EXPECT_EQ(picker.DBGridDetail->model()->rowCount(), 2);
        // Lines of other documents start unticked, so nothing is chosen until the user ticks a
        // line.
        EXPECT_EQ(picker.chosenLines().rowCount(), 0);
        EXPECT_FALSE(picker.DBGridDetail->isColumnVisible(picker.DBGridDetail->model()->columnOfField(q("spinprice"))));
        click(picker.btnSelect); // refused: nothing ticked
        EXPECT_FALSE(picker.chose());

        click(picker.BitBtn1); // "全选"
        // Everything is ticked, then row 0 is unticked, so only R1-G2 stays chosen.
        clickLine(picker, 0);  // and off again
        click(picker.btnSelect);
    });
    responder.answerYes();
    TfrmSelectOtherBill picker;
    picker.FstrBillType = q("RK");
    EXPECT_EQ(picker.ShowModal(), QDialog::Accepted);

    ASSERT_EQ(responder.shown().size(), 2u);
    // The wording differs from the order picker's warning for the same situation.
    EXPECT_EQ(responder.shown()[1].text, q("请选择商品明细。"));
    EXPECT_EQ(column(picker.chosenHeader(), kCode), QStringList{q("R1")});
    EXPECT_EQ(column(picker.chosenLines(), q("SPCODE")), QStringList{q("R1-G2")});
}

TEST_F(BillPickerTest, WithoutDocumentsConfirmingIsRefused)
{
    // Neither document matches. D1 belongs to C002, and X1 is a trade document of type XS, while
    // the other picker asks for JH.
    order("D1", "XS", "C002", true, 10, 0); // another customer's
    trade("X1", "XS", true);                // not a receipt

    struct Case {
        const char *picker;
        // Each factory returns a BillPickerWindow pointer, so both pickers run the same script
        // through their shared base.
        std::function<std::unique_ptr<BillPickerWindow>()> make;
        const char *message;
    };
    const Case cases[] = {
        {"orders",
         [] {
             auto p = std::make_unique<TfrmSelectDBill>();
             p->FstrBillType = q("DH");
             p->FstrCusCode = q("C001");
             p->FDBillType = q("XS");
             return std::unique_ptr<BillPickerWindow>(std::move(p));
         },
         "没有信息。"},
        {"other documents",
         [] {
             auto p = std::make_unique<TfrmSelectOtherBill>();
             p->FstrBillType = q("JH");
             return std::unique_ptr<BillPickerWindow>(std::move(p));
         },
         "没有单据信息。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picker);
        // A fresh responder for each case keeps the shown() count limited to that picker.
        ScriptedResponder responder;
        responder.answerBy([](QDialog &dialog) {
            auto &picker = dynamic_cast<BillPickerWindow &>(dialog);
            click(picker.btnSelect);
            EXPECT_TRUE(picker.isVisible());
            QTest::keyClick(&picker, Qt::Key_Escape);
        });
        responder.answerYes();
        const std::unique_ptr<BillPickerWindow> picker = c.make();
        // Rejected, because the refused confirm left the window open and Escape then closed it.
        EXPECT_EQ(picker->ShowModal(), QDialog::Rejected);
        EXPECT_FALSE(picker->chose());
        // The picker itself, then the warning raised by the confirm.
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
        EXPECT_EQ(responder.shown()[1].text, q(c.message));
    }
}

} // namespace
