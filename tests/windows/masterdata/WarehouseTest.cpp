/*
 * Tests warehouse master data at three levels: WarehouseStore, the TfrmEditCkInfo edit dialog and
 * the TfrmZlCkInfo list window. The store tests cover renaming across every place that
 * KeyHolders::warehouseName lists, the in-use check, and stamping on insert and update. The
 * fixture adds warehouses with direct SQL. It also seeds one row per holder place, tagged with a
 * prefix plus "TABLE.COLUMN", so rows for different warehouses and places stay apart, and countIn
 * then counts exact name matches per place. Dialog and list tests use ScriptedResponder, whose
 * queued answers are consumed in the order dialogs appear.
 */
#include "engine/core/Clock.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/masterdata/DefaultWarehouse.h"
#include "engine/masterdata/KeyHolders.h"
#include "engine/masterdata/WarehouseStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditCkInfo.h"
#include "windows/masterdata/Unit_ZlCkInfo.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The places outside the master table that hold a warehouse name.
QList<KeyPlace> copyPlaces()
{
    QList<KeyPlace> places;
    for (const KeyPlace &p : KeyHolders::warehouseName())
        if (QLatin1String(p.table) != QLatin1String("ZLCKINFO"))
            places << p;
    return places;
}

QString placeName(const KeyPlace &p)
{
    // "TABLE.COLUMN", used both as the failure trace label and as the tag suffix in
    // seedEveryPlace.
    return QLatin1String(p.table) + QLatin1Char('.') + QLatin1String(p.column);
}

class WarehouseTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        globals().sUserName = QStringLiteral("admin");
        globals().sUserCode = QStringLiteral("admin");
        QMenuBar menuBar;
        // Runs once per test for the admin user. The rights test calls it again after switching
        // sUserCode, before the list window is built.
        MenuPop(menuBar);
    }

    // `inUse` is written to CKSTATE; the keeper is always the same name.
    void addWarehouse(const QString &name, bool inUse = true)
    {
        execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKMAN, CKSTATE) VALUES (?, ?, ?)"),
                {name, q("老王"), inUse});
    }

    // One row of the place holding the name; tag keeps the rows of one place apart.
    void seed(const KeyPlace &p, const QString &name, const QString &tag)
    {
        const QString table = QLatin1String(p.table);
        const QString column = QLatin1String(p.column);
        // Each table gets just the columns it needs. STOCKINFO uses the tag as SPCODE with
        // quantity 0. MOVEMENT_KEYS takes its ID from GEN_MOVEMENT_KEYS and empty text for the
        // goods columns. Bill line tables ending in "_2" use the tag as BILLCODE with SH 1. Any
        // other table gets only BILLCODE and the name column.
        if (table == QLatin1String("STOCKINFO"))
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, ?, 0)"), {name, tag});
        else if (table == QLatin1String("MOVEMENT_KEYS"))
            execSql(
                QStringLiteral(
                    "INSERT INTO MOVEMENT_KEYS (ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN) VALUES (NEXT VALUE FOR GEN_MOVEMENT_KEYS, ?, ?, '', '', '', '', '', '')"),
                {name, tag});
        else if (table.endsWith(QLatin1String("_2")))
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, SH, %2) VALUES (?, 1, ?)").arg(table, column),
                    {tag, name});
        else
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, %2) VALUES (?, ?)").arg(table, column), {tag, name});
    }
    void seedEveryPlace(const QString &name, const QString &tagPrefix)
    {
        // One row per copy place. For example, the tag for STOCKINFO.CKNAME with prefix "E-" is
        // "E-STOCKINFO.CKNAME".
        for (const KeyPlace &p : copyPlaces())
            seed(p, name, tagPrefix + placeName(p));
    }
    int countIn(const KeyPlace &p, const QString &name)
    {
        // Exact equality, so a padded or partial name is not counted.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(p.table), QLatin1String(p.column)),
                      {name})
            .toInt();
    }

    QString iniDefault() const
    {
        return IniFile(iniPath()).readString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"),
                                             QStringLiteral("<none>"));
    }

    // QAbstractButton::click() emits the button's signals without synthesizing mouse events.
    static void click(QAbstractButton *button) { button->click(); }
};

// ---- the store ----

