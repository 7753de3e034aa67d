/*
 * Drives the partner list window through its widgets against five seeded partners in a two-level
 * class tree, covering paging, class filtering, search, the delete rules, the edit dialog and
 * pinyin code regeneration. SetUp fills the shared settings and rights, inserts the classes and
 * partners, and only then builds the window, so its first load sees every row. The helpers read
 * the codes shown in the grid through the model's view-to-data row mapping, and select rows or
 * tree nodes as a user would. ScriptedResponder answers modal boxes in the order they appear and
 * records them, so the order of its answers must match the order of the dialogs.
 */
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditCustom.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

class ZlCustomTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // With three rows a page, the five partners split into K00001–K00003 on page one and
        // K00004–K00005 on page two, ordered by code.
        globals().iPageSize = 3;
        globals().AutoCusCode = 0;
        // Money is shown with two decimals, so a stored 1.5 displays as "1.50".
        globals().MoneySet = QStringLiteral("0.00");
        globals().sUserCode = QStringLiteral("admin");
        // The menu bar only lives for SetUp; MenuPop runs before the window is created below.
        QMenuBar bar;
        MenuPop(bar); // the administrator: nothing denied
        // 批发 > 华北, and 零售.
        wholesale = addClass(0, QStringLiteral("批发"));
        // North sits under wholesale, so choosing wholesale also brings in K00002 and K00005.
        north = addClass(wholesale, QStringLiteral("华北"));
        retail = addClass(0, QStringLiteral("零售"));
        // The rows are inserted out of code order, so the order the grid shows comes from its own
        // sorting. K00003 is the only stopped partner and the only one in retail.
        const struct {
            const char *code, *name;
            int classId;
            bool active;
            const char *ys;
        } partners[] = {
            {"K00005", "天津", north, true, "5"},       {"K00003", "广州", retail, false, "3"},
            {"K00001", "北京", wholesale, true, "1.5"}, {"K00004", "石家庄", wholesale, true, "4"},
            {"K00002", "保定", north, true, "2"},
        };
        // The balance is bound as text and cast to NUMERIC(18,4), so "1.5" is stored as an exact
        // decimal. The first page then sums to 1.5 + 2 + 3 = 6.5.
        for (const auto &p : partners)
            execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CLASSID, CUSSTATE, YSMONEY, YFMONEY) "
                                   "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), 0)"),
                    {QString::fromLatin1(p.code), QString::fromUtf8(p.name), p.classId, p.active,
                     QString::fromLatin1(p.ys)});
        list = std::make_unique<TfrmZlCustom>();
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture's teardown runs.
        list.reset();
        DmTest::TearDown();
    }

    // Parent 0 makes a top-level class. The new id is read back as MAX(ID), so the newest row must
    // carry the largest id.
    int addClass(int parent, const QString &name)
    {
        execSql(QStringLiteral("INSERT INTO ZLCUSTOMCLASS (PARENTID, CLASSNAME) VALUES (?, ?)"), {parent, name});
        return scalar(QStringLiteral("SELECT MAX(ID) FROM ZLCUSTOMCLASS")).toInt();
    }

    void showWindow()
    {
        list->show();
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }

    // Codes of the current page in displayed order. Each view row is mapped through dataRow before
    // the field is read.
    QStringList codes() const
    {
        QStringList result;
        DataSetModel *model = list->DBGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QStringLiteral("CUSCODE")).toString();
        return result;
    }
    void selectCode(const QString &code)
    {
        // An ASSERT failing inside this void helper returns only from the helper; the calling test
        // goes on.
        const int row = codes().indexOf(code);
        ASSERT_GE(row, 0) << code.toStdString();
        list->DBGrid->view()->setCurrentIndex(list->DBGrid->model()->index(row, 0));
    }
    void selectClass(const QString &name)
    {
        // The match is exact and recursive over the whole tree, and it must find exactly one node.
        const auto found = list->tvClass->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        list->tvClass->setCurrentItem(found.first());
    }
    QString imCode(const char *code)
    {
        // Reads the stored code from the database, not from the grid.
        return scalar(QStringLiteral("SELECT IMCODE FROM ZLCUSTOM WHERE CUSCODE = ?"), {QString::fromLatin1(code)})
            .toString();
    }

    int wholesale = 0, north = 0, retail = 0;
    std::unique_ptr<TfrmZlCustom> list;
};

