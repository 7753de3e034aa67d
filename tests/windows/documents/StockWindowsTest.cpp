/*
 * Tests the warehouse document windows against a test database: transfers between warehouses,
 * other receipts and issues, stock-takes from scans or a scanner file, their list windows, and the
 * transfer form's two warehouse drop-downs. SetUp opens a form session for an entry operator on
 * the main warehouse and creates two warehouses and two goods. It also gives the main warehouse a
 * stock row of 10 of G1 at price 5. Most tests open a form through whileShown and queue the
 * answers to the dialogs the form will show on a ScriptedResponder, in the order those dialogs
 * appear. They then click save and read the stored header, lines or stock through the store or
 * SQL. TearDown clears any clock override a test set before the base fixture tears down.
 */
#include "BillForms.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/BillPickerWindow.h"
#include "windows/documents/warehouse/Unit_CKDB.h"
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/documents/warehouse/Unit_ExportInPD.h"
#include "windows/documents/warehouse/Unit_KCPD.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/documents/warehouse/Unit_SPCKBill.h"
#include "windows/documents/warehouse/Unit_SPRK.h"
#include "windows/documents/warehouse/Unit_SPRKBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Warehouse transfers and other receipts and issues through their windows.

using namespace BillTestData;

using BillForms::putLine;
using BillForms::whileShown;
using FormTesting::q;

namespace {

// Warehouse names used throughout. kMain is also the session warehouse given in SetUp, which the
// issue form shows as its default warehouse.
const QString kMain = q("总仓");
const QString kBranch = q("分仓");

class StockWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        BillForms::startFormSession(q("录入员"), kMain);
        globals().iStockTip = 1;
        for (const QString &ck : {kMain, kBranch})
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {ck});
        for (const char *code : {"G1", "G2"})
            execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                    {q(code), q("商品") + q(code)});
        // Only G1 in the main warehouse starts with stock. G2 and the branch have no stock row,
        // which the transfer and stock-take expectations depend on.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'G1', 10, 5)"),
                {kMain});
    }
    void TearDown() override
    {
        // Resets the clock that the receipt edit test moves, so later tests stamp documents with
        // the real time.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // Stock of one goods in one warehouse as stockOf formats it. Tests compare strings such as
    // 6@5, that is 6 at price 5.
    QString stock(const QString &warehouse, const char *goods = "G1")
    {
        return stockOf(dm(), warehouse, QLatin1String(goods));
    }

    // The partner texts of an RKBILL document as stored, "NULL" for a NULL.
    QString partnerTexts(const QString &code)
    {
        const DataSet row = dm().query(QStringLiteral("SELECT CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN "
                                                      "FROM RKBILL WHERE BILLCODE = ?"),
                                       {code});
        QStringList texts;
        // Walks the five selected columns of the first row in select order and joins them with
        // '|'. Five empty strings give "||||", while a NULL would show as the word NULL.
        for (int column = 0; column < row.columnCount(); ++column)
            texts << (row.value(0, column).isNull() ? QStringLiteral("NULL") : row.value(0, column).toString());
        return texts.join(QLatin1Char('|'));
    }

    // Enters a document of the form's kind without a partner (left unapproved), then edits its
    // note; the partner texts after each save.
    template<typename Form>
    std::string partnerTextsSavedAndEdited()
    {
        QString code;
        Form form;
        whileShown(
            form, [&] { form.AddRecord(); },
            [&] {
                // One line of G1 at quantity 1 and price 5, with an in/out type set so the save is
                // not stopped by a missing type.
                putLine(form, 1, QStringLiteral("G1"), "1", "5");
                form.edtInOutType->setText(q("赠品"));
                ScriptedResponder responder;
                responder.answerNo(); // not approved at once
                form.btnSave->click();
                code = form.edtCode->text();
            });
        // An empty code means the save was refused. It is returned as text so the caller's string
        // comparison fails with a readable value.
        if (code.isEmpty())
            return "not saved";
        // Read between the two saves, so the result pairs the stored texts after entry with those
        // after the edit.
        const QString saved = partnerTexts(code);
        // A second form instance opens the saved document by code in edit mode.
        Form edit;
        whileShown(
            edit, [&] { edit.EditRecord(code); },
            [&] {
                edit.edtNote->setText(q("改过"));
                ScriptedResponder responder;
                responder.answerNo();
                edit.btnSave->click();
            });
        // For example, empty texts on both saves give "|||| then ||||".
        return (saved + QStringLiteral(" then ") + partnerTexts(code)).toStdString();
    }
};