TEST_F(WarehouseTest, RenameRewritesEveryHolderAndLeavesOtherWarehousesAlone)
{
    addWarehouse(q("东仓"));
    addWarehouse(q("西仓"));
    seedEveryPlace(q("东仓"), QStringLiteral("E-"));
    seedEveryPlace(q("西仓"), QStringLiteral("W-"));

    // Both names are passed padded and trimmed by the store: 东仓 becomes 北仓.
    EXPECT_EQ(WarehouseStore(dm()).rename(q(" 东仓 "), q(" 北仓 ")), WarehouseStore::RenameResult::Renamed);

    // Includes ZLCKINFO: every place ends with one 北仓, no 东仓, and its 西仓 row untouched.
    for (const KeyPlace &p : KeyHolders::warehouseName()) {
        SCOPED_TRACE(placeName(p).toStdString());
        EXPECT_EQ(countIn(p, q("北仓")), 1);
        EXPECT_EQ(countIn(p, q("东仓")), 0);
        EXPECT_EQ(countIn(p, q("西仓")), 1);
    }
}

TEST_F(WarehouseTest, RenameThatCannotCompleteChangesNoTable)
{
    addWarehouse(q("东仓"));
    addWarehouse(q("西仓"));
    seedEveryPlace(q("东仓"), QStringLiteral("E-"));
    WarehouseStore store(dm());

    // A taken name is refused before anything is written.
    EXPECT_EQ(store.rename(q("东仓"), q("西仓")), WarehouseStore::RenameResult::NameTaken);
    // A warehouse deleted meanwhile: its copies were already rewritten when the master row failed.
    execSql(QStringLiteral("DELETE FROM ZLCKINFO WHERE CKNAME = ?"), {q("东仓")});
    // After this throw, every copy still reads 东仓, so the copies rewritten before the failing
    // master update are not left changed.
    EXPECT_THROW(store.rename(q("东仓"), q("北仓")), SqlError);

    for (const KeyPlace &p : copyPlaces()) {
        SCOPED_TRACE(placeName(p).toStdString());
        EXPECT_EQ(countIn(p, q("东仓")), 1);
        EXPECT_EQ(countIn(p, q("北仓")), 0);
        EXPECT_EQ(countIn(p, q("西仓")), 0);
    }
}

TEST_F(WarehouseTest, EveryHolderCountsAsUseAStockRowOfQuantityZeroIncluded)
{
    addWarehouse(q("东仓"));
    WarehouseStore store(dm());
    // A bare master row with no holders is not in use.
    EXPECT_FALSE(store.isInUse(q("东仓")));
    for (const KeyPlace &p : copyPlaces()) {
        SCOPED_TRACE(placeName(p).toStdString());
        seed(p, q("东仓"), QStringLiteral("T1"));
        // Only this place holds a row, so isInUse must equal that place's meansUse flag. The
        // padded name is trimmed before matching.
        EXPECT_EQ(store.isInUse(q(" 东仓 ")), p.meansUse);
        // "东" is only a prefix of 东仓 and must not match.
        EXPECT_FALSE(store.isInUse(q("东")));
        // Each place is emptied before the next one, so a single holder decides each check.
        execSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(p.table)));
    }
}

TEST_F(WarehouseTest, InsertAndUpdateTrimAndStampButUpdateRefusesAVanishedWarehouse)
{
    WarehouseStore store(dm());
    // Every text field arrives padded and is stored trimmed; the final false is stored as CKSTATE
    // false.
    store.insert({q(" 东仓 "), q(" 一楼 "), q(" 老王 "), QStringLiteral(" 123 "), QStringLiteral(" n "), false});
    DataSet row = store.row(q("东仓"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, "ADDR").toString(), q("一楼"));
    EXPECT_EQ(row.value(0, "CKMAN").toString(), q("老王"));
    EXPECT_FALSE(row.value(0, "CKSTATE").toBool());
    // OPERMAN comes from globals().sUserName and INPUTDATE from the fixed clock.
    EXPECT_EQ(row.value(0, "OPERMAN").toString(), QStringLiteral("admin"));
    EXPECT_EQ(row.value(0, "INPUTDATE").toString(), QStringLiteral("2024-05-06 07:08:09"));
    EXPECT_TRUE(store.exists(q(" 东仓")));

    // A later clock separates LASTDATE, which update writes, from INPUTDATE, which it keeps.
    Clock::setNowForTesting([] { return QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)); });
    store.update({q("东仓"), q("二楼"), q("小李"), QString(), QString(), true});
    row = store.row(q("东仓"));
    EXPECT_EQ(row.value(0, "ADDR").toString(), q("二楼"));
    EXPECT_TRUE(row.value(0, "CKSTATE").toBool());
    EXPECT_EQ(row.value(0, "INPUTDATE").toString(), QStringLiteral("2024-05-06 07:08:09"));
    EXPECT_EQ(row.value(0, "LASTDATE").toString(), QStringLiteral("2024-06-01 08:00:00"));

    // 南仓 was never inserted, so update throws rather than adding it.
    EXPECT_THROW(store.update({q("南仓"), q("x"), q("y"), QString(), QString(), true}), SqlError);
}

