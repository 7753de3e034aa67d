/*
 * Tests employees at three levels: the EmployeeStore queries, the TfrmEditEmployee dialog, and the
 * TfrmZlEmployee list window with its department tree and rights. The fixture fixes the clock and
 * the administrator login, and creates department 1 with child department 2. EmployeeListTest adds
 * a third, top-level department, three employees with one marked as left, and applies the menu
 * rights. Dialog tests run AddRecord or EditRecord modally: the first answerBy callback acts
 * inside the open dialog and later answers handle its message boxes in order. Settings are checked
 * both in globals() and in the SysSet section of the ini file.
 */
#include "engine/core/Clock.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/masterdata/EmployeeStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditEmployee.h"
#include "windows/masterdata/Unit_ZlEmployee.h"

#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class EmployeeTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The fixed clock gives INPUTDATE and LASTDATE a known value. sUserName becomes OPERMAN,
        // and sUserCode is the login whose rights MenuPop applies.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        globals().sUserName = QStringLiteral("admin");
        globals().sUserCode = QStringLiteral("admin");
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, ?)"),
                {q("销售部")});
        // Department 2's PARENTID is 1, so it is a sub-department of 1 and is included when 1 is
        // filtered.
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (2, 1, ?)"), {q("一组")});
    }

    void addEmployee(const QString &code, const QString &name, int classId = 1)
    {
        // Each employee is inserted as male and employed.
        execSql(QStringLiteral(
                    "INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSEX, CLASSID, EMPSTATE) VALUES (?, ?, ?, ?, TRUE)"),
                {code, name, q("男性"), classId});
    }

    QString iniValue(const char *key) const
    {
        return IniFile(iniPath()).readString(QStringLiteral("SysSet"), QLatin1String(key), QStringLiteral("<none>"));
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// ---- the store ----

TEST_F(EmployeeTest, InsertStoresEveryColumnWithTheStampsAndTheDateAlone)
{
    // The code and the name carry surrounding spaces to show that insert trims them: the row is
    // then found as "E7".
    EmployeeRecord e;
    e.code = QStringLiteral(" E7 ");
    e.name = q(" 王芳 ");
    e.sex = q("女性");
    e.phone = QStringLiteral("123");
    e.addr = q("北京");
    // A leap day is used to check that the date is stored as a date alone.
    e.inDate = QDate(2020, 2, 29);
    e.note = QStringLiteral("n");
    e.employed = false;
    e.classId = 2;
    e.imCode = QStringLiteral("WF");
    EmployeeStore(dm()).insert(e);

    const DataSet row = EmployeeStore(dm()).row(QStringLiteral("E7"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, "EMPNAME").toString(), q("王芳"));
    EXPECT_EQ(row.value(0, "EMPSEX").toString(), q("女性"));
    EXPECT_EQ(row.value(0, "EMPINDATE").toDate(), QDate(2020, 2, 29));
    EXPECT_FALSE(row.value(0, "EMPSTATE").toBool());
    EXPECT_EQ(row.value(0, "CLASSID").toInt(), 2);
    EXPECT_EQ(row.value(0, "OPERMAN").toString(), QStringLiteral("admin"));
    EXPECT_EQ(row.value(0, "INPUTDATE").toString(), QStringLiteral("2024-05-06 07:08:09"));
    // On insert both stamps take the same clock value.
    EXPECT_EQ(row.value(0, "LASTDATE").toString(), QStringLiteral("2024-05-06 07:08:09"));
}

TEST_F(EmployeeTest, UpdateRecodesButRefusesATakenOrVanishedNumber)
{
    addEmployee(QStringLiteral("E1"), q("张三"));
    addEmployee(QStringLiteral("E2"), q("李四"));
    EmployeeStore store(dm());
    EmployeeRecord e;
    e.code = QStringLiteral("E9");
    e.name = q("张三丰");
    e.sex = q("男性");
    e.classId = 1;
    // Update can recode a row: E1 becomes E9, and the old code no longer finds a row.
    store.update(QStringLiteral("E1"), e);
    EXPECT_TRUE(store.row(QStringLiteral("E1")).isEmpty());
    EXPECT_EQ(store.row(QStringLiteral("E9")).value(0, "EMPNAME").toString(), q("张三丰"));

    e.code = QStringLiteral("E2");
    try {
        // Recoding onto a code that is taken is rejected by the database's key constraint and
        // surfaces as a SqlError. The test matches the constraint message without regard to case.
        store.update(QStringLiteral("E9"), e);
        FAIL() << "a taken number was accepted";
    } catch (const SqlError &error) {
        EXPECT_TRUE(error.message().toLower().contains(QStringLiteral("violation of primary or unique key")))
            << error.message().toStdString();
    }
    e.code = QStringLiteral("E5");
    // E1 no longer exists, so updating it also throws, and the count of 2 shows nothing was
    // inserted in its place.
    EXPECT_THROW(store.update(QStringLiteral("E1"), e), SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE")).toInt(), 2);
}

TEST_F(EmployeeTest, PinyinRegenerationWritesEachLoadedNamesCode)
{
    addEmployee(QStringLiteral("E1"), q("张三"));
    addEmployee(QStringLiteral("E2"), q("李四"));
    // Codes and names are parallel lists, and the trailing space in "E1 " is trimmed before
    // matching. Both rows are written, so the returned count is 2.
    EXPECT_EQ(EmployeeStore(dm()).setIMCodes({QStringLiteral("E1 "), QStringLiteral("E2")}, {q("张三"), q("李四")}), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLEMPLOYEE WHERE EMPCODE = 'E1'")).toString(),
              QStringLiteral("ZS"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLEMPLOYEE WHERE EMPCODE = 'E2'")).toString(),
              QStringLiteral("LS"));
}

// ---- the edit dialog ----

TEST_F(EmployeeTest, AddWithAutomaticCodingSavesE00001AndTheDefaultHandler)
{
    globals().AutoEmpCode = 1;
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditEmployee &>(d);
            EXPECT_FALSE(dialog.edtCode->isEnabled());
            // With no employees yet, automatic coding draws E00001 and locks the code box. New
            // employees default to male and employed.
            EXPECT_EQ(dialog.edtCode->text(), QStringLiteral("E00001"));
            EXPECT_EQ(dialog.cbbSex->currentText(), q("男性"));
            EXPECT_EQ(dialog.cbbState->currentText(), q("在职"));
            dialog.edtName->setText(q("王芳"));
            EXPECT_EQ(dialog.edtIMCode->text(), QStringLiteral("WF"));
            // Index 1 of the sex list is stored as female, as the row check below confirms.
            dialog.cbbSex->setCurrentIndex(1);
            dialog.chooseClass(2, q("2)一组"));
            dialog.dDate->setDate(QDate(2021, 3, 4));
            // Ticking btnDefault makes this employee the default handler, both in globals() and in
            // the ini file.
            dialog.btnDefault->setChecked(true);
            click(dialog.btnSave);
            // Ready for the next employee with the next code.
            EXPECT_EQ(dialog.edtCode->text(), QStringLiteral("E00002"));
            EXPECT_TRUE(dialog.edtName->text().isEmpty());
            EXPECT_FALSE(dialog.btnDefault->isChecked());
        })
        .answerYes(); // "保存成功，可继续录入下笔记录。"
    TfrmEditEmployee dialog;
    dialog.AddRecord();

    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, q("保存成功，可继续录入下笔记录。"));
    const DataSet row = EmployeeStore(dm()).row(QStringLiteral("E00001"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, "EMPSEX").toString(), q("女性"));
    EXPECT_EQ(row.value(0, "CLASSID").toInt(), 2);
    EXPECT_EQ(row.value(0, "EMPINDATE").toDate(), QDate(2021, 3, 4));
    EXPECT_TRUE(row.value(0, "EMPSTATE").toBool());
    EXPECT_EQ(globals().DefaultEmp, q("王芳"));
    EXPECT_EQ(iniValue("DefaultEmp"), q("王芳"));
    // The save also writes the AutoEmpCode setting, which the test set only in globals().
    EXPECT_EQ(iniValue("AutoEmpCode"), QStringLiteral("1"));
}

