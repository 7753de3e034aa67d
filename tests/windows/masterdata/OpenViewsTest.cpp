/*
 * Checks that a change made in one window or store reaches other windows already open on the same
 * table: the goods list's tree and grid, the employee picker, and the partner list. Classes are
 * added inside edit dialogs through the class picker's add-child button and named in an input
 * dialog, while the test inspects the other window from inside the dialog drivers. The fixture
 * sets a page size, turns off automatic codes so that codes are typed in, and runs MenuPop for the
 * admin user.
 */
#include "engine/core/ClassTableStore.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/PartnerStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditEmployee.h"
#include "windows/masterdata/Unit_EditSp.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// What is added in one window shows in every open tree, list and picker of the same table.

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Returns null unless exactly one node matches at any depth, so a repeated name reads as missing.
QTreeWidgetItem *node(const QTreeWidget &tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

QStringList column(const DataGrid &grid, const char *name)
{
    QStringList values;
    const DataSet &rows = grid.model()->dataSet();
    for (int r = 0; r < rows.rowCount(); ++r)
        values << rows.value(r, QLatin1String(name)).toString();
    return values;
}

// In the class picker: selects the node, adds a class under it named name, and chooses that.
ScriptedResponder::Driver addAndChooseClass(const QString &under, const QString &name)
{
    return [under, name](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmClassSelect &>(dialog);
        picker.tvClass->setCurrentItem(node(*picker.tvClass, under));
        QTest::mouseClick(picker.btnAddChild, Qt::LeftButton); // asks for the name
        QTreeWidgetItem *added = node(*picker.tvClass, name);
        ASSERT_NE(added, nullptr);
        picker.tvClass->setCurrentItem(added);
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    };
}

ScriptedResponder::Driver typeIn(const QString &text)
{
    return [text](QDialog &dialog) {
        auto &box = dynamic_cast<QInputDialog &>(dialog);
        box.setTextValue(text);
        box.accept();
    };
}

class OpenViewsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        Settings &g = globals();
        g.iPageSize = 50;
        g.AutoSpCode = 0;
        g.AutoEmpCode = 0;
        g.AutoCusCode = 0;
        g.sUserName = q("张三");
        g.sUserCode = QStringLiteral("admin");
        QMenuBar bar;
        MenuPop(bar); // the administrator: nothing denied
    }
    // Takes the new id as MAX(ID) right after the insert, which holds while ids only grow.
    int addClass(const char *table, int parent, const char *name)
    {
        execSql(QStringLiteral("INSERT INTO %1 (PARENTID, CLASSNAME) VALUES (?, ?)").arg(QLatin1String(table)),
                {parent, q(name)});
        return scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

TEST_F(OpenViewsTest, AGoodsClassAddedInTheGoodsDialogsPickerShowsInTheOpenGoodsList)
{
    // The goods row starts in the stationery class so the list shows it before anything is added.
    const int stationery = addClass("ZLSPCLASS", 0, "文具");
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE) VALUES ('S1', ?, ?, TRUE)"),
            {q("铅笔"), stationery});
    TfrmZlSp list;
    list.show();
    ASSERT_EQ(column(*list.DBGrid, "SPCODE"), QStringList{QStringLiteral("S1")});

    ScriptedResponder responder;
    // The queue in order: the goods dialog, the class picker, the name input, and the save
    // message.
    responder
        .answerBy([&](QDialog &dialog) {
            auto &goods = dynamic_cast<TfrmEditSp &>(dialog);
            // Opens the class picker, which adds 钢笔 under 文具 and chooses it.
            goods.cbbClsButtonClick();
            // The class box holds the id, a ')' and then the name, so the part after ')' is the
            // class name.
            EXPECT_EQ(goods.cbbCls->text().section(QLatin1Char(')'), 1), q("钢笔"));
            // The list's tree has the class while the dialog is still open, and its choice stays.
            QTreeWidgetItem *added = node(*list.tvClass, q("钢笔"));
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->parent(), node(*list.tvClass, q("文具")));
            // The list's tree gains the node under its parent but keeps its own current item, the
            // top-level root.
            EXPECT_EQ(list.tvClass->currentItem(), list.tvClass->topLevelItem(0));

            goods.edtCode->setText(QStringLiteral("S2"));
            goods.edtName->setText(q("钢笔一号"));
            QTest::mouseClick(goods.btnSave, Qt::LeftButton);
            // The saved goods row is already in the open list while the dialog waits for the next
            // entry.
            EXPECT_EQ(column(*list.DBGrid, "SPCODE"), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
            goods.reject();
        })
        .answerBy(addAndChooseClass(q("文具"), q("钢笔")))
        .answerBy(typeIn(q("钢笔")))
        .answerYes(); // "保存成功，可继续录入下笔记录。"
    // The list's add button opens the goods dialog that the first answer drives.
    QTest::mouseClick(list.btnAdd, Qt::LeftButton);
    EXPECT_TRUE(responder.unexpected().empty());

    // The new class filters the list like any other.
    list.tvClass->setCurrentItem(node(*list.tvClass, q("钢笔")));
    EXPECT_EQ(column(*list.DBGrid, "SPCODE"), QStringList{QStringLiteral("S2")});
}