// ---- the edit dialog ----

class EditCkInfoTest : public WarehouseTest {
protected:
    // Fills the dialog's inputs and saves; answers the boxes shown.
    static void fill(TfrmEditCkInfo &d, const QString &name, const QString &keeper)
    {
        // Sets the name, the keeper and a fixed address only; the caller saves.
        d.edtCode->setText(name);
        d.edtMan->setText(keeper);
        d.edtAddr->setText(q("一楼"));
    }
};

TEST_F(EditCkInfoTest, AddingWithTheDefaultTickedMakesItTheDefaultOnceAndInTheFile)
{
    TfrmEditCkInfo dialog;
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &w = static_cast<TfrmEditCkInfo &>(d);
            // A new record starts with the 启用 state and with the rename button hidden.
            EXPECT_EQ(w.cbbState->currentText(), q("启用"));
            EXPECT_TRUE(w.btnEditCode->isHidden());
            fill(w, q(" 东仓 "), q("老王"));
            w.btnDefault->setChecked(true);
            click(w.btnSave); // "保存成功，可继续录入下笔记录。"
            // After the first save the dialog stays open for the next entry, with the name cleared
            // and the default box unticked.
            EXPECT_FALSE(w.btnDefault->isChecked());
            EXPECT_EQ(w.edtCode->text(), QString());
            fill(w, q("西仓"), q("老王"));
            w.cbbState->setCurrentText(q("停用"));
            click(w.btnSave);
            // Two saves use the two queued "yes" answers for their success boxes; reject then ends
            // the dialog.
            d.reject();
        })
        .answerYes()
        .answerYes();
    dialog.AddRecord();

    EXPECT_TRUE(responder.unexpected().empty());
    // Only 东仓, saved with the box ticked and with its padding trimmed, becomes the default, both
    // in memory and in the INI file.
    EXPECT_EQ(globals().DefaultCK, q("东仓"));
    EXPECT_EQ(iniDefault(), q("东仓"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CKSTATE FROM ZLCKINFO WHERE CKNAME = ?"), {q("东仓")}).toBool(), true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CKSTATE FROM ZLCKINFO WHERE CKNAME = ?"), {q("西仓")}).toBool(), false);
}

TEST_F(EditCkInfoTest, ValidationRefusesWithItsWarning)
{
    addWarehouse(q("东仓"));
    const struct {
        const char *name;
        const char *keeper;
        const char *message;
    } cases[] = {
        {"  ", "老王", "仓库名称不能为空。"},
        {"南仓", " ", "仓管员不能为空。"},
        {" 东仓 ", "老王", "已存在该仓库名称，请重新输入一个。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        TfrmEditCkInfo dialog;
        // Calls the base version, bypassing TfrmEditCkInfo's override, so the test fills the
        // inputs and calls CheckInput directly without the dialog being shown modally.
        dialog.TfrmBaseBaseInfoInput::AddRecord();
        fill(dialog, q(c.name), q(c.keeper));
        ScriptedResponder responder;
        responder.answerYes();
        // Covers a blank name, a keeper that is a single space, and a padded name equal to an
        // existing one. Each is refused with one warning.
        EXPECT_FALSE(dialog.CheckInput());
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q(c.message));
        EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
    }
    // Only the warehouse added at the start remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 1);
}

TEST_F(EditCkInfoTest, EditingLoadsTheRowTicksTheDefaultAndSavesWithoutTouchingTheName)
{
    addWarehouse(q("东仓"), false);
    // The default is stored with a trailing space and still ticks the box below; after saving, the
    // INI holds the trimmed name.
    globals().DefaultCK = q("东仓 ");
    TfrmEditCkInfo dialog;
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &w = static_cast<TfrmEditCkInfo &>(d);
            // In edit mode the name can only be changed through the rename button.
            EXPECT_FALSE(w.edtCode->isEnabled());
            EXPECT_FALSE(w.btnEditCode->isHidden());
            EXPECT_TRUE(w.btnDefault->isChecked());
            EXPECT_EQ(w.edtMan->text(), q("老王"));
            EXPECT_EQ(w.cbbState->currentText(), q("停用"));
            w.edtPhone->setText(QStringLiteral("555"));
            // An edit save closes the dialog, so one "yes" answer is enough.
            click(w.btnSave); // "保存成功，即将关闭该窗口。"
        })
        .answerYes();
    dialog.EditRecord(q("东仓"));

    EXPECT_TRUE(responder.unexpected().empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CKPHONE FROM ZLCKINFO WHERE CKNAME = ?"), {q("东仓")}).toString(),
              QStringLiteral("555"));
    EXPECT_EQ(iniDefault(), q("东仓"));
}