TEST_F(EmployeeTest, UntickingAutomaticCodingWritesTheSettingAndFreesTheCodeBox)
{
    globals().AutoEmpCode = 1;
    ScriptedResponder responder;
    responder.answerBy([](QDialog &d) {
        auto &dialog = static_cast<TfrmEditEmployee &>(d);
        // Unticking automatic coding clears the drawn code and writes 0 both to globals() and to
        // the ini file.
        dialog.btnAutoCode->click();
        EXPECT_TRUE(dialog.edtCode->isEnabled());
        EXPECT_TRUE(dialog.edtCode->text().isEmpty());
    });
    TfrmEditEmployee dialog;
    dialog.AddRecord();
    EXPECT_EQ(globals().AutoEmpCode, 0);
    EXPECT_EQ(iniValue("AutoEmpCode"), QStringLiteral("0"));
}

TEST_F(EmployeeTest, ValidationStopsAtTheFirstMissingOrTakenInput)
{
    addEmployee(QStringLiteral("E1"), q("张三"));
    struct Case {
        const char *code;
        const char *name;
        int departmentId;
        const char *department;
        const char *message;
    };
    // Cases follow the order of the checks. Id 0 with empty text stands for no department chosen,
    // and "E1" clashes with the fixture employee.
    const Case cases[] = {
        {" ", "x", 1, "1)销售部", "工号不能为空。"},
        {"E5", " ", 1, "1)销售部", "姓名不能为空。"},
        {"E5", "x", 0, "", "请选择所属分类。"},
        {"E1", "x", 1, "1)销售部", "系统已存在相同的工号。"},
    };
    // Automatic coding is off so that the typed code is used.
    globals().AutoEmpCode = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedResponder responder;
        responder
            .answerBy([&c](QDialog &d) {
                auto &dialog = static_cast<TfrmEditEmployee &>(d);
                dialog.edtCode->setText(QString::fromUtf8(c.code));
                dialog.edtName->setText(QString::fromUtf8(c.name));
                dialog.chooseClass(c.departmentId, QString::fromUtf8(c.department));
                click(dialog.btnSave);
            })
            .answerYes();
        TfrmEditEmployee dialog;
        dialog.AddRecord();
        // The second dialog is the warning, and the count of 1 after the loop shows no case
        // inserted a row.
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
        EXPECT_EQ(responder.shown()[1].text, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE")).toInt(), 1);
}

TEST_F(EmployeeTest, RecodingToATakenNumberWarnsAndKeepsTheDialogOpen)
{
    addEmployee(QStringLiteral("E1"), q("张三"));
    addEmployee(QStringLiteral("E2"), q("李四"));
    globals().DefaultEmp = q("张三");
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditEmployee &>(d);
            // Editing keeps the code box enabled so an employee can be recoded, but automatic
            // coding is disabled. The default box is ticked because DefaultEmp matches this
            // employee's name.
            EXPECT_TRUE(dialog.edtCode->isEnabled());
            EXPECT_FALSE(dialog.btnAutoCode->isEnabled());
            EXPECT_TRUE(dialog.btnDefault->isChecked());
            EXPECT_EQ(dialog.edtClass->text(), q("1)销售部"));
            dialog.edtCode->setText(QStringLiteral("E2"));
            dialog.edtName->setText(q("王五"));
            click(dialog.btnSave);
            // A save refused for a taken code leaves the dialog open, so its recorded result is
            // Rejected.
            EXPECT_TRUE(dialog.isVisible());
        })
        .answerYes();
    TfrmEditEmployee dialog;
    dialog.EditRecord(QStringLiteral("E1"));
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, q("系统已存在相同工号，请重新输入。"));
    EXPECT_EQ(responder.shown()[0].result, QDialog::Rejected);
    // E1 keeps its old name, so no part of the refused edit was written.
    EXPECT_EQ(EmployeeStore(dm()).row(QStringLiteral("E1")).value(0, "EMPNAME").toString(), q("张三"));
    // The failed save named nobody new as the default handler.
    EXPECT_EQ(globals().DefaultEmp, q("张三"));
    EXPECT_NE(iniValue("DefaultEmp"), q("王五"));
}