TEST_F(StockWindowsTest, ATransferIsEnteredBetweenTwoWarehousesAndApprovedOnBoth)
{
    QString code;
    TfrmCKDBBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建调货单"));
            EXPECT_EQ(form.lbStock->text(), q("调出仓库"));
            EXPECT_FALSE(form.edtCustom->isVisibleTo(&form));   // no partner
            EXPECT_EQ(form.cbbStock->currentText(), QString()); // no default warehouse
            // A transfer's grid is built with twelve columns.
            EXPECT_EQ(form.strGrid->ColCount(), 12);
            {
                // Goods need both warehouses, the issuing one first.
                ScriptedResponder responder;
                // One Yes for each warning. The first click has no issuing warehouse. The second
                // click has an issuing warehouse but no receiving one.
                responder.answerYes().answerYes();
                form.btnSelectSP->click();
                // The issuing box's list is hidden before its text is set, so no dropped list
                // remains open over the form.
                form.cbbStock->hidePopup();
                form.cbbStock->setEditText(kMain);
                form.btnSelectSP->click();
                form.cbbInStock->hidePopup();
                ASSERT_EQ(responder.shown().size(), 2u);
                EXPECT_EQ(responder.shown()[0].text, q("请选择调出仓库。"));
                EXPECT_EQ(responder.shown()[1].text, q("请选择调入仓库。"));
            }
            // Both boxes now name the same warehouse. The save must refuse it with a warning and
            // leave the code empty.
            form.cbbInStock->setEditText(kMain);
            putLine(form, 1, QStringLiteral("G1"), "4", "5");
            {
                ScriptedResponder responder;
                responder.answerYes();
                form.btnSave->click();
                form.cbbStock->hidePopup();
                ASSERT_EQ(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q("调出与调入仓库不能相同"));
                EXPECT_TRUE(form.edtCode->text().isEmpty());
            }
            // With distinct warehouses the save asks three questions, each answered Yes, and ends
            // approved. Stock then moves on both sides: 10 - 4 = 6 remain in kMain at 5, and 4
            // arrive in kBranch at the same price 5.
            form.cbbInStock->setEditText(kBranch);
            ScriptedResponder responder;
            responder.answerYes().answerYes().answerYes(); // approve at once, "审核成功", the flow's word
            form.btnSave->click();
            code = form.edtCode->text();
        });
    // Transfer codes start with "DB."; the streamed code appears in the failure message.
    ASSERT_TRUE(code.startsWith(QStringLiteral("DB."))) << code.toStdString();
    const DataSet header = BillStore(dm(), BillKind::warehouseTransfer()).header(code);
    EXPECT_EQ(header.value(0, QStringLiteral("OUTCK")).toString(), kMain);
    EXPECT_EQ(header.value(0, QStringLiteral("INCK")).toString(), kBranch);
    EXPECT_EQ(stock(kMain), QStringLiteral("6@5"));
    EXPECT_EQ(stock(kBranch), QStringLiteral("4@5"));
}