TEST_F(EditCkInfoTest, RenamingTheDefaultRewritesTheHoldersAndKeepsItTheDefault)
{
    addWarehouse(q("东仓"));
    seedEveryPlace(q("东仓"), QStringLiteral("E-"));
    globals().DefaultCK = q("东仓");
    TfrmEditCkInfo dialog;
    ScriptedResponder responder;
    // The rename button opens a QInputDialog, answered by the second lambda with a padded name.
    // The third answer takes the success box, so three dialogs are shown in all.
    responder.answerBy([](QDialog &d) { click(static_cast<TfrmEditCkInfo &>(d).btnEditCode); })
        .answerBy([](QDialog &d) {
            auto &box = static_cast<QInputDialog &>(d);
            EXPECT_EQ(box.windowTitle(), q("名称修改"));
            box.setTextValue(q(" 北仓 "));
            box.accept();
        })
        .answerYes(); // "名称修改成功"
    dialog.EditRecord(q("东仓"));

    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[2].text, q("名称修改成功"));
    for (const KeyPlace &p : KeyHolders::warehouseName()) {
        SCOPED_TRACE(placeName(p).toStdString());
        // The loop covers the master table too: every holder now reads 北仓, and the default follows
        // the new name.
        EXPECT_EQ(countIn(p, q("北仓")), 1);
    }
    EXPECT_EQ(globals().DefaultCK, q("北仓"));
    EXPECT_EQ(iniDefault(), q("北仓"));
}

TEST_F(EditCkInfoTest, RenamingToATakenOrBlankNameWritesNothing)
{
    addWarehouse(q("东仓"));
    addWarehouse(q("西仓"));
    seedEveryPlace(q("东仓"), QStringLiteral("E-"));
    const auto answerWith = [](const QString &text) {
        return [text](QDialog &d) {
            auto &box = static_cast<QInputDialog &>(d);
            box.setTextValue(text);
            box.accept();
        };
    };
    TfrmEditCkInfo dialog;
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &w = static_cast<TfrmEditCkInfo &>(d);
            // Three rename attempts. 西仓 is taken and brings a warning. The blank answer brings no
            // message. The third input box is cancelled. That gives five dialogs in all, and the
            // name field keeps 东仓.
            click(w.btnEditCode);
            click(w.btnEditCode);
            click(w.btnEditCode);
            EXPECT_EQ(w.edtCode->text(), q("东仓"));
        })
        .answerBy(answerWith(q("西仓")))
        .answerYes() // "系统已存在该名称，请输入另一个。"
        .answerBy(answerWith(QStringLiteral("  ")))
        .answerNo(); // cancelled
    dialog.EditRecord(q("东仓"));

    EXPECT_EQ(responder.shown()[2].text, q("系统已存在该名称，请输入另一个。"));
    EXPECT_EQ(responder.shown().size(), 5u);
    for (const KeyPlace &p : KeyHolders::warehouseName()) {
        SCOPED_TRACE(placeName(p).toStdString());
        EXPECT_EQ(countIn(p, q("东仓")), 1);
    }
}

// ---- the list window ----

class ZlCkInfoTest : public WarehouseTest {
protected:
    QString currentShownName(TfrmZlCkInfo &list, int row)
    {
        // Reads CKNAME of `row` from the data set behind the grid's model, i.e. from the page
        // currently loaded.
        return list.DBGrid->model()->dataSet().value(row, QStringLiteral("CKNAME")).toString();
    }
    QStringList shownNames(TfrmZlCkInfo &list)
    {
        QStringList names;
        for (int r = 0; r < list.DBGrid->model()->rowCount(); ++r)
            names << currentShownName(list, r);
        return names;
    }
};