TEST_F(ZlCustomTest, PagesFollowTheCodeWithinTheChosenClassAndItsSubclasses)
{
    showWindow();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("客户供应商资料管理"));
    EXPECT_EQ(list->btnPrint->text(), QStringLiteral("导入"));
    EXPECT_TRUE(list->btnPrint->isVisibleTo(list.get()));
    EXPECT_EQ(codes(), (QStringList{"K00001", "K00002", "K00003"}));
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(codes(), (QStringList{"K00004", "K00005"}));

    selectClass(QStringLiteral("批发"));
    // Choosing a class after paging to page two resets to page one.
    EXPECT_EQ(list->lbPage->text(), QStringLiteral("第1页"));
    EXPECT_EQ(codes(), (QStringList{"K00001", "K00002", "K00004"}));
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    // Wholesale with its subclass holds four partners: three on page one and K00005 on page two.
    EXPECT_EQ(codes(), (QStringList{"K00005"}));
    selectClass(QStringLiteral("零售"));
    EXPECT_EQ(codes(), (QStringList{"K00003"}));
    // The all-classes node restores the full list from page one.
    selectClass(QStringLiteral("所有类别"));
    EXPECT_EQ(codes(), (QStringList{"K00001", "K00002", "K00003"}));

    // The stopped partner is grey in every column; the balance footer sums the page only.
    DataSetModel *model = list->DBGrid->model();
    // Row 2 of this page is K00003, the stopped partner; row 0 is active.
    for (int column = 0; column < model->columnCount(); ++column) {
        EXPECT_EQ(model->data(model->index(2, column), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
        EXPECT_NE(model->data(model->index(0, column), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    }
    const int ys = model->columnOfField(QStringLiteral("YSMONEY"));
    // The footer sums only the page, 1.5 + 2 + 3 = 6.50, not 15.50 for all five partners.
    EXPECT_EQ(list->DBGrid->footerText(ys), QStringLiteral("6.50"));
    EXPECT_EQ(model->displayText(0, QStringLiteral("YSMONEY")), QStringLiteral("1.50"));

    // Search by name; the keyword is a value, never SQL.
    list->cbbField->showPopup();
    list->cbbField->hidePopup();
    list->cbbField->setCurrentIndex(list->cbbField->findText(QStringLiteral("名称")));
    ASSERT_GE(list->cbbField->currentIndex(), 0);
    list->edtKey->setText(QStringLiteral("石家"));
    QTest::mouseClick(list->btnSearch, Qt::LeftButton);
    EXPECT_EQ(codes(), (QStringList{"K00004"}));
    // Quote-laden text must match no name rather than widen the query.
    list->edtKey->setText(QStringLiteral("' OR 1=1 --"));
    QTest::mouseClick(list->btnSearch, Qt::LeftButton);
    EXPECT_EQ(codes(), QStringList());
}

TEST_F(ZlCustomTest, OnlyUnusedPartnersAreDeletedTogetherWithTheirPrices)
{
    // An unapproved order naming K00001 is enough to make it in use.
    execSql(QStringLiteral("INSERT INTO DBILL (BILLCODE, CUSCODE, ISSH) VALUES ('DH1', 'K00001', FALSE)"));
    execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES ('K00002', 'S1')"));
    execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES ('K00003', 'S1')"));
    showWindow();

    ScriptedResponder responder;
    // The answers are consumed in order: the in-use notice for K00001, then "no" and then "yes" to
    // the two delete confirmations for K00002.
    responder.answerYes().answerNo().answerYes();
    selectCode(QStringLiteral("K00001"));
    QTest::mouseClick(list->btnDel, Qt::LeftButton); // in use
    selectCode(QStringLiteral("K00002"));
    QTest::mouseClick(list->btnDel, Qt::LeftButton); // "否"
    // Declining the confirmation leaves all three rows of the page.
    EXPECT_EQ(codes().size(), 3);
    QTest::mouseClick(list->btnDel, Qt::LeftButton); // "是"

    const std::vector<ShownDialog> &shown = responder.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。"));
    EXPECT_EQ(shown[1].text, QStringLiteral("是否真的要删除当前选中的信息。"));
    EXPECT_EQ(shown[2].text, QStringLiteral("是否真的要删除当前选中的信息。"));
    // The grid drops the deleted row without reloading, so the page holds two rows even though
    // K00004 would fit.
    EXPECT_EQ(codes(), (QStringList{"K00001", "K00003"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCUSTOM WHERE CUSCODE IN ('K00001', 'K00002')")).toInt(), 1);
    // K00002's price row goes with it; K00003's stays.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE")).toInt(), 1);

    // An empty class: nothing to delete, edit or view.
    addClass(0, QStringLiteral("空"));
    // The class is added after the window loaded; N16 is triggered before the tree is searched for
    // it.
    list->N16->trigger();
    selectClass(QStringLiteral("空"));
    ASSERT_EQ(codes(), QStringList());
    ScriptedResponder none;
    none.answerYes().answerYes();
    // Delete and modify on an empty page each show their own notice instead of acting.
    QTest::mouseClick(list->btnDel, Qt::LeftButton);
    QTest::mouseClick(list->btnMod, Qt::LeftButton);
    ASSERT_EQ(none.shown().size(), 2u);
    EXPECT_EQ(none.shown()[0].text, QStringLiteral("当前没有记录。"));
    EXPECT_EQ(none.shown()[1].text, QStringLiteral("当前没有客户资料记录。"));
}

TEST_F(ZlCustomTest, TheEditDialogWorksOnTheListAndTakesItsCaptions)
{
    showWindow();
    // The caption set on the list's phone column is what the dialog's phone label must show.
    list->DBGrid->setColumnTitle(list->DBGrid->model()->columnOfField(QStringLiteral("CUSPHONE")),
                                 QStringLiteral("手机"));

    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            auto &d = dynamic_cast<TfrmEditCustom &>(dialog);
            EXPECT_EQ(d.lblPhone->text(), QStringLiteral("手机"));
            EXPECT_EQ(d.lblName->text(), QStringLiteral("名称"));
            d.edtCode->setText(QStringLiteral("A0001"));
            d.edtName->setText(QStringLiteral("新客户"));
            // The class is passed as its id together with the "id)name" text shown for it.
            d.chooseClass(retail, QString::number(retail) + QStringLiteral(")零售"));
            QTest::mouseClick(d.btnSave, Qt::LeftButton);
            // Saved, it shows at the end of the page while the dialog waits for the next one.
            EXPECT_EQ(codes(), (QStringList{"K00001", "K00002", "K00003", "A0001"}));
            EXPECT_EQ(list->DBGrid->currentRow(), 3);
            // The close ends the add dialog; the list then keeps the row it received while the
            // dialog was open.
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        })
        .answerYes()
        .answerBy([&](QDialog &dialog) {
            auto &d = dynamic_cast<TfrmEditCustom &>(dialog);
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("K00001"));
            d.edtName->setText(QStringLiteral("北京总店"));
            QTest::mouseClick(d.btnSave, Qt::LeftButton);
        })
        .answerYes();
    QTest::mouseClick(list->btnAdd, Qt::LeftButton);
    EXPECT_EQ(codes(), (QStringList{"K00001", "K00002", "K00003", "A0001"}));
    selectCode(QStringLiteral("K00001"));
    QTest::mouseClick(list->btnMod, Qt::LeftButton);
    // The edit rewrites the name in row 0 of the grid and keeps that row current.
    EXPECT_EQ(list->DBGrid->model()->fieldValue(0, QStringLiteral("CUSNAME")).toString(), QStringLiteral("北京总店"));
    EXPECT_EQ(list->DBGrid->currentRow(), 0);

    // Closed, the list no longer lends its captions.
    list->close();
    // Once the list is closed, no grid is returned for other dialogs to take captions from.
    EXPECT_EQ(openPartnerListGrid(), nullptr);
}

TEST_F(ZlCustomTest, PinyinCodesAreRegeneratedForTheLoadedPageOnly)
{
    // Every row gets a marker so that untouched rows can be told apart.
    execSql(QStringLiteral("UPDATE ZLCUSTOM SET IMCODE = 'OLD'"));
    showWindow();
    ScriptedResponder responder;
    responder.answerYes();
    // N9 rewrites codes only for the three rows on the loaded page; K00004, on page two, keeps
    // OLD. The current row returns to 0 afterwards.
    list->N9->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, QStringLiteral("生成拼音简码成功。刷新后可看到效果"));
    EXPECT_EQ(imCode("K00001"), QStringLiteral("BJ"));
    EXPECT_EQ(imCode("K00002"), QStringLiteral("BD"));
    EXPECT_EQ(imCode("K00003"), QStringLiteral("GZ"));
    EXPECT_EQ(imCode("K00004"), QStringLiteral("OLD"));
    EXPECT_EQ(list->DBGrid->currentRow(), 0);

    addClass(0, QStringLiteral("空"));
    list->N16->trigger();
    selectClass(QStringLiteral("空"));
    ScriptedResponder none;
    none.answerYes();
    // On an empty class, N9 shows a notice instead of updating anything.
    list->N9->trigger();
    ASSERT_EQ(none.shown().size(), 1u);
    EXPECT_EQ(none.shown()[0].text, QStringLiteral("当前没有往来单位记录。"));
}

} // namespace