TEST_F(StockWindowsTest, AnOtherIssueTakesAnOtherReceiptsLinesAndGoesWithoutAPartner)
{
    // An other receipt of G2, not approved: the issue may take lines from receipts of any state.
    Bill receipt;
    // The receipt is written straight through BillStore, not its window: one line of 3 G1 at 7,
    // amount 3 × 7 = 21.
    receipt.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 14));
    receipt.header.setText(QStringLiteral("CKNAME"), kMain);
    receipt.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    receipt.header.setText(QStringLiteral("INOUTTYPE"), q("赠品"));
    BillRow line;
    line.set(QStringLiteral("SH"), 1);
    line.setText(QStringLiteral("SPCODE"), QStringLiteral("G1"));
    line.setText(QStringLiteral("SPNAME"), q("商品G1"));
    line.setDecimal(QStringLiteral("SPQTY"), dec("3"));
    line.setDecimal(QStringLiteral("SPPRICE"), dec("7"));
    line.setDecimal(QStringLiteral("SPMONEY"), dec("21"));
    receipt.lines << line;
    // Saved with an operator but not approved, so the main warehouse still holds 10 of G1 until
    // the issue.
    BillStore(dm(), BillKind::otherReceipt()).saveNew(receipt, q("甲"));

    QString code;
    TfrmSPCKBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建其它出库单"));
            EXPECT_EQ(form.lbStock->text(), q("出货仓库"));
            EXPECT_EQ(form.cbbStock->currentText(), kMain); // the default warehouse
            {
                ScriptedResponder responder;
                // N4 takes lines from another receipt. confirmAll accepts each dialog it opens, so
                // the receipt's 3 at 7 arrive and the total reads 21.00.
                responder.answerBy(BillForms::confirmAll());
                form.N4->trigger();
            }
            EXPECT_EQ(form.edtSumMoney->text(), QStringLiteral("21.00"));
            {
                // The type comes first, from its list.
                ScriptedResponder responder;
                // Yes dismisses the missing-type warning. A No is queued for any further question
                // the save may ask.
                responder.answerYes().answerNo();
                form.btnSave->click();
                ASSERT_GE(responder.shown().size(), 1u);
                EXPECT_EQ(responder.shown()[0].text, q("请选择出库类型。"));
            }
            form.edtInOutType->setText(q("领用"));
            ScriptedResponder responder;
            // Three Yes answers carry the save through to approval.
            responder.answerYes().answerYes().answerYes();
            form.btnSave->click();
            code = form.edtCode->text();
        });
    ASSERT_TRUE(code.startsWith(QStringLiteral("CK."))) << code.toStdString();
    const DataSet header = BillStore(dm(), BillKind::otherIssue()).header(code);
    EXPECT_EQ(header.value(0, QStringLiteral("CUSCODE")).toString(), QString());
    EXPECT_EQ(header.value(0, QStringLiteral("CUSNAME")).toString(), QString());
    EXPECT_EQ(header.value(0, QStringLiteral("INOUTTYPE")).toString(), q("领用"));
    // The approved issue takes 3 of the 10 and leaves 7, still valued at 5 rather than the
    // receipt's 7.
    EXPECT_EQ(stock(kMain), QStringLiteral("7@5")); // the issue moves no cost

    // Reopened, a document without a partner shows an empty partner box.
    TfrmSPCKBill view;
    whileShown(
        view, [&] { view.ViewRecord(code); }, [&] { EXPECT_EQ(view.edtCustom->text(), QString()); });
}