TEST_F(ZlCkInfoTest, PagesInNameOrder)
{
    for (const char *name : {"C", "A", "E", "B", "D"})
        addWarehouse(QLatin1String(name));
    // Five warehouses at two per page give pages of 2, 2 and 1, sorted by name whatever the insert
    // order.
    globals().iPageSize = 2;
    TfrmZlCkInfo list;
    list.show();
    EXPECT_TRUE(list.btnClass->isHidden());
    EXPECT_EQ(shownNames(list), QStringList({"A", "B"}));
    list.btnNextPageClick();
    EXPECT_EQ(shownNames(list), QStringList({"C", "D"}));
    list.btnNextPageClick();
    EXPECT_EQ(shownNames(list), QStringList({"E"}));
    // While the list is open, openWarehouseListGrid returns its grid.
    EXPECT_EQ(openWarehouseListGrid(), list.DBGrid);
}

TEST_F(ZlCkInfoTest, DeleteIsRefusedWhileUsedAndForgetsTheDefault)
{
    addWarehouse(q("东仓"));
    addWarehouse(q("西仓"));
    // One holder row for 东仓 is enough for the list to refuse deleting it.
    seed(copyPlaces().first(), q("东仓"), QStringLiteral("B1"));
    globals().DefaultCK = q("西仓");
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), q("西仓"));
    TfrmZlCkInfo list;
    list.show();
    QTableView *view = list.DBGrid->view();

    {
        ScriptedResponder responder;
        responder.answerYes();
        view->selectRow(0); // 东仓
        list.DelRecord();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("该仓库已使用，不能删除"));
    }
    {
        ScriptedResponder responder;
        responder.answerNo();
        // Answering "否" to the confirmation deletes nothing, as the count below shows.
        view->selectRow(1); // 西仓, but "否"
        list.DelRecord();
        EXPECT_EQ(responder.shown()[0].text, q("是否真的要删除该仓库资料。"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), 2);
    {
        ScriptedResponder responder;
        responder.answerYes();
        view->selectRow(1);
        list.DelRecord();
    }
    EXPECT_EQ(shownNames(list), QStringList({q("东仓")}));
    // The deleted default is cleared in memory, while the INI value stays (see the note below).
    EXPECT_EQ(globals().DefaultCK, QString());
    EXPECT_EQ(iniDefault(), q("西仓")); // the next start drops it
}

TEST_F(ZlCkInfoTest, EditAndDeleteOnAnEmptyListWarn)
{
    TfrmZlCkInfo list;
    list.show();
    ScriptedResponder responder;
    responder.answerYes().answerYes();
    list.EditRecord();
    list.DelRecord();
    ASSERT_EQ(responder.shown().size(), 2u);
    for (const ShownDialog &shown : responder.shown()) {
        // Both Edit and Delete on an empty list give the same warning and open no dialog.
        EXPECT_EQ(shown.text, q("当前没有仓库信息。"));
        EXPECT_EQ(shown.title, q("系统警告"));
    }
}

TEST_F(ZlCkInfoTest, EditOpensTheCurrentRowAndTheListShowsTheChange)
{
    addWarehouse(q("东仓"));
    TfrmZlCkInfo list;
    list.show();
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &w = static_cast<TfrmEditCkInfo &>(d);
            EXPECT_EQ(w.edtCode->text(), q("东仓"));
            EXPECT_EQ(w.lblMan->text(), q("仓库员")); // the list's title
            w.edtAddr->setText(q("三楼"));
            click(w.btnSave);
        })
        .answerYes();
    list.EditRecord();
    // After the save the list reloads, so row 0 shows the new address.
    EXPECT_EQ(list.DBGrid->model()->dataSet().value(0, QStringLiteral("ADDR")).toString(), q("三楼"));
}

TEST_F(ZlCkInfoTest, ControlsFollowTheOperatorsRights)
{
    // The operator may do everything in the list except delete.
    execSql(QStringLiteral(
        "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
        "SELECT 'E00001', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
        "IIF(UPKEY = 12 AND MODULEENNAME = 'btnDel', 0, 1) FROM ZLFUNMODULE"));
    globals().sUserCode = QStringLiteral("E00001");
    QMenuBar menuBar;
    // MenuPop runs again for the new user before the list is built, and the buttons' enabled state
    // follows these rights.
    MenuPop(menuBar);
    TfrmZlCkInfo list;
    list.show();
    EXPECT_TRUE(list.btnAdd->isEnabled());
    EXPECT_TRUE(list.btnMod->isEnabled());
    EXPECT_FALSE(list.btnDel->isEnabled());
    EXPECT_TRUE(list.btnExcel->isEnabled());
}

} // namespace