TEST_F(EmployeeTest, RenamingTheDefaultHandlerCarriesTheSettingAlong)
{
    addEmployee(QStringLiteral("E1"), q("张三"));
    // The stored default has surrounding spaces, and it still ticks the box for the name without
    // them.
    globals().DefaultEmp = q(" 张三 ");
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditEmployee &>(d);
            EXPECT_TRUE(dialog.btnDefault->isChecked());
            dialog.edtName->setText(q("张三丰"));
            // Recoding and renaming together in one save are expected to succeed and close the
            // dialog with Accepted.
            dialog.edtCode->setText(QStringLiteral("E8"));
            click(dialog.btnSave);
        })
        .answerYes(); // "保存成功，即将关闭该窗口。"
    TfrmEditEmployee dialog;
    dialog.EditRecord(QStringLiteral("E1"));
    EXPECT_EQ(responder.shown()[0].result, QDialog::Accepted);
    // With the box ticked, the new name replaces the default handler in globals() and in the ini
    // file.
    EXPECT_EQ(globals().DefaultEmp, q("张三丰"));
    EXPECT_EQ(iniValue("DefaultEmp"), q("张三丰"));
    const DataSet row = EmployeeStore(dm()).row(QStringLiteral("E8"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, "EMPNAME").toString(), q("张三丰"));
    // The department is not touched by the dialog and stays 1.
    EXPECT_EQ(row.value(0, "CLASSID").toInt(), 1);
}

