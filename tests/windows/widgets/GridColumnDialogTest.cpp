/*
 * Drives the grid column dialogs through ScriptedResponder, which answers each modal dialog with
 * the next queued answer and records every dialog shown. The fixture leaves SYSFIELDINFO with one
 * caption row under flag CKJH, reloads dm().fdMemField from it and builds a three-column grid over
 * BUSBILL. Each TfrmSetCol test opens the dialog for a form name and then checks three things: the
 * grid's columns at once, the rows stored in SYSFIELDINFO, and a rebuilt grid read back with
 * GetFieldInfo. The last test covers TfrmstrGridColSet on a plain QTableWidget, whose columns it
 * hides, shows and widens directly.
 */
#include "engine/core/UnitDm.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/Unit_SetColVisible.h"
#include "windows/widgets/Unit_strGridColSet.h"

#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Joins each shown dialog's title and text as "title:text", in the order shown. The column form
// itself has no text, so it appears as "表格列设置:".
QStringList texts(const ScriptedResponder &responder)
{
    QStringList t;
    for (const ShownDialog &d : responder.shown())
        t << d.title + QLatin1Char(':') + d.text;
    return t;
}

// A list window's grid over the sales deliveries, on a real account set.
class SetColDialog : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Clearing first makes stored() exact: after this, the only row not written by the dialog
        // is the CKJH one inserted next.
        execSql(QStringLiteral("DELETE FROM SYSFIELDINFO"));
        // A caption saved under another flag; every test expects it to survive saves made for SXCH
        // untouched.
        execSql(QStringLiteral(
            "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('BUSBILL', 'CUSNAME', '供应商', 'CKJH')"));
        // Refreshed by hand after the direct SQL, because the save is later expected to leave
        // fdMemField at exactly 4 rows (this one plus three SXCH rows).
        dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));
        grid = makeGrid();
    }

    // Index 1 is CUSNAME with design caption 客户名称 and index 2 is BILLMONEY (金额); the table name is
    // what stored rows record as FTABLENAME.
    static std::unique_ptr<DataGrid> makeGrid()
    {
        auto g = std::make_unique<DataGrid>();
        g->model()->setTableName(QStringLiteral("BUSBILL"));
        g->setColumns({{QStringLiteral("BILLCODE"), QStringLiteral("单据编号")},
                       {QStringLiteral("CUSNAME"), QStringLiteral("客户名称")},
                       {QStringLiteral("BILLMONEY"), QStringLiteral("金额")}});
        return g;
    }

    // Matches the caption exactly in tree column 1, column 0 holding the check box; returns null
    // when no item has that caption.
    QTreeWidgetItem *item(TfrmSetCol &form, const char *caption)
    {
        const auto found = form.lView->findItems(QString::fromUtf8(caption), Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Each row becomes "table/field/caption/flag", sorted by FLAG then FFIELDNAME, so the CKJH row
    // always comes before any SXCH row.
    QStringList stored()
    {
        QStringList rows;
        const DataSet all = dm().query(QStringLiteral(
            "SELECT FTABLENAME, FFIELDNAME, SHOWNAME, FLAG FROM SYSFIELDINFO ORDER BY FLAG, FFIELDNAME"));
        for (int r = 0; r < all.rowCount(); ++r)
            rows << QStringList{all.value(r, 0).toString(), all.value(r, 1).toString(), all.value(r, 2).toString(),
                                all.value(r, 3).toString()}
                        .join(QLatin1Char('/'));
        return rows;
    }

    // Renames 客户名称, unchecks 金额 and saves.
    void renameAndSave(ScriptedResponder &responder)
    {
        // Four answers in dialog order: the column form, the input box opened by btnEditName, Yes
        // to the confirm question, Yes to the success notice.
        responder
            .answerBy([this](QDialog &dialog) {
                auto &form = static_cast<TfrmSetCol &>(dialog);
                // The rename button must be visible for frmSXCH opened for edit; an ASSERT here
                // only leaves this lambda, not the test.
                ASSERT_FALSE(form.btnEditName->isHidden());
                QTreeWidgetItem *customer = item(form, "客户名称");
                ASSERT_TRUE(customer);
                form.lView->setCurrentItem(customer);
                QTest::mouseClick(form.btnEditName, Qt::LeftButton);
                // The input box has been answered inside the click, so the tree already shows the
                // new caption, trimmed from " 购货单位 " to "购货单位".
                EXPECT_EQ(customer->text(1), QStringLiteral("购货单位"));
                // Unchecking 金额 is expected to hide BILLMONEY (grid column 2) as soon as the
                // dialog saves.
                item(form, "金额")->setCheckState(0, Qt::Unchecked);
                QTest::mouseClick(form.btnSave, Qt::LeftButton);
            })
            .answerBy([](QDialog &dialog) {
                auto &input = static_cast<QInputDialog &>(dialog);
                EXPECT_EQ(input.textValue(), QStringLiteral("客户名称"));
                // Spaces on both sides, so the trimming checked above is exercised.
                input.setTextValue(QStringLiteral(" 购货单位 "));
                input.accept();
            })
            .answerYes()
            .answerYes();
    }

    // Built anew for each test in SetUp.
    std::unique_ptr<DataGrid> grid;
};

TEST_F(SetColDialog, RenamingStoresTheCaptionForTheListsFamily)
{
    ScriptedResponder responder;
    renameAndSave(responder);
    TfrmSetCol form;
    // Form name frmSXCH is expected to yield the flag SXCH (checked below), under which the rows
    // are stored.
    form.ShowMe(grid.get(), QString(), QStringLiteral("frmSXCH"), true);
    EXPECT_EQ(texts(responder), (QStringList{QStringLiteral("表格列设置:"), QStringLiteral("更改名称:请输入列名："),
                                             QStringLiteral("系统询问:确定要设置当前的列参数吗？"),
                                             QStringLiteral("友情提示:设置成功,下次进入该窗口后生效。")}));
    EXPECT_EQ(form.FFlag, QStringLiteral("SXCH"));
    EXPECT_FALSE(grid->isColumnVisible(2));                      // at once
    EXPECT_EQ(grid->columnTitle(1), QStringLiteral("客户名称")); // from the next opening on
    // Every grid column is stored under SXCH, including the unchanged 单据编号 and the unchecked 金额;
    // only CUSNAME carries the new caption.
    const QStringList expected{
        QStringLiteral("BUSBILL/CUSNAME/供应商/CKJH"), QStringLiteral("BUSBILL/BILLCODE/单据编号/SXCH"),
        QStringLiteral("BUSBILL/BILLMONEY/金额/SXCH"), QStringLiteral("BUSBILL/CUSNAME/购货单位/SXCH")};
    EXPECT_EQ(stored(), expected);

    // Saving the same rename again rewrites the same rows.
    ScriptedResponder again;
    renameAndSave(again);
    TfrmSetCol second;
    second.ShowMe(grid.get(), QString(), QStringLiteral("frmSXCH"), true);
    // A second identical save must replace the SXCH rows, not add three more.
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(dm().fdMemField.rowCount(), 4);

    // A fresh grid filtered by table BUSBILL and flag SXCH picks up the stored caption, which the
    // open grid did not.
    auto reopened = makeGrid();
    DmGrid::GetFieldInfo(reopened.get(),
                         Tdm::FieldInfoFilter(QStringLiteral("BUSBILL")).withFlag(QStringLiteral("SXCH")));
    EXPECT_EQ(reopened->columnTitle(1), QStringLiteral("购货单位"));
}

// Renaming and unchecking the same column in one session must still hide it on save.
TEST_F(SetColDialog, ARenamedColumnIsHiddenAtOnceToo)
{
    ScriptedResponder responder;
    responder
        .answerBy([this](QDialog &dialog) {
            auto &form = static_cast<TfrmSetCol &>(dialog);
            QTreeWidgetItem *customer = item(form, "客户名称");
            form.lView->setCurrentItem(customer);
            QTest::mouseClick(form.btnEditName, Qt::LeftButton);
            customer->setCheckState(0, Qt::Unchecked);
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
        })
        .answerBy([](QDialog &dialog) {
            static_cast<QInputDialog &>(dialog).setTextValue(QStringLiteral("购货单位"));
            dialog.accept();
        })
        .answerYes()
        .answerYes();
    TfrmSetCol form;
    form.ShowMe(grid.get(), QString(), QStringLiteral("frmSXCH"), true);
    EXPECT_FALSE(grid->isColumnVisible(1));
}

TEST_F(SetColDialog, WithoutRenamingNothingIsWrittenAndUncheckingAllHidesAll)
{
    // Two form names, one opened for edit and one not; both expect the rename button hidden, so
    // nothing can be renamed.
    struct Case {
        const char *form;
        bool isEdit;
    } cases[] = {{"frmSaleReport", false}, {"frmJHFK", true}};
    for (const Case &c : cases) {
        auto g = makeGrid();
        ScriptedResponder responder;
        responder
            .answerBy([](QDialog &dialog) {
                auto &form = static_cast<TfrmSetCol &>(dialog);
                EXPECT_TRUE(form.btnEditName->isHidden());
                // btnClean unchecks every column; after the two Yes answers all three grid columns
                // are hidden, yet SYSFIELDINFO keeps only its CKJH row.
                QTest::mouseClick(form.btnClean, Qt::LeftButton);
                QTest::mouseClick(form.btnSave, Qt::LeftButton);
            })
            .answerYes()
            .answerYes();
        TfrmSetCol form;
        form.ShowMe(g.get(), QString(), QString::fromUtf8(c.form), c.isEdit);
        for (int column = 0; column < g->columnCount(); ++column)
            EXPECT_FALSE(g->isColumnVisible(column)) << c.form;
        EXPECT_EQ(stored(), QStringList{QStringLiteral("BUSBILL/CUSNAME/供应商/CKJH")}) << c.form;
    }
}

// Queued Yes answers the "choose a column" notice from btnEditName with nothing selected; No
// answers the confirm question.
TEST_F(SetColDialog, NoToTheQuestionOrNoSelectionChangesNothing)
{
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &dialog) {
            auto &form = static_cast<TfrmSetCol &>(dialog);
            QTest::mouseClick(form.btnEditName, Qt::LeftButton);
            QTest::mouseClick(form.btnClean, Qt::LeftButton);
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            // Refusing the question leaves the form open, so it is closed with Cancel, recorded as
            // Rejected.
            EXPECT_TRUE(form.isVisible());
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        })
        .answerYes()
        .answerNo();
    TfrmSetCol form;
    form.ShowMe(grid.get(), QString(), QStringLiteral("frmSXCH"), true);
    EXPECT_EQ(texts(responder),
              (QStringList{QStringLiteral("表格列设置:"), QStringLiteral("友情提示:请选择表格中需要修改的名称。"),
                           QStringLiteral("系统询问:确定要设置当前的列参数吗？")}));
    EXPECT_EQ(responder.shown()[0].result, QDialog::Rejected);
    for (int column = 0; column < grid->columnCount(); ++column)
        EXPECT_TRUE(grid->isColumnVisible(column));
    // Only the CKJH row remains: nothing was written.
    EXPECT_EQ(stored().size(), 1);
}

