/*
 * Tests the goods master-data windows: the item edit dialog TfrmEditSp and the goods list
 * TfrmZlSp, run against the test database that DmTest provides. Each test seeds ZLSPCLASS and
 * ZLSPINFO rows through SQL, opens a window and lets a ScriptedResponder answer each modal dialog
 * from its queue. The order of the answerBy, answerYes and answerNo calls must therefore follow
 * the order in which the window raises its dialogs. Helpers read the grid's data set to get row
 * codes and map a code to a view index for setting the current row or the selection. Assertions
 * then check the recorded dialog texts, the stored columns and the ini settings.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/KeyHolders.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditSp.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Converts from UTF-8 so that Chinese literals compare equal to the text of widgets and database
// columns.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

void click(QAbstractButton *button)
{
    // Sends a real mouse click, so the button's clicked signal fires as it does for a user and not
    // through a direct slot call.
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers an input box with the text.
ScriptedResponder::Driver typeIn(const QString &text)
{
    // The text is captured by value because the driver runs later, when the responder reaches this
    // dialog. The reference dynamic_cast throws std::bad_cast if the dialog at this point in the
    // queue is not an input box.
    return [text](QDialog &dialog) {
        auto &box = dynamic_cast<QInputDialog &>(dialog);
        box.setTextValue(text);
        box.accept();
    };
}

// Chooses the class of that name in the class picker.
ScriptedResponder::Driver chooseClass(const QString &name)
{
    return [name](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmClassSelect &>(dialog);
        // MatchRecursive is needed because child classes such as pencils sit under a parent node,
        // not at the top level of the tree.
        const QList<QTreeWidgetItem *> found = picker.tvClass->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        // On failure the assertion returns from this driver before any item is selected or the
        // picker is confirmed.
        ASSERT_EQ(found.size(), 1);
        picker.tvClass->setCurrentItem(found.first());
        click(picker.btnSelect);
    };
}

class GoodsWindowsTest : public DmTest {
protected:
    // Globals are reset for each test; AutoSpCode 0 means no code is drawn unless a test sets it.
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserName = q("张三");
        globals().sUserCode = QStringLiteral("admin");
        globals().AutoSpCode = 0;
        // MenuPop must run before any window is built; the last test calls it again for another
        // user to change which buttons are enabled.
        QMenuBar bar;
        MenuPop(bar); // rights of the administrator: nothing denied
        // A fixed clock keeps any time the windows stamp the same on every run.
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
        // Builds a two-level tree: pencils under stationery, and paper as a second root. Parent 0
        // marks a root.
        stationery = addClass(0, q("文具"));
        pencils = addClass(stationery, q("铅笔"));
        paper = addClass(0, q("纸张"));
    }

    int addClass(int parentId, const QString &name)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (?, ?)"), {parentId, name});
        // MAX(ID) stands for the id just inserted, because nothing else writes to the test
        // database between the two statements.
        return scalar(QStringLiteral("SELECT MAX(ID) FROM ZLSPCLASS")).toInt();
    }
    // Gives the code-and-name text that the edit dialog's class box shows, so tests can compare
    // cbbCls->text() against it.
    QString classRef(int id) { return dm().GetZlClassCodeAndName(QStringLiteral("ZLSPCLASS"), id); }

    void addGoods(const QString &code, const QString &name, int classId, bool active = true,
                  const QString &spec = QString())
    {
        // Every seeded item has an out price of 2.5, which the edit dialog later shows as "2.50".
        // SPSTATE comes from the bool, so false seeds a stopped item.
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, SPKG, SPOUTPRICE) "
                               "VALUES (?, ?, ?, ?, ?, 2.5)"),
                {code, name, classId, active, spec});
    }
    QVariant column(const QString &code, const char *name)
    {
        // Only the column name is spliced into the SQL; the goods code is bound as a parameter.
        return scalar(QStringLiteral("SELECT %1 FROM ZLSPINFO WHERE SPCODE = ?").arg(QLatin1String(name)), {code});
    }
    int goodsCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLSPINFO")).toInt(); }

    // Fills the boxes a save requires.
    void fill(TfrmEditSp &d, const QString &code, const QString &name, const QString &spec = QString())
    {
        // The code box is disabled when the code is drawn automatically, so in that case it is
        // left alone.
        if (d.edtCode->isEnabled())
            d.edtCode->setText(code);
        d.edtName->setText(name);
        d.edtKG->setText(spec);
        // Always files the item under stationery; a test that needs a missing class clears cbbCls
        // after this call.
        d.chooseClass(stationery, classRef(stationery));
    }

    static QStringList codes(const TfrmZlSp &w)
    {
        QStringList list;
        // Rows come from the model's data set in load order, not sorted view order, which is why
        // indexOf maps through viewRow.
        const DataSet &rows = w.DBGrid->model()->dataSet();
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.value(r, QStringLiteral("SPCODE")).toString();
        return list;
    }
    static QModelIndex indexOf(const TfrmZlSp &w, const QString &code)
    {
        const int row = codes(w).indexOf(code);
        return w.DBGrid->model()->index(w.DBGrid->model()->viewRow(row), 0);
    }
    static void setCurrent(TfrmZlSp &w, const QString &code)
    {
        // ClearAndSelect with Rows makes the row both current and the only selected row, as a
        // user's click would.
        w.DBGrid->view()->selectionModel()->setCurrentIndex(indexOf(w, code), QItemSelectionModel::ClearAndSelect |
                                                                                  QItemSelectionModel::Rows);
    }
    static void select(TfrmZlSp &w, const QStringList &list)
    {
        // Select adds to the selection already present, so callers clear the view's selection
        // first when they need a new one.
        for (const QString &code : list)
            w.DBGrid->view()->selectionModel()->select(indexOf(w, code),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QStringList texts(const ScriptedResponder &r)
    {
        QStringList list;
        // Every dialog is listed in the order shown, including ones with empty text such as the
        // edit dialog and class pickers, so an index here counts all dialogs.
        for (const ShownDialog &d : r.shown())
            list << d.text;
        return list;
    }

    // Class ids, filled by SetUp for each test.
    int stationery = 0, pencils = 0, paper = 0;
};

TEST_F(GoodsWindowsTest, ANewItemGetsTheCodeDrawnAtSavingItsPinyinCodeAndFormattedNumbers)
{
    // With AutoSpCode set to 1, the dialog draws the next code and locks the code box.
    globals().AutoSpCode = 1;
    TfrmEditSp d;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &) {
            // S00001 because no item with an S code exists yet.
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("S00001"));
            EXPECT_FALSE(d.edtCode->isEnabled());
            EXPECT_TRUE(d.btnAutoCode->isChecked());
            d.edtName->setText(q("红色铅笔"));
            EXPECT_EQ(d.edtIMCode->text(), QStringLiteral("HSQB"));
            d.chooseClass(pencils, classRef(pencils));
            d.edtKG->setText(q("HB"));
            QTest::keyClicks(d.edtOutPrice, QStringLiteral("3"));
            QTest::keyClicks(d.edtOutPrice2, QStringLiteral("12.5"));
            QTest::keyClicks(d.edtHi, QStringLiteral("1x0")); // the letter is dropped as typed
            EXPECT_EQ(d.edtHi->text(), QStringLiteral("10"));
            // Another client saves a higher code meanwhile.
            addGoods(QStringLiteral("S00004"), q("别的"), paper);
            click(d.btnSave);
            // Ready for the next item: the edits are empty, the buttoned boxes keep their texts.
            EXPECT_EQ(d.edtCode->text(), QStringLiteral("S00006"));
            EXPECT_EQ(d.edtName->text(), QString());
            EXPECT_EQ(d.edtKG->text(), q("HB"));
            EXPECT_EQ(d.cbbCls->text(), classRef(pencils));
            click(d.btnClose);
        })
        .answerYes();
    d.AddRecord();

    // Index 0 is the edit dialog itself and index 1 is the message shown after the save.
    EXPECT_EQ(texts(responder).value(1), q("保存成功，可继续录入下笔记录。"));
    EXPECT_EQ(column(QStringLiteral("S00005"), "SPNAME").toString(), q("红色铅笔"));
    EXPECT_EQ(column(QStringLiteral("S00005"), "IMCODE").toString(), QStringLiteral("HSQB"));
    EXPECT_EQ(column(QStringLiteral("S00005"), "CLASSID").toInt(), pencils);
    // The second out price is stored in a text field with two decimals; the untouched SPFIELD2 is
    // stored as "0.00".
    EXPECT_EQ(column(QStringLiteral("S00005"), "SPFIELD1").toString(), QStringLiteral("12.50"));
    EXPECT_EQ(column(QStringLiteral("S00005"), "SPFIELD2").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("S00005"), "SPOUTPRICE")), Decimal::fromInt(3));
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("S00005"), "SPHI")), Decimal::fromInt(10));
    // The in-price, never typed, reads back as a default Decimal.
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("S00005"), "SPINPRICE")), Decimal());
    EXPECT_TRUE(column(QStringLiteral("S00005"), "SPSTATE").toBool());
    EXPECT_EQ(column(QStringLiteral("S00005"), "OPERMAN").toString(), q("张三"));
    // The save writes the AutoSpCode setting to the ini file.
    EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("SysSet"), QStringLiteral("AutoSpCode"), -1), 1);
}

TEST_F(GoodsWindowsTest, ANewItemStartsWithTheNextCodeOnlyWhenTheSettingIsOne)
{
    // S00007 is the highest code, so drawing gives S00008.
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S00007', 'x')"));
    const struct {
        int setting;
        const char *code;
    } cases[] = {{1, "S00008"}, {0, ""}, {2, ""}};
    for (const auto &c : cases) {
        globals().AutoSpCode = c.setting;
        TfrmEditSp dialog;
        // The streamed setting names the failing case in the output.
        EXPECT_EQ(dialog.NewAutoCode(), QString::fromLatin1(c.code)) << "AutoSpCode=" << c.setting;
    }
}

TEST_F(GoodsWindowsTest, TheDialogRefusesWhatTheSettingsForbid)
{
    // G1 takes the name and spec that the duplicate cases reuse.
    addGoods(QStringLiteral("G1"), q("铅笔"), stationery, true, QStringLiteral("HB"));
    struct Case {
        const char *name;
        int sameName, sameSpec;
        const char *code, *itemName, *spec;
        bool clearClass;
        const char *refusal; // nullptr: saved
    };
    // Cases run in order on one database, so items saved by earlier cases stay. That is why each
    // case uses its own code N1 to N5. The "empty spec" case shows that an empty spec is not
    // compared even when SameSpKg is on.
    const Case cases[] = {
        {"no code", 0, 0, "", "钢笔", "", false, "商品编码不能为空。"},
        {"no name", 0, 0, "N1", " ", "", false, "商品名称不能为空。"},
        {"no class", 0, 0, "N1", "钢笔", "", true, "该商品所属类别不能为空。"},
        {"code exists", 0, 0, "G1", "钢笔", "", false,
         "注：商品编号具有唯一性，不能重复。系统已存在了相同的商品资料编码，请重新录入。"},
        {"same name refused", 1, 0, "N1", "铅笔", "", false, "已存在相同商品名称， 不能录入。"},
        {"same name allowed", 0, 0, "N2", "铅笔", "", false, nullptr},
        {"same spec refused", 0, 1, "N3", "毛笔", "HB", false, "已存在相同商品规格， 不能录入。"},
        {"empty spec never compared", 1, 1, "N4", "毛笔", "", false, nullptr},
        {"same spec allowed", 0, 0, "N5", "炭笔", "HB", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        globals().SameSpName = c.sameName;
        globals().SameSpKg = c.sameSpec;
        const int before = goodsCount();
        TfrmEditSp d;
        ScriptedResponder responder;
        // A single driver pass fills the dialog, saves and closes it, whether or not the save was
        // refused.
        responder.answerBy([&](QDialog &) {
            fill(d, q(c.code), q(c.itemName), q(c.spec));
            if (c.clearClass)
                d.cbbCls->clear();
            click(d.btnSave);
            click(d.btnClose);
        });
        responder.answerYes();
        d.AddRecord();
        // Two dialogs in every case: the edit dialog and the one warning or success message.
        ASSERT_EQ(responder.shown().size(), 2u);
        if (c.refusal) {
            EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
            EXPECT_EQ(responder.shown()[1].text, q(c.refusal));
            // A refused save leaves the row count unchanged.
            EXPECT_EQ(goodsCount(), before);
        } else {
            EXPECT_EQ(responder.shown()[1].text, q("保存成功，可继续录入下笔记录。"));
            EXPECT_EQ(goodsCount(), before + 1);
        }
    }
}

TEST_F(GoodsWindowsTest, StoppingAsksOnEverySaveAndAClassPickerWithoutChoiceEmptiesTheClass)
{
    TfrmEditSp d;
    ScriptedResponder responder;
    // The queue answers No to the stop question, No to the first picker so it closes without a
    // choice, Yes to the empty-class warning, picks paper in the second picker, then Yes to the
    // stop question and Yes to the save message.
    responder
        .answerBy([&](QDialog &dialog) {
            fill(d, QStringLiteral("N1"), q("钢笔"));
            d.cbbState->setCurrentText(q("停用"));
            click(d.btnSave); // "否": stays open, unsaved
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(goodsCount(), 0);
            d.cbbCls->actions().first()->trigger(); // picker closed without a choice
            EXPECT_EQ(d.cbbCls->text(), QString());
            click(d.btnSave);
            d.cbbCls->actions().first()->trigger();
            click(d.btnSave); // "是"
            click(d.btnClose);
        })
        .answerNo()
        .answerNo()
        .answerYes()
        .answerBy(chooseClass(q("纸张")))
        .answerYes()
        .answerYes();
    d.AddRecord();

    // The empty-class warning comes before any stop question on the second save, so the class
    // check runs before the stop confirmation.
    EXPECT_EQ(texts(responder),
              (QStringList{QString(), q("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"),
                           QString(), q("该商品所属类别不能为空。"), QString(),
                           q("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"),
                           q("保存成功，可继续录入下笔记录。")}));
    // The item was saved stopped, under the class chosen in the second picker.
    EXPECT_FALSE(column(QStringLiteral("N1"), "SPSTATE").toBool());
    EXPECT_EQ(column(QStringLiteral("N1"), "CLASSID").toInt(), paper);
}

TEST_F(GoodsWindowsTest, AnEditSavesTheGridRowAndARecodeRewritesEveryTable)
{
    // Same names are refused for new items, yet the edit below saves an existing name.
    globals().SameSpName = 1;
    addGoods(QStringLiteral("G1"), q("铅笔"), stationery);
    addGoods(QStringLiteral("G2"), q("钢笔"), stationery);
    int serial = 0;
    // Seeds one row holding G1 in each table that KeyHolders lists for the goods code, skipping
    // ZLSPINFO, which already has it. The serial still increases on the skipped table, so every
    // key differs. Tables ending in _2 take a line number and a name.
    for (const KeyPlace &place : KeyHolders::goodsCode()) {
        const QString table = QLatin1String(place.table);
        const QString key = QStringLiteral("K%1").arg(++serial);
        if (table == QLatin1String("ZLSPINFO"))
            continue;
        if (table == QLatin1String("STOCKINFO"))
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME) VALUES (?, 'G1', ?)"),
                    {key, q("铅笔")});
        else if (table == QLatin1String("CUSTOMPRICE"))
            execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES (?, 'G1')"), {key});
        else if (table == QLatin1String("MOVEMENT_KEYS"))
            execSql(
                QStringLiteral(
                    "INSERT INTO MOVEMENT_KEYS (ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN) VALUES (NEXT VALUE FOR GEN_MOVEMENT_KEYS, ?, 'G1', '', '', '', '', '', '')"),
                {key});
        else if (table.endsWith(QLatin1String("_2")))
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, SH, SPCODE, SPNAME) VALUES (?, 1, 'G1', ?)").arg(table),
                    {key, q("铅笔")});
        else
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, SPCODE) VALUES (?, 'G1')").arg(table), {key});
    }

    TfrmZlSp w;
    w.show();
    // The list loads G1 then G2.
    ASSERT_EQ(codes(w), (QStringList{"G1", "G2"}));
    setCurrent(w, QStringLiteral("G1"));
    {
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                auto &d = dynamic_cast<TfrmEditSp &>(dialog);
                // Opened from btnMod, the dialog is in edit mode: the code cannot be typed or
                // drawn, only changed through btnEditCode.
                EXPECT_EQ(d.windowTitle(), q("修改记录"));
                EXPECT_EQ(d.edtCode->text(), QStringLiteral("G1"));
                EXPECT_FALSE(d.edtCode->isEnabled());
                EXPECT_FALSE(d.btnAutoCode->isEnabled());
                EXPECT_TRUE(d.btnEditCode->isVisible());
                EXPECT_EQ(d.edtOutPrice->text(), QStringLiteral("2.50"));
                EXPECT_EQ(d.cbbCls->text(), classRef(stationery));
                EXPECT_EQ(d.cbbState->currentText(), q("启用"));
                EXPECT_EQ(d.lblName->text(), q("商品名称")); // the list's column title
                d.edtName->setText(q("钢笔"));               // an existing name is allowed on an edit
                click(d.btnSave);
            })
            .answerYes();
        click(w.btnMod);
        // After an edit, the message at index 1 says the window will close, not that entry can
        // continue.
        EXPECT_EQ(texts(responder).value(1), q("保存成功，即将关闭该窗口。"));
    }
    EXPECT_EQ(column(QStringLiteral("G1"), "SPNAME").toString(), q("钢笔"));
    // The rename reaches STOCKINFO's copy of the name but not the bill line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME FROM STOCKINFO")).toString(), q("钢笔"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME FROM BUSBILL_2")).toString(), q("铅笔")); // documents keep theirs
    EXPECT_EQ(w.DBGrid->model()->displayText(0, QStringLiteral("SPNAME")), q("钢笔"));       // shown without a reload

    {
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                auto &d = dynamic_cast<TfrmEditSp &>(dialog);
                // Each btnEditCode press opens an input box. The first answer, G2, is refused as
                // an existing code and the dialog stays open. The second answer, " G9 ", is stored
                // trimmed.
                click(d.btnEditCode); // G2 exists
                EXPECT_TRUE(dialog.isVisible());
                click(d.btnEditCode);
            })
            .answerBy(typeIn(QStringLiteral("G2")))
            .answerYes()
            .answerBy(typeIn(QStringLiteral(" G9 ")))
            .answerYes();
        click(w.btnMod);
        // Index 0 is the edit dialog, 1 and 3 are the input boxes, 2 the refusal and 4 the success
        // message.
        EXPECT_EQ(texts(responder).value(2), q("系统已存在该编码，请输入另一个。"));
        EXPECT_EQ(texts(responder).value(4), q("编码修改成功，刷新商品资料窗口将会看到已修改的编码。"));
    }
    // Every listed table, ZLSPINFO included, now holds G9 once and G1 nowhere.
    for (const KeyPlace &place : KeyHolders::goodsCode()) {
        SCOPED_TRACE(place.table);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SPCODE = ?").arg(QLatin1String(place.table));
        EXPECT_EQ(scalar(sql, {QStringLiteral("G1")}).toInt(), 0);
        EXPECT_EQ(scalar(sql, {QStringLiteral("G9")}).toInt(), 1);
    }
    // The renamed row keeps its place in the grid.
    EXPECT_EQ(codes(w), (QStringList{"G9", "G2"})); // nothing on screen names the old code
}

TEST_F(GoodsWindowsTest, AnItemInUseIsNotDeletedAndIsStoppedInstead)
{
    for (const char *code : {"A1", "A2", "A3", "A4"})
        addGoods(QLatin1String(code), q("笔"), stationery);
    // A1 is on a bill line, A2 has stock, A3 only has a customer price and A4 is unused.
    execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE) VALUES ('XS1', 1, 'A1')"));
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('总仓', 'A2')"));
    execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES ('K1', 'A3')"));

    TfrmZlSp w;
    w.show();
    const QString inUse = q("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
    for (const char *code : {"A1", "A2"}) {
        SCOPED_TRACE(code);
        setCurrent(w, QLatin1String(code));
        ScriptedResponder responder;
        // One Yes is enough: for an item in use, only the refusal is shown, with no delete
        // question first.
        responder.answerYes();
        click(w.btnDel);
        EXPECT_EQ(texts(responder), QStringList{inUse});
    }
    {
        setCurrent(w, QStringLiteral("A3")); // a customer price alone does not hold it
        ScriptedResponder responder;
        responder.answerYes();
        click(w.btnDel);
    }
    EXPECT_EQ(codes(w), (QStringList{"A1", "A2", "A4"}));
    // Deleting A3 leaves its customer price row in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE WHERE SPCODE = 'A3'")).toInt(), 1);

    {
        ScriptedResponder responder;
        responder.answerYes();
        // Checking CheckBox1 makes RadioButton1 visible, and the delete then works on the selected
        // rows.
        w.CheckBox1->setChecked(true);
        EXPECT_TRUE(w.RadioButton1->isVisibleTo(&w));
        // A selection with one item in use deletes none of them.
        select(w, {QStringLiteral("A1"), QStringLiteral("A4")});
        // The responder's queue and its list of shown dialogs carry across calls: the Yes queued
        // earlier and these two are used in turn, so the indexes keep counting.
        responder.answerYes().answerYes();
        click(w.btnDel);
        EXPECT_EQ(texts(responder).value(2), q("所选商品已经在单据中录入使用，不能删除"));
        EXPECT_EQ(goodsCount(), 3);

        w.DBGrid->view()->clearSelection();
        select(w, {QStringLiteral("A1"), QStringLiteral("A2")});
        responder.answerYes().answerYes();
        w.mmBatchStop->trigger();
        // Indexes 3 and 4 follow the three dialogs of the refused batch delete.
        EXPECT_EQ(texts(responder).value(3), q("是否真的要操作当前选中的商品资料。"));
        EXPECT_EQ(texts(responder).value(4), q("修改成功"));
    }
    EXPECT_FALSE(column(QStringLiteral("A1"), "SPSTATE").toBool());
    EXPECT_FALSE(column(QStringLiteral("A2"), "SPSTATE").toBool());
    EXPECT_TRUE(column(QStringLiteral("A4"), "SPSTATE").toBool());
    // A stopped item is drawn in grey in the grid.
    EXPECT_EQ(w.DBGrid->model()->data(indexOf(w, QStringLiteral("A1")), Qt::ForegroundRole).value<QColor>(),
              QColor(128, 128, 128));
}

TEST_F(GoodsWindowsTest, PageWideBatchCommandsChangeOnlyTheLoadedPage)
{
    // With a page size of 2, only B1 and B2 load, so B3 shows which rows the page-wide commands
    // leave alone.
    globals().iPageSize = 2;
    for (const char *code : {"B1", "B2", "B3"})
        addGoods(QLatin1String(code), q("红笔"), stationery);
    TfrmZlSp w;
    w.show();
    ASSERT_EQ(codes(w), (QStringList{"B1", "B2"}));
    const QString askPage = q("是否执行批量操作，执行后将对当前表格中的数据进行设置。");

    ScriptedResponder responder;
    // Answers the page-wide question, types 15.5 into the input box, then closes the done message.
    responder.answerYes().answerBy(typeIn(QStringLiteral("15.5"))).answerYes();
    w.mmBatchHi->trigger();
    EXPECT_EQ(texts(responder), (QStringList{askPage, q("请输入一个库存上限数值："), q("已设置成功")}));
    EXPECT_EQ(DbDecimal::fromDb(column(QStringLiteral("B2"), "SPHI")), *Decimal::parse(u"15.5"));
    EXPECT_TRUE(column(QStringLiteral("B3"), "SPHI").isNull());

    // The No cancels the input box; the Yes answers the invalid-number message that follows it at
    // index 5.
    responder.answerYes().answerNo().answerYes(); // the input box is cancelled
    w.mmBatchLow->trigger();
    EXPECT_EQ(texts(responder).value(5), q("请输入一个合法的数值。"));
    EXPECT_TRUE(column(QStringLiteral("B1"), "SPLOW").isNull());

    // The question is shown at index 6, the picker at 7 and the done message at 8.
    responder.answerYes().answerBy(chooseClass(q("纸张"))).answerYes();
    w.mmBatchClass->trigger();
    EXPECT_EQ(texts(responder).value(6), q("是否对当前表格中的商品批量设置分类？"));
    EXPECT_EQ(column(QStringLiteral("B1"), "CLASSID").toInt(), paper);
    EXPECT_EQ(column(QStringLiteral("B3"), "CLASSID").toInt(), stationery);

    responder.answerYes();
    // Generating codes shows only its success message, with no question first.
    w.mmIMCode->trigger();
    EXPECT_EQ(texts(responder).value(9), q("生成拼音简码成功"));
    // HB is the pinyin initials of the item name; B3, outside the page, is left null.
    EXPECT_EQ(column(QStringLiteral("B2"), "IMCODE").toString(), QStringLiteral("HB"));
    EXPECT_TRUE(column(QStringLiteral("B3"), "IMCODE").isNull());
    EXPECT_EQ(w.DBGrid->model()->displayText(0, QStringLiteral("IMCODE")), QStringLiteral("HB")); // reloaded
}

TEST_F(GoodsWindowsTest, TheListFollowsTheClassTreeTheStoppedFilterAndTheSearch)
{
    addGoods(QStringLiteral("P1"), q("红色铅笔"), stationery);
    // The apostrophe in this name shows that the search keyword is bound as a value, not spliced
    // into SQL.
    addGoods(QStringLiteral("P2"), q("O'Brien 笔"), pencils);
    addGoods(QStringLiteral("P3"), q("白纸"), paper);
    // P4 is stopped.
    addGoods(QStringLiteral("P4"), q("旧铅笔"), pencils, false);
    execSql(QStringLiteral("UPDATE ZLSPINFO SET IMCODE = 'HSQB' WHERE SPCODE = 'P1'"));

    TfrmZlSp w;
    w.show();
    EXPECT_EQ(codes(w), (QStringList{"P1", "P2", "P3", "P4"}));
    auto node = [&](const char *name) {
        return w.tvClass->findItems(q(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    w.tvClass->setCurrentItem(node("文具"));
    // Selecting a parent class also lists the items of its child classes.
    EXPECT_EQ(codes(w), (QStringList{"P1", "P2", "P4"}));
    w.tvClass->setCurrentItem(node("铅笔"));
    EXPECT_EQ(codes(w), (QStringList{"P2", "P4"}));

    // Checking btnState hides stopped items and lists every class again. The choice is kept in the
    // globals and the ini file.
    w.btnState->setChecked(true); // the class filter is dropped
    EXPECT_EQ(codes(w), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(globals().SpState, 1);
    EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("SysSet"), QStringLiteral("SpState"), -1), 1);

    // Search: the field box lists the goods columns, the keyword travels as a value.
    w.cbbFieldDropDown();
    QStringList fields;
    for (int i = 0; i < w.cbbField->count(); ++i)
        fields << w.cbbField->itemText(i);
    EXPECT_EQ(fields, (QStringList{q("商品编码"), q("商品名称"), q("规格型号"), q("单位"), q("品牌名称"), q("颜色"),
                                   q("条形码"), q("备注说明"), q("拼音简码")}));
    w.cbbField->setCurrentIndex(fields.indexOf(q("商品名称")));
    w.edtKey->setText(QStringLiteral("O'Brien"));
    click(w.btnSearch);
    EXPECT_EQ(codes(w), QStringList{"P2"});
    w.cbbField->setCurrentIndex(fields.indexOf(q("拼音简码")));
    // SQ matches inside HSQB, so the search matches part of a field.
    w.edtKey->setText(QStringLiteral("SQ"));
    click(w.btnSearch);
    EXPECT_EQ(codes(w), QStringList{"P1"});

    // The next window starts with stopped goods hidden.
    TfrmZlSp next;
    next.show();
    EXPECT_TRUE(next.btnState->isChecked());
    EXPECT_EQ(codes(next), (QStringList{"P1", "P2", "P3"}));
}

TEST_F(GoodsWindowsTest, AnOperatorsDeniedButtonsAreDisabled)
{
    // Gives user u1 every module with pop allowed, then denies only btnDel and btnPrintBarCode
    // under the mmSpInfo module.
    execSql(QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, IFFORM, CANPOP) "
                           "SELECT 'u1', MAINKEY, UPKEY, MODULEENNAME, IFFORM, 1 FROM ZLFUNMODULE"));
    execSql(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 0 WHERE USERCODE = 'u1' AND UPKEY = "
                           "(SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = 'mmSpInfo') AND "
                           "MODULEENNAME IN ('btnDel', 'btnPrintBarCode')"));
    globals().sUserCode = QStringLiteral("u1");
    QMenuBar bar;
    // MenuPop runs again for u1 before the window is built, so the window picks up u1's rights.
    MenuPop(bar);
    TfrmZlSp w;
    w.show();
    EXPECT_FALSE(w.btnDel->isEnabled());
    EXPECT_FALSE(w.btnPrintBarCode->isEnabled());
    EXPECT_TRUE(w.btnAdd->isEnabled());
}

} // namespace