// ---- the list window ----

class EmployeeListTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        // Employees are inserted in reverse code order to show the grid sorts by code. E2 in
        // department 2 is marked as left.
        EmployeeTest::SetUp();
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (3, 0, ?)"), {q("仓库")});
        addEmployee(QStringLiteral("E3"), q("王五"), 3);
        addEmployee(QStringLiteral("E2"), q("李四"), 2);
        addEmployee(QStringLiteral("E1"), q("张三"), 1);
        execSql(QStringLiteral("UPDATE ZLEMPLOYEE SET EMPSTATE = FALSE WHERE EMPCODE = 'E2'"));
        QMenuBar bar;
        MenuPop(bar); // the administrator: nothing denied
    }

    static QStringList codes(const TfrmZlEmployee &list)
    {
        QStringList result;
        const QAbstractItemModel *model = list.DBGrid->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            result << model->index(r, 0).data().toString();
        return result;
    }

    static QTreeWidgetItem *department(QTreeWidget *tree, const char *name)
    {
        // The tree is walked depth-first and the first item whose text matches is returned, or
        // null when none does.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == q(name))
                return *it;
        return nullptr;
    }
};

TEST_F(EmployeeListTest, DepartmentsFilterWithTheirSubDepartmentsAndLeaversShowGrey)
{
    ScriptedResponder responder;
    TfrmZlEmployee list;
    list.show();
    // The open list registers its grid as the employee list grid.
    EXPECT_EQ(openEmployeeListGrid(), list.DBGrid);
    EXPECT_EQ(codes(list), (QStringList{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")}));
    // The list window relabels its print button to the import caption and keeps it visible.
    EXPECT_EQ(list.btnPrint->text(), q("导入"));
    EXPECT_TRUE(list.btnPrint->isVisibleTo(&list));

    // Choosing department 1 shows E1 and also E2 from its child department 2, while department 3
    // shows only E3.
    list.tvClass->setCurrentItem(department(list.tvClass, "销售部"));
    EXPECT_EQ(codes(list), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    list.tvClass->setCurrentItem(department(list.tvClass, "仓库"));
    EXPECT_EQ(codes(list), QStringList{QStringLiteral("E3")});
    // The first top-level tree item shows all three employees.
    list.tvClass->setCurrentItem(list.tvClass->topLevelItem(0));
    EXPECT_EQ(codes(list).size(), 3);

    const QAbstractItemModel *model = list.DBGrid->view()->model();
    // Row 1 is E2, who has left: it is painted grey (128, 128, 128), while an employed row is not.
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    EXPECT_NE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
}

TEST_F(EmployeeListTest, DeletingAsksAndRemovesTheCurrentEmployee)
{
    ScriptedResponder responder;
    TfrmZlEmployee list;
    list.show();
    // Row 1 is E2. The same responder has its answers queued just before each call, so the first
    // delete is declined and the second confirmed.
    list.DBGrid->view()->setCurrentIndex(list.DBGrid->view()->model()->index(1, 0));
    responder.answerNo();
    list.DelRecord();
    EXPECT_EQ(codes(list).size(), 3);
    responder.answerYes();
    list.DelRecord();
    // shown[1] is the second asking of the question, the one answered Yes.
    EXPECT_EQ(responder.shown()[1].text, q("是否真的要删除该员工资料。"));
    EXPECT_EQ(codes(list), (QStringList{QStringLiteral("E1"), QStringLiteral("E3")}));
    EXPECT_TRUE(EmployeeStore(dm()).row(QStringLiteral("E2")).isEmpty());
}

TEST_F(EmployeeListTest, RegeneratingPinyinCodesCoversTheLoadedRows)
{
    ScriptedResponder responder;
    TfrmZlEmployee list;
    list.show();
    responder.answerYes();
    // N9 regenerates the input codes of every loaded row, so all three get one, and the single Yes
    // dismisses the success message.
    list.N9->trigger();
    EXPECT_EQ(responder.shown()[0].text, q("生成拼音简码成功。刷新数据后可看到效果"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE IMCODE IS NOT NULL")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLEMPLOYEE WHERE EMPCODE = 'E3'")).toString(),
              QStringLiteral("WW"));
}

TEST_F(EmployeeListTest, TheDialogTakesTheListsCaptionsAndEditsTheCurrentRow)
{
    ScriptedResponder responder;
    TfrmZlEmployee list;
    list.show();
    // A caption set on the list's code column is expected on the dialog's code label.
    list.DBGrid->setColumnTitle(0, q("员工编号"));
    list.DBGrid->view()->setCurrentIndex(list.DBGrid->view()->model()->index(2, 0));
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditEmployee &>(d);
            EXPECT_EQ(dialog.lblCode->text(), q("员工编号"));
            EXPECT_EQ(dialog.edtCode->text(), QStringLiteral("E3"));
            dialog.edtPhone->setText(QStringLiteral("555"));
            click(dialog.btnSave);
        })
        .answerYes();
    list.EditRecord();
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMPPHONE FROM ZLEMPLOYEE WHERE EMPCODE = 'E3'")).toString(),
              QStringLiteral("555"));
    // After the save, the list's loaded row 2 also holds the new phone, without a reload.
    EXPECT_EQ(list.DBGrid->model()->dataSet().value(2, QStringLiteral("EMPPHONE")).toString(), QStringLiteral("555"));
}