TEST_F(StockWindowsTest, AnOtherReceiptKeepsItsLineNumbersAndPricesATypedAmount)
{
    QString code;
    TfrmSPRKBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            // Lines go into rows 1 and 3 with row 2 left empty, so the stored line numbers can
            // show whether gaps are kept.
            putLine(form, 1, QStringLiteral("G1"), "4", "1");
            putLine(form, 3, QStringLiteral("G2"), "0", "1");
            BillLines &lines = form.strGrid->lines();
            // An amount typed on quantity 4 prices the line; on quantity 0 the quantity becomes 1.
            lines.setText(lines.columnOf(QStringLiteral("SPMONEY")), 1, QStringLiteral("50"));
            lines.setText(lines.columnOf(QStringLiteral("SPMONEY")), 3, QStringLiteral("50"));
            // 50 / 4 = 12.5. Row 3 started at quantity 0, so it became quantity 1 at price 50.
            EXPECT_EQ(lines.line(1).decimal(QStringLiteral("SPPRICE")), dec("12.5"));
            EXPECT_EQ(lines.line(3).decimal(QStringLiteral("SPQTY")), dec("1"));
            EXPECT_EQ(lines.line(3).decimal(QStringLiteral("SPPRICE")), dec("50"));
            form.edtInOutType->setText(q("赠品"));
            ScriptedResponder responder;
            responder.answerNo(); // not approved at once
            form.btnSave->click();
            code = form.edtCode->text();
        });
    ASSERT_TRUE(code.startsWith(QStringLiteral("RK."))) << code.toStdString();
    // Two stored lines with the highest SH equal to 3. The empty row is skipped and the rest are
    // not renumbered.
    EXPECT_EQ(dm().query(QStringLiteral("SELECT SH FROM RKBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {code}).rowCount(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(SH) FROM RKBILL_2 WHERE BILLCODE = ?"), {code}).toInt(), 3);

    // An edit keeps the first stamp.
    const QString stamped =
        scalar(QStringLiteral("SELECT INPUTDATE FROM RKBILL WHERE BILLCODE = ?"), {code}).toString();
    // The clock is moved before the edit, so a restamped INPUTDATE would differ from the value
    // read above.
    Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 16), QTime(8, 0)); });
    TfrmSPRKBill edit;
    whileShown(
        edit, [&] { edit.EditRecord(code); },
        [&] {
            edit.edtNote->setText(q("改过"));
            ScriptedResponder responder;
            responder.answerNo();
            edit.btnSave->click();
        });
    // The edit keeps the first INPUTDATE while still storing the new note.
    EXPECT_EQ(scalar(QStringLiteral("SELECT INPUTDATE FROM RKBILL WHERE BILLCODE = ?"), {code}).toString(), stamped);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BILLNOTE FROM RKBILL WHERE BILLCODE = ?"), {code}).toString(), q("改过"));
}

TEST_F(StockWindowsTest, AnOtherReceiptOrIssueWithoutAPartnerStoresEmptyPartnerTexts)
{
    // Code, name, address, phone and contact, saved and then edited.
    EXPECT_EQ(partnerTextsSavedAndEdited<TfrmSPRKBill>(), "|||| then ||||");
    // Both forms run the full entry-and-edit cycle with no partner.
    EXPECT_EQ(partnerTextsSavedAndEdited<TfrmSPCKBill>(), "|||| then ||||");
    // Both forms store their documents in RKBILL: one edited note each, two in all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RKBILL WHERE BILLNOTE = ?"), {q("改过")}).toInt(), 2);
}