// The picker's add-unit button opens the employee dialog, and that dialog adds a department which
// must appear in the still-open picker.
TEST_F(OpenViewsTest, ADepartmentAddedFromTheEmployeeDialogShowsInTheOpenEmployeePicker)
{
    addClass("ZLEMPLOYEECLASS", 0, "销售部");
    TfrmSelectEmp picker;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            ASSERT_EQ(node(*picker.tvClass, q("采购部")), nullptr);
            QTest::mouseClick(picker.btnAddUnit, Qt::LeftButton);
            picker.reject();
        })
        .answerBy([&](QDialog &dialog) {
            auto &employee = dynamic_cast<TfrmEditEmployee &>(dialog);
            employee.edtClassRightButtonClick();
            EXPECT_NE(node(*picker.tvClass, q("采购部")), nullptr);
            employee.edtCode->setText(QStringLiteral("E9"));
            employee.edtName->setText(q("王五"));
            QTest::mouseClick(employee.btnSave, Qt::LeftButton);
            // Saved, the employee is on the picker's page while the dialog waits for the next one.
            EXPECT_TRUE(column(*picker.gdGrid, "EMPCODE").contains(QStringLiteral("E9")));
            employee.reject();
        })
        .answerBy(addAndChooseClass(q("所有类别"), q("采购部")))
        .answerBy(typeIn(q("采购部")))
        .answerYes(); // "保存成功，可继续录入下笔记录。"
    // The picker's own modal run takes the first answer, and every other window opens from inside
    // it.
    picker.ShowModal();
    EXPECT_TRUE(responder.unexpected().empty());
    // The saved employee belongs to the department that was added and chosen.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CLASSNAME FROM ZLEMPLOYEECLASS c JOIN ZLEMPLOYEE e ON e.CLASSID = c.ID "
                                    "WHERE e.EMPCODE = 'E9'"))
                  .toString(),
              q("采购部"));
}

TEST_F(OpenViewsTest, PartnersChangedElsewhereChangeTheirRowsInPlace)
{
    // Three partners in one class, with the list filtered to that class.
    const int customers = addClass("ZLCUSTOMCLASS", 0, "客户");
    for (const char *code : {"K1", "K2", "K3"})
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CLASSID, CUSSTATE, YSMONEY, YFMONEY) "
                               "VALUES (?, ?, ?, TRUE, 0, 0)"),
                {QLatin1String(code), q("单位") + QLatin1String(code), customers});
    TfrmZlCustom list;
    list.show();
    list.tvClass->setCurrentItem(node(*list.tvClass, q("客户")));
    // Moves the current row without changing the selection, as the position that later changes
    // must keep or move.
    const auto setCurrent = [&](int row) {
        list.DBGrid->view()->selectionModel()->setCurrentIndex(list.DBGrid->model()->index(row, 0),
                                                               QItemSelectionModel::NoUpdate);
    };
    // find throws through value() if the code is missing, which the cases below never ask for.
    const auto find = [this](const char *code) { return PartnerStore(dm()).find(QLatin1String(code)).value(); };

    const struct {
        const char *change;
        int currentBefore;
        std::function<void()> act;
        QStringList codes;
        const char *currentAfter;
    } cases[] = {
        {"renamed",
         1,
         [&] {
             Partner p = find("K2");
             p.name = q("改名");
             PartnerStore(dm()).update(p);
         },
         {"K1", "K2", "K3"},
         "K2"},
        {"recoded",
         1,
         [&] { PartnerStore(dm()).recode(QStringLiteral("K2"), QStringLiteral("K9")); },
         {"K1", "K9", "K3"},
         "K9"},
        {"deleted", 1, [&] { PartnerStore(dm()).remove(QStringLiteral("K9")); }, {"K1", "K3"}, "K3"},
        {"added",
         0,
         [&] {
             Partner p = find("K1");
             p.code = QStringLiteral("K0");
             PartnerStore(dm()).insert(p);
         },
         {"K1", "K3", "K0"},
         "K0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        setCurrent(c.currentBefore);
        c.act();
        EXPECT_EQ(column(*list.DBGrid, "CUSCODE"), c.codes);
        EXPECT_EQ(column(*list.DBGrid, "CUSCODE").value(list.DBGrid->currentRow()), QLatin1String(c.currentAfter));
    }
    // After the deletion, row 1 holds K3 together with its own name.
    EXPECT_EQ(list.DBGrid->model()->dataSet().value(1, QStringLiteral("CUSNAME")).toString(), q("单位K3"));

    // A class renamed elsewhere: the tree keeps the class chosen, and the list its rows.
    ClassTableStore(dm(), QLatin1String(PartnerStore::kClassTable)).rename(customers, q("老客户"));
    ASSERT_NE(list.tvClass->currentItem(), nullptr);
    EXPECT_EQ(list.tvClass->currentItem()->text(0), q("老客户"));
    EXPECT_EQ(column(*list.DBGrid, "CUSCODE"), (QStringList{"K1", "K3", "K0"}));
    // Deleted, its list falls back to every partner, as the root chosen anew shows.
    execSql(QStringLiteral("UPDATE ZLCUSTOM SET CLASSID = 0"));
    ClassTableStore(dm(), QLatin1String(PartnerStore::kClassTable)).remove(customers, QStringLiteral("ZLCUSTOM"));
    EXPECT_EQ(list.tvClass->currentItem(), list.tvClass->topLevelItem(0));
    // Falling back to the root reloads the list, so the rows come in code order rather than the
    // order built up in place.
    EXPECT_EQ(column(*list.DBGrid, "CUSCODE"), (QStringList{"K0", "K1", "K3"}));
}

} // namespace