// Columns titled "序号" or " " are not offered, so only three of five appear; widths 90 to 94 show
// which widths the dialog keeps.
TEST(StrGridColSet, HidesAndShowsTitledColumns)
{
    QTableWidget lines(3, 5);
    lines.setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral(" "),
                                     QStringLiteral("数量"), QStringLiteral("单价")});
    for (int column = 0; column < 5; ++column)
        lines.setColumnWidth(column, 90 + column);
    // Column 4 (单价) starts hidden, so its item is expected unchecked.
    lines.hideColumn(4);

    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &dialog) {
            auto &form = static_cast<TfrmstrGridColSet &>(dialog);
            ASSERT_EQ(form.lView->topLevelItemCount(), 3);
            QStringList listed;
            for (int i = 0; i < 3; ++i)
                listed << form.lView->topLevelItem(i)->text(1);
            EXPECT_EQ(listed,
                      (QStringList{QStringLiteral("商品编码"), QStringLiteral("数量"), QStringLiteral("单价")}));
            EXPECT_EQ(form.lView->topLevelItem(2)->checkState(0), Qt::Unchecked);
            // Hides 数量 (table column 3) and shows 单价 (table column 4).
            form.lView->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            form.lView->topLevelItem(2)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
        })
        .answerYes()
        .answerYes();
    TfrmstrGridColSet form;
    form.ShowME(&lines);
    EXPECT_EQ(texts(responder),
              (QStringList{QStringLiteral("表格列设置:"), QStringLiteral("系统询问:确定要设置当前表格列参数吗？"),
                           QStringLiteral("友情提示:设置成功。")}));
    EXPECT_FALSE(lines.isColumnHidden(0));
    // Columns the dialog did not change keep their widths, 91 and 92.
    EXPECT_EQ(lines.columnWidth(1), 91);
    EXPECT_EQ(lines.columnWidth(2), 92);
    EXPECT_TRUE(lines.isColumnHidden(3));
    EXPECT_FALSE(lines.isColumnHidden(4));
    // A column shown again gets kShownWidth, not its earlier 94.
    EXPECT_EQ(lines.columnWidth(4), TfrmstrGridColSet::kShownWidth);
}

} // namespace