TEST_F(StockWindowsTest, AStockTakeCountedFromAScannerFileSetsTheStockToTheCount)
{
    // Barcodes that the scanner file uses: G1 is 6901 and G2 is 6902.
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPSN = '6901' WHERE SPCODE = 'G1'"));
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPSN = '6902' WHERE SPCODE = 'G2'"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scans.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each line is barcode,count. G1 is scanned twice, with 4 and 1.5. G2 is scanned once with
        // 2. 9999 matches no goods.
        file.write("6901,4\n6902,2\n6901,1.5\n9999,1\n");
    }

    QString code;
    TfrmKCPDBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            EXPECT_EQ(form.windowTitle(), q("新建盘点单"));
            EXPECT_EQ(form.lbStock->text(), q("盘点仓库"));
            ScriptedResponder responder;
            // The import's dialogs in order: the overwrite warning, the import dialog, the file
            // dialog that the import dialog opens, and the question about the unmatched barcode.
            responder
                .answerYes() // "导入盘点机数据将会覆盖当前表格数据"
                .answerBy([&](QDialog &dialog) {
                    // In the import dialog the first entry of ComboBox1 is chosen, BitBtn1 opens
                    // the file dialog, the quantity box is checked to read 4, and BitBtn2
                    // confirms.
                    auto &import = dynamic_cast<TfrmExportInPD &>(dialog);
                    import.ComboBox1->setCurrentIndex(0);
                    import.BitBtn1->click(); // the file dialog is answered next
                    EXPECT_EQ(import.edtQty->text(), QStringLiteral("4"));
                    import.BitBtn2->click();
                })
                .answerBy([&](QDialog &dialog) {
                    // The written file is selected and the file dialog accepted as if the user had
                    // chosen it.
                    static_cast<QFileDialog &>(dialog).selectFile(path);
                    dialog.done(QDialog::Accepted);
                })
                .answerYes(); // take the rest without 9999
            form.N5->trigger();
            // All four dialogs appeared, and the last one names the barcode it could not match.
            ASSERT_EQ(responder.shown().size(), 4u);
            EXPECT_TRUE(responder.shown()[3].text.contains(QStringLiteral("9999")))
                << responder.shown()[3].text.toStdString();
            const BillLines &lines = form.strGrid->lines();
            const auto describe = [&](int row) {
                const BillRow &l = lines.line(row);
                return l.text(QStringLiteral("SPCODE")) + QLatin1Char(':') +
                       l.decimal(QStringLiteral("SPSYSQTY")).toString() + QLatin1Char(':') +
                       l.decimal(QStringLiteral("SPPDQTY")).toString() + QLatin1Char(':') +
                       l.decimal(QStringLiteral("SPQTY")).toString();
            };
            // One line per goods, the scans summed; G2 has no stock row here.
            EXPECT_EQ(describe(1), QStringLiteral("G1:10:5.5:-4.5"));
            // G1: system 10, counted 4 + 1.5 = 5.5, difference 5.5 - 10 = -4.5. G2 has no stock
            // row, so system 0, counted 2, difference 2.
            EXPECT_EQ(describe(2), QStringLiteral("G2:0:2:2"));

            ScriptedResponder saving;
            // Three Yes answers carry the save through to approval.
            saving.answerYes().answerYes().answerYes();
            form.btnSave->click();
            code = form.edtCode->text();
        });
    ASSERT_TRUE(code.startsWith(QStringLiteral("PD."))) << code.toStdString();
    // Approval sets stock to the counted quantity. G1 becomes 5.5 and keeps price 5. G2 becomes 2
    // at price 0, since it had no earlier price.
    EXPECT_EQ(stock(kMain, "G1"), QStringLiteral("5.5@5"));
    EXPECT_EQ(stock(kMain, "G2"), QStringLiteral("2@0"));

    // Reopened, the stock-take (whose header holds no totals) shows its counts.
    TfrmKCPDBill view;
    ScriptedResponder none;
    whileShown(
        view, [&] { view.ViewRecord(code); },
        [&] {
            EXPECT_EQ(view.edtCode->text(), code);
            // The line's count is reloaded from the stored lines.
            EXPECT_EQ(view.strGrid->lines().line(1).decimal(QStringLiteral("SPPDQTY")), dec("5.5"));
        });
}