TEST_F(EmployeeListTest, CommandsOnAnEmptyListWarn)
{
    execSql(QStringLiteral("DELETE FROM ZLEMPLOYEE"));
    ScriptedResponder responder;
    TfrmZlEmployee list;
    list.show();
    // Each of the four commands warns once on the empty list. Edit and delete use one wording,
    // view and N9 another.
    responder.answerYes().answerYes().answerYes().answerYes();
    list.EditRecord();
    list.DelRecord();
    list.ViewRecord();
    list.N9->trigger();
    ASSERT_EQ(responder.shown().size(), 4u);
    EXPECT_EQ(responder.shown()[0].text, q("当前没有员工记录。"));
    EXPECT_EQ(responder.shown()[1].text, q("当前没有员工记录。"));
    EXPECT_EQ(responder.shown()[2].text, q("当前没有职员记录。"));
    EXPECT_EQ(responder.shown()[3].text, q("当前没有职员记录。"));
}

TEST_F(EmployeeListTest, EveryRightOfTheListGuardsOneOfItsControls)
{
    ScriptedResponder responder;
    TfrmZlEmployee list;
    // Every module entry under the employee menu's key must name a child object of the list
    // window, so each right guards a control that exists.
    const QVariant menuKey = scalar(QStringLiteral("SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = 'mmEmp'"));
    const DataSet entries =
        dm().query(QStringLiteral("SELECT MODULEENNAME FROM ZLFUNMODULE WHERE UPKEY = ?"), {menuKey});
    ASSERT_GT(entries.rowCount(), 0);
    for (int i = 0; i < entries.rowCount(); ++i) {
        const QString name = entries.value(i, 0).toString();
        EXPECT_NE(list.findChild<QObject *>(name), nullptr) << name.toStdString();
    }

    // An operator denied deleting finds the button disabled.
    execSql(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', 'zs', 1)"));
    // The new operator E1 gets a copy of every module with CANPOP 1, except btnDel under this
    // menu, which is set to 0.
    execSql(QStringLiteral(
                "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                "SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                "CASE WHEN MODULEENNAME = 'btnDel' AND UPKEY = ? THEN 0 ELSE 1 END FROM ZLFUNMODULE"),
            {menuKey});
    globals().sUserCode = QStringLiteral("E1");
    QMenuBar bar;
    MenuPop(bar);
    // This window is built after MenuPop has run for operator E1, so it shows E1's rights: delete
    // is off while add and N9 stay on.
    TfrmZlEmployee restricted;
    restricted.show();
    EXPECT_FALSE(restricted.btnDel->isEnabled());
    EXPECT_TRUE(restricted.btnAdd->isEnabled());
    EXPECT_TRUE(restricted.N9->isEnabled());
}

} // namespace
