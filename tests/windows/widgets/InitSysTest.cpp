/*
 * Tests the system initialisation dialog, which empties the tables it has checked from
 * DataClearing::tables(). The fixture puts one row in each of the 34 tables, in list order, with
 * customer and bank balances of 100, 50 and 300. A clearing is asked first, then refused when
 * nothing is checked or the user lacks the right. It runs all or nothing: one failing table leaves
 * every table as it was. After a clearing, customer balances are reset when YSYFMONEY was emptied
 * and bank balances when SZBILL was, and one log row is added to TABLE_EX2.
 */
#include "engine/core/DataClearing.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/Unit_InitSys.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Turns the UTF-8 Chinese literals into QString.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One row in every table of the list, with advance balances and an account movement sum that
// the documents would have built up.
const struct {
    // Table name, comma-separated column list and SQL literal values, spliced into one INSERT;
    // entries follow the dialog's list order.
    const char *table;
    const char *columns;
    const char *values;
} kOneRowEach[] = {
    {"ZLTYPE", "TYPENAME, TYPE", "'红', 1"},
    {"ZLCKINFO", "CKNAME", "'W1'"},
    {"ZLEMPLOYEECLASS", "CLASSNAME, PARENTID", "'部门', 0"},
    {"ZLEMPLOYEE", "EMPCODE, EMPNAME", "'E1', '张三'"},
    {"ZLCUSTOMCLASS", "CLASSNAME, PARENTID", "'客户类', 0"},
    {"ZLCUSTOM", "CUSCODE, CUSNAME, YSMONEY, YFMONEY", "'C1', '客户', 100, 50"},
    {"ZLSPCLASS", "CLASSNAME, PARENTID", "'商品类', 0"},
    {"ZLSPINFO", "SPCODE", "'S1'"},
    {"ZLBANK", "BANKCODE, BANKMONEY", "'B1', 300"},
    {"CUSTOMPRICE", "CUSCODE, SPCODE", "'C1', 'S1'"},
    {"BUSBILL", "BILLCODE", "'X1'"},
    {"BUSBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"RKBILL", "BILLCODE", "'X1'"},
    {"RKBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"LRBILL", "BILLCODE", "'X1'"},
    {"LRBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"PDBILL", "BILLCODE", "'X1'"},
    {"PDBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"DBBILL", "BILLCODE", "'X1'"},
    {"DBBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"DBILL", "BILLCODE", "'X1'"},
    {"DBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"INITMONEY", "BILLCODE, BILLTYPE", "'X1', 1"},
    {"YSYFMONEY", "BILLCODE", "'X1'"},
    {"SKFKBILL", "BILLCODE", "'X1'"},
    {"SKFKBILL_2", "BILLCODE, SH", "'X1', 1"},
    {"SZBILL", "BILLCODE", "'X1'"},
    {"STOCKINFO", "CKNAME, SPCODE", "'W1', 'S1'"},
    {"BOM", "BILLCODE", "'X1'"},
    {"BOM_2", "BILLCODE, SH", "'X1', 1"},
    {"SPZZ", "BILLCODE", "'X1'"},
    {"SPZZ_2", "BILLCODE, SH", "'X1', 1"},
    {"SPCX", "BILLCODE", "'X1'"},
    {"SPCX_2", "BILLCODE, SH", "'X1', 1"},
};
// Rows 1 to 10 of the list are master data, 11 to 34 documents, stock and bills of materials.
constexpr int kMasterRows = 10;

class InitSysTest : public DmTest {
protected:
    // Logs in as admin and loads rights so clearing is allowed; the no-rights case switches user
    // itself.
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserCode = QStringLiteral("admin");
        globals().sUserName = QStringLiteral("admin");
        dm().loadRights();
        for (const auto &r : kOneRowEach)
            execSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QLatin1String(r.table), QLatin1String(r.columns), q(r.values)));
        // Baseline for the log count, since only a successful clearing adds a row.
        m_logRows = logRows();
    }

    int rows(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    int logRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM TABLE_EX2")).toInt(); }
    // Formats "receivable/payable bank" as integers, e.g. "100/50 300" as seeded and "0/0 0" once
    // both are reset; relies on one row in each table.
    QString balances()
    {
        return scalar(
                   QStringLiteral("SELECT CAST(YSMONEY AS INTEGER) || '/' || CAST(YFMONEY AS INTEGER) FROM ZLCUSTOM"))
                   .toString() +
               QLatin1Char(' ') + scalar(QStringLiteral("SELECT CAST(BANKMONEY AS INTEGER) FROM ZLBANK")).toString();
    }
    // Rows left in each listed table, in list order.
    QList<int> rowsLeft()
    {
        // Counts in DataClearing::tables() order, which matches the dialog's rows, so index i
        // lines up with list row i.
        QList<int> left;
        for (const DataClearing::Table &t : DataClearing::tables())
            left << rows(QLatin1String(t.name));
        return left;
    }

    // "开始清除(&Y)" answered "是".
    static void clearAnswered(TfrmInitSys &w, ScriptedResponder &responder)
    {
        // The answer is queued before the click because the question is shown while the click is
        // handled.
        responder.answerYes();
        QTest::mouseClick(w.btnYes, Qt::LeftButton);
    }

    // TABLE_EX2 row count after SetUp.
    int m_logRows = 0;
};

TEST_F(InitSysTest, TheDialogListsTheTablesBelowItsClosedHeightAndOneGroupHoldsTheFourChoices)
{
    TfrmInitSys w;
    w.show();
    EXPECT_EQ(w.windowTitle(), q("系统初始化"));
    EXPECT_EQ(w.height(), TfrmInitSys::kClosedHeight);
    // The table list sits below the closed height, so it shows only when BitBtn1 opens the dialog.
    EXPECT_GE(w.lstView->y(), TfrmInitSys::kClosedHeight);
    w.BitBtn1->click();
    EXPECT_EQ(w.height(), TfrmInitSys::kOpenHeight);
    EXPECT_LE(w.RadioButton1->geometry().bottom(), TfrmInitSys::kOpenHeight);
    w.BitBtn1->click();
    EXPECT_EQ(w.height(), TfrmInitSys::kClosedHeight);

    ASSERT_EQ(w.lstView->rowCount(), 34);
    EXPECT_EQ(w.lstView->item(0, 0)->text(), QStringLiteral("ZLTYPE"));
    EXPECT_EQ(w.lstView->item(0, 1)->text(), q("清空基础类型表"));
    EXPECT_EQ(w.lstView->item(28, 1)->text(), q("BOM物料主表"));
    EXPECT_EQ(w.lstView->item(33, 0)->text(), QStringLiteral("SPCX_2"));
    EXPECT_EQ(w.lstView->item(33, 1)->text(), q("产品拆卸明细表"));
    // Nothing starts checked and no choice starts selected.
    EXPECT_TRUE(w.checkedTables().isEmpty());
    for (QRadioButton *r : {w.RadioButton1, w.RadioButton2, w.RadioButton3, w.RadioButton4})
        EXPECT_FALSE(r->isChecked());

    w.RadioButton3->click();
    for (int row = 0; row < 34; ++row)
        EXPECT_EQ(w.isChecked(row), row >= kMasterRows) << row;
    // "全选" takes the selection from the business choice: one group.
    w.RadioButton1->click();
    EXPECT_FALSE(w.RadioButton3->isChecked());
    EXPECT_EQ(w.checkedTables().size(), 34);
    w.RadioButton2->click();
    EXPECT_TRUE(w.checkedTables().isEmpty());
}

TEST_F(InitSysTest, TheBusinessChoiceEmptiesTheDocumentsKeepsTheMasterDataAndResetsTheBalances)
{
    // Counts of tables outside the list, to show clearing leaves them alone.
    const int operators = rows(QStringLiteral("ZLUSERINFO"));
    const int captions = rows(QStringLiteral("SYSFIELDINFO"));
    TfrmInitSys w;
    w.show();
    w.RadioButton3->click();
    ScriptedResponder responder;
    clearAnswered(w, responder);
    // No success box follows: statuses in the list report the result.
    ASSERT_EQ(responder.shown().size(), 1u); // the question only
    EXPECT_EQ(responder.shown()[0].text, q("是否真的要执行此操作，数据将不能再恢复，继续吗？"));

    const QList<int> left = rowsLeft();
    for (int row = 0; row < 34; ++row) {
        EXPECT_EQ(left[row], row < kMasterRows ? 1 : 0) << w.lstView->item(row, 0)->text().toStdString();
        EXPECT_EQ(w.status(row), row < kMasterRows ? QString() : q("已清除")) << row;
    }
    // Both reset because YSYFMONEY and SZBILL were among the checked tables.
    EXPECT_EQ(balances(), QStringLiteral("0/0 0"));
    EXPECT_EQ(rows(QStringLiteral("ZLUSERINFO")), operators);
    EXPECT_EQ(rows(QStringLiteral("SYSFIELDINFO")), captions);
    EXPECT_EQ(rows(QStringLiteral("ZLCOMPANY")), 1);
    EXPECT_EQ(logRows(), m_logRows + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FIELD04 FROM TABLE_EX2 ORDER BY FIELD01 DESC ROWS 1")).toString(),
              q("执行了数据初始化清除操作"));
}

TEST_F(InitSysTest, AFailingTableInTheMiddleLeavesEveryTableAsItWas)
{
    // A missing table makes its delete fail partway through the business tables.
    execSql(QStringLiteral("DROP TABLE PDBILL_2")); // row 18 of the list
    TfrmInitSys w;
    w.show();
    w.RadioButton3->click();
    ScriptedResponder responder;
    // Answers the error box; both queued answers are Yes.
    responder.answerYes(); // the error box
    clearAnswered(w, responder);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].title, q("错误提示"));
    EXPECT_TRUE(responder.shown()[1].text.startsWith(q("清除数据表 PDBILL_2 失败，所有数据都没有被清除。\n错误信息：")))
        << responder.shown()[1].text.toStdString();
    EXPECT_TRUE(responder.shown()[1].text.contains(QStringLiteral("PDBILL_2"), Qt::CaseInsensitive));

    const int failed = w.rowOf(QStringLiteral("PDBILL_2"));
    for (int row = 0; row < 34; ++row)
        EXPECT_EQ(w.status(row), row == failed ? q("已失败") : QString()) << row;
    for (const DataClearing::Table &t : DataClearing::tables()) {
        if (QLatin1String(t.name) != QLatin1String("PDBILL_2")) {
            EXPECT_EQ(rows(QLatin1String(t.name)), 1) << t.name;
        }
    }
    // Balances untouched and no log row: the failure undid everything.
    EXPECT_EQ(balances(), QStringLiteral("100/50 300"));
    EXPECT_EQ(logRows(), m_logRows);
}

TEST_F(InitSysTest, NothingIsDeletedWithoutConsentAChoiceOrTheRight)
{
    const QList<int> full = rowsLeft();
    TfrmInitSys w;
    w.show();
    {
        // "否" to the question.
        w.RadioButton4->click();
        ScriptedResponder responder;
        // No answers the question; only that one box is shown.
        responder.answerNo();
        QTest::mouseClick(w.btnYes, Qt::LeftButton);
        EXPECT_EQ(responder.shown().size(), 1u);
    }
    {
        ScriptedResponder responder;
        // Choice 2 unchecks every table; the question is still asked first, then the "at least
        // one" notice.
        w.RadioButton2->click();
        responder.answerYes();
        clearAnswered(w, responder);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, q("至少要选中一个项目。"));
    }
    {
        // An operator without the right to "清除系统数据".
        globals().sUserCode = QStringLiteral("E00001");
        dm().loadRights();
        // Choice 4 checks tables, so only the missing right stops the clearing.
        w.RadioButton4->click();
        ScriptedResponder responder;
        responder.answerYes();
        clearAnswered(w, responder);
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_TRUE(responder.shown()[1].text.contains(q("您没有清除系统数据的权限。")));
    }
    // Across all three refusals every table keeps its row.
    EXPECT_EQ(rowsLeft(), full);
    EXPECT_EQ(logRows(), m_logRows);
}

TEST_F(InitSysTest, BalancesFollowTheTablesClearedWhateverChoseThem)
{
    const struct {
        const char *checked;
        const char *balances;
    } cases[] = {
        {"YSYFMONEY", "0/0 300"},
        {"SZBILL", "100/50 0"},
        {"BUSBILL", "100/50 300"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checked);
        // Re-seeded each time because an earlier case zeroed some balances.
        execSql(QStringLiteral("UPDATE ZLCUSTOM SET YSMONEY = 100, YFMONEY = 50"));
        execSql(QStringLiteral("UPDATE ZLBANK SET BANKMONEY = 300"));
        TfrmInitSys w;
        w.show();
        w.setChecked(w.rowOf(QLatin1String(c.checked)), true); // by hand, no choice selected
        ScriptedResponder responder;
        // Only the question is answered, since no other box is expected.
        clearAnswered(w, responder);
        EXPECT_EQ(rows(QLatin1String(c.checked)), 0);
        EXPECT_EQ(balances(), QLatin1String(c.balances));
    }
}

TEST_F(InitSysTest, ClearingEverythingDropsTheDefaultWarehouseAndHandlerFromMemoryOnly)
{
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), q("张三"));
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), QStringLiteral("W1"));
    globals().DefaultEmp = q("张三");
    globals().DefaultCK = QStringLiteral("W1");
    // Ini bytes before the clearing, compared afterwards to show it was not written.
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TfrmInitSys w;
    w.show();
    w.RadioButton4->click();
    ScriptedResponder responder;
    clearAnswered(w, responder);
    // Choice 4 empties all 34 tables.
    EXPECT_EQ(rowsLeft(), QList<int>(34, 0));
    EXPECT_TRUE(globals().DefaultEmp.isEmpty());
    EXPECT_TRUE(globals().DefaultCK.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The defaults leave memory but stay in the ini file.
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