TEST_F(StockWindowsTest, AFirstScanListsTheGoodsUncountedAndEachRepeatedScanCountsOneMore)
{
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPSN = '6901' WHERE SPCODE = 'G1'"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scans.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file counts G1 twice, so an import totals 4 + 1.5 = 5.5.
        file.write("6901,4\n6901,1.5\n");
    }
    struct Case {
        const char *name;
        bool imported; // the scanner file first
        int scans;
        const char *shown; // system / counted / difference as the grid shows them
    };
    // A first scan of goods not yet listed adds its line with the count empty. Each further scan
    // adds 1. After the file's 5.5, one scan gives 6.5, and 6.5 - 10 = -3.5.
    const Case cases[] = {
        {"one scan", false, 1, "10//"},
        {"two scans", false, 2, "10/1/-9"},
        {"three scans", false, 3, "10/2/-8"},
        {"a scanner file keeps its count", true, 0, "10/5.5/-4.5"},
        {"a scan after the file counts one more", true, 1, "10/6.5/-3.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKCPDBill form;
        whileShown(
            form, [&] { form.AddRecord(); },
            [&] {
                if (c.imported) {
                    ScriptedResponder responder;
                    responder
                        .answerYes() // "导入盘点机数据将会覆盖当前表格数据"
                        .answerBy([&](QDialog &dialog) {
                            auto &import = dynamic_cast<TfrmExportInPD &>(dialog);
                            import.ComboBox1->setCurrentIndex(0);
                            import.BitBtn1->click(); // the file dialog is answered next
                            import.BitBtn2->click();
                        })
                        .answerBy([&](QDialog &dialog) {
                            static_cast<QFileDialog &>(dialog).selectFile(path);
                            dialog.done(QDialog::Accepted);
                        });
                    form.N5->trigger();
                }
                // Each scan types the barcode into the scan box and presses Return.
                for (int scan = 0; scan < c.scans; ++scan) {
                    form.edtSN->setText(QStringLiteral("6901"));
                    QTest::keyClick(form.edtSN, Qt::Key_Return);
                }
                BillLines &lines = form.strGrid->lines();
                ASSERT_EQ(lines.line(1).text(QStringLiteral("SPCODE")), QStringLiteral("G1"));
                QStringList shown;
                for (const char *column : {"SPSYSQTY", "SPPDQTY", "SPQTY"})
                    shown << lines.text(lines.columnOf(QLatin1String(column)), 1);
                EXPECT_EQ(shown.join(QLatin1Char('/')), QLatin1String(c.shown));
                // Repeated scans of the same goods never open a second line.
                EXPECT_FALSE(lines.isLine(2)); // the same goods counts on its one line
                // Only the single-scan case leaves the count empty. Its save must stop with the
                // incomplete-goods warning and assign no code.
                if (lines.text(lines.columnOf(QStringLiteral("SPPDQTY")), 1).isEmpty()) {
                    // Not counted yet: the save asks for the count.
                    ScriptedResponder saving;
                    saving.answerYes();
                    form.btnSave->click();
                    ASSERT_EQ(saving.shown().size(), 1u);
                    EXPECT_EQ(saving.shown()[0].text, q("表格中的商品资料填写不完整。如：本次盘点数量等商品信息"));
                    EXPECT_TRUE(form.edtCode->text().isEmpty());
                }
            });
    }
}

TEST_F(StockWindowsTest, ATypedCountGivesTheDifferenceAndThePickerKeepsTheGoodsOnOneLine)
{
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPSN = '6901' WHERE SPCODE = 'G1'"));
    TfrmKCPDBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            form.edtSN->setText(QStringLiteral("6901"));
            // The scan box's key handler is called directly, without a key event, and lists G1 on
            // row 1.
            form.edtSNKeyPress();
            BillLines &lines = form.strGrid->lines();
            ASSERT_EQ(lines.line(1).text(QStringLiteral("SPCODE")), QStringLiteral("G1"));
            lines.setText(lines.columnOf(QStringLiteral("SPPDQTY")), 1, QStringLiteral("12.25"));
            // A typed count of 12.25 against the system's 10 gives a difference of 2.25.
            EXPECT_EQ(lines.line(1).decimal(QStringLiteral("SPQTY")), dec("2.25"));

            // The picker cannot put the goods on a second line.
            const DataSet chosen = dm().query(QStringLiteral("SELECT A.*, 10 AS SPQTY, 5 AS SPPRICE, '' AS CKNAME "
                                                             "FROM ZLSPINFO A WHERE SPCODE = 'G1'"));
            const LineFillResult filled =
                BillLineFill(dm(), lines).fromPicker(QStringLiteral("PD"), chosen, QString(), 2);
            // fromPicker for kind PD reports the goods as a duplicate instead of adding it again.
            EXPECT_EQ(filled.outcome, LineFillResult::Duplicate);
            EXPECT_FALSE(lines.isLine(2));
        });
}

TEST_F(StockWindowsTest, TheStockTakeListApprovesOnlyTheClickedDocumentWithItsLines)
{
    // One stock-take without lines (written by another program), one with a line.
    execSql(QStringLiteral("INSERT INTO PDBILL (BILLCODE, DDATE, CKNAME, ISSH) VALUES ('PD.1', ?, ?, FALSE)"),
            {QDate(2024, 3, 15), kMain});
    // PD.2 has one line counting 12 of G1 against a system quantity of 10, a difference of 2.
    execSql(QStringLiteral("INSERT INTO PDBILL (BILLCODE, DDATE, CKNAME, ISSH) VALUES ('PD.2', ?, ?, FALSE)"),
            {QDate(2024, 3, 15), kMain});
    execSql(QStringLiteral(
        "INSERT INTO PDBILL_2 (BILLCODE, SH, SPCODE, SPSYSQTY, SPPDQTY, SPQTY) VALUES ('PD.2', 1, 'G1', 10, 12, 2)"));
    TfrmKCPD list;
    list.show();
    QApplication::setActiveWindow(&list);
    // The list is active before rows are selected and approved.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    // Sets the current grid row. Only when click is true does it call the cell-click handler,
    // which sets the document that ConfirRecord approves.
    const auto select = [&](int row, bool click) {
        QTableView *view = list.DBGridMain->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (click)
            list.DBGridMainCellClick();
    };
    ScriptedResponder responder;
    responder.answerYes().answerYes().answerYes();
    select(1, true); // PD.1, newest first: PD.2 then PD.1
    // PD.1 has no lines, so approval fails with the first message.
    list.ConfirRecord();
    select(0, false); // moved with the keys: the pane still holds PD.1
    // The row was moved without a click, so approval asks for a click on a row.
    list.ConfirRecord();
    select(0, true);
    // PD.2 is approved and G1 stock becomes the counted 12, keeping price 5.
    list.ConfirRecord();
    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].text, q("没有单据明细信息，审核失败。"));
    EXPECT_EQ(responder.shown()[1].text, q("请点击需要操作的数据行。"));
    EXPECT_EQ(responder.shown()[2].text, q("审核成功"));
    EXPECT_EQ(stock(kMain), QStringLiteral("12@5"));
}

TEST_F(StockWindowsTest, TheListsSearchTheirOwnFields)
{
    TfrmCKDB transfers;
    transfers.show();
    EXPECT_EQ(transfers.windowTitle(), q("仓库调货管理"));
    EXPECT_EQ(transfers.N11, nullptr);
    // After refill the search fields are the transfer's own, receiving warehouse first.
    transfers.cbbField->refill();
    QStringList searchable;
    for (int i = 0; i < transfers.cbbField->count(); ++i)
        searchable << transfers.cbbField->itemText(i);
    EXPECT_EQ(searchable,
              (QStringList{q("调入仓库"), q("调出仓库"), q("单据编号"), q("经手人"), q("自定义单号"), q("摘要说明")}));

    TfrmSPRK receipts;
    receipts.show();
    EXPECT_EQ(receipts.windowTitle(), q("其它入库管理"));
    // The receipt list's grid includes the in/out type column.
    EXPECT_GE(receipts.DBGridMain->model()->columnOfField(QStringLiteral("INOUTTYPE")), 0);
}

// The two warehouse drop-downs, clicked as a user clicks them: each click shows the clicked
// box's list, refilled, whether on its text or its arrow, again while it shows, or while the
// other box's list shows; a slow click too; a click on an item chooses it.
TEST_F(StockWindowsTest, TheWarehouseDropDownsShowTheirListOnEveryClick)
{
    // A third warehouse, so each list holds the add-new entry plus three warehouses.
    execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {q("三号仓")});
    TfrmCKDBBill form;
    whileShown(
        form, [&] { form.AddRecord(); },
        [&] {
            QComboBox *const out = form.cbbStock;
            QComboBox *const in = form.cbbInStock;
            QWindow *window = form.windowHandle();
            // The arrow point is 6 pixels inside the right edge at mid-height; otherwise the box
            // centre is used. The point is mapped into form coordinates because clicks go to the
            // form's window.
            const auto point = [&](QComboBox *box, bool onArrow) {
                return box->mapTo(&form, onArrow ? QPoint(box->width() - 6, box->height() / 2) : box->rect().center());
            };
            const struct {
                QComboBox *box;
                bool onArrow;
            } clicks[] = {{out, false}, {out, false}, {out, true}, {out, true}, {in, true},
                          {out, false}, {in, false},  {in, false}, {out, true}, {in, true}};
            int n = 0;
            for (const auto &click : clicks) {
                SCOPED_TRACE(QStringLiteral("click %1 on %2").arg(++n).arg(click.box->objectName()).toStdString());
                QTest::mouseClick(window, Qt::LeftButton, {}, point(click.box, click.onArrow));
                QCoreApplication::processEvents(); // a list that the click closed opens the clicked one after it
                EXPECT_TRUE(click.box->view()->isVisible());
                EXPECT_FALSE((click.box == out ? in : out)->view()->isVisible());
                EXPECT_EQ(click.box->count(), 4); // "==新增仓库==" and the three warehouses
            }
            // Refilled when it drops down, not while it shows (asked again, as the goods entry asks).
            execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {q("四号仓")});
            // A warehouse was added after the last drop-down. The in box's list opens still
            // holding its earlier 4 entries; a later drop-down of the out box refills it and shows
            // 5.
            in->showPopup();
            EXPECT_TRUE(in->view()->isVisible());
            EXPECT_EQ(in->count(), 4);
            QTest::mouseClick(window, Qt::LeftButton, {}, point(out, true));
            QCoreApplication::processEvents();
            EXPECT_EQ(out->count(), 5);

            // Slow clicks: released after the pending work is done, on the box beside a showing list
            // and on a box with no list showing.
            const auto restore = qScopeGuard(
                [interval = QApplication::doubleClickInterval()] { QApplication::setDoubleClickInterval(interval); });
            // A zero double-click interval makes every press and release count as a slow click.
            // The guard restores the old interval when the scope ends.
            QApplication::setDoubleClickInterval(0); // every click counts as slow
            // The first pass starts with the out list showing from the previous arrow click.
            // hidePopup ends each pass, so the second pass starts with no list showing.
            for (bool beside : {true, false}) {
                SCOPED_TRACE(beside ? "beside a showing list" : "alone");
                ASSERT_EQ(out->view()->isVisible(), beside);
                QTest::mousePress(window, Qt::LeftButton, {}, point(in, true));
                QCoreApplication::processEvents();
                QTest::mouseRelease(window, Qt::LeftButton, {}, point(in, true));
                QCoreApplication::processEvents();
                EXPECT_TRUE(in->view()->isVisible());
                EXPECT_FALSE(out->view()->isVisible());
                in->hidePopup();
            }
            // Opens the in list again for choosing an item.
            QTest::mouseClick(window, Qt::LeftButton, {}, point(in, false));

            QAbstractItemView *list = in->view();
            // The branch warehouse's row rectangle in the dropped list, clicked at its centre.
            // That should close the list and make the branch the box's text.
            const QRect item = list->visualRect(list->model()->index(in->findText(kBranch), 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            EXPECT_FALSE(in->view()->isVisible());
            EXPECT_EQ(in->currentText(), kBranch);
        });
}

} // namespace
