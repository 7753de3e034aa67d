/*
 * Tests the SQL tool window TfrmSQL on the test database. It covers the update mode, which runs
 * the whole text as one statement, the query mode, which fills DBGridEh1, the refusals and error
 * boxes, and loading a script file whose encoding is detected. Each test starts as admin with two
 * customers whose YSMONEY is 10 and 20. run picks a mode, sets the text, presses BitBtn1 and
 * returns the boxes that were shown.
 */
#include "engine/core/Settings.h"
#include "engine/core/SqlToolStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/Unit_SQL.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class SqlToolTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        logInAs(QStringLiteral("admin"));
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, YSMONEY) VALUES ('C1', ?, 10)"),
                {q("华东客户")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, YSMONEY) VALUES ('C2', ?, 20)"),
                {q("华南客户")});
    }

    void logInAs(const QString &code)
    {
        globals().sUserCode = code;
        // Rights are reloaded for the new user code, so logInAs must run after the code changes.
        dm().loadRights();
    }

    int advance(const char *code)
    {
        return scalar(QStringLiteral("SELECT CAST(YSMONEY AS INTEGER) FROM ZLCUSTOM WHERE CUSCODE = ?"),
                      {QLatin1String(code)})
            .toInt();
    }

    // Transactions the data module's connection has open, as the server sees them.
    int openTransactionsOfTheProgram()
    {
        // Reading CURRENT_CONNECTION through dm() gives the attachment id of the data module's
        // connection; transactions are then counted for that id only.
        const QVariant attachment = dm().scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        return scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ?"), {attachment})
            .toInt();
    }

    // Runs the editor's text in the mode and returns the boxes shown (one is answered when told).
    static std::vector<ShownDialog> run(TfrmSQL &w, QRadioButton *mode, const QString &text, bool showsABox = true)
    {
        mode->click();
        w.mmSQL->setPlainText(text);
        ScriptedResponder responder;
        // Only a run that shows a box gets a yes. A successful query shows none, which callers
        // state by passing showsABox false.
        if (showsABox)
            responder.answerYes();
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        // The record of shown boxes is copied out before the responder is destroyed.
        return responder.shown();
    }
};

TEST_F(SqlToolTest, BlankTextIsRefusedInBothModes)
{
    TfrmSQL w;
    w.show();
    EXPECT_TRUE(w.RadioButton2->isChecked()); // update mode when it opens
    EXPECT_EQ(w.focusWidget(), w.mmSQL);
    // Text made only of blanks, tabs and line breaks counts as empty in either mode.
    for (QRadioButton *mode : {w.RadioButton1, w.RadioButton2}) {
        const std::vector<ShownDialog> shown = run(w, mode, QStringLiteral("  \n\n \t\n"));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, q("系统警告"));
        EXPECT_EQ(shown[0].text, q("SQL命令不能为空。"));
    }
}

TEST_F(SqlToolTest, AnUpdateWithBlankLinesRunsOnceAsOneStatement)
{
    TfrmSQL w;
    w.show();
    // Enter breaks the line in the editor instead of moving on.
    QTest::keyClicks(w.mmSQL, QStringLiteral("UPDATE ZLCUSTOM"));
    QTest::keyClick(w.mmSQL, Qt::Key_Return);
    EXPECT_EQ(w.mmSQL->toPlainText(), QStringLiteral("UPDATE ZLCUSTOM\n"));

    // The blank lines inside the statement are removed and the rest is sent once, so C1 goes from
    // 10 to 11 and C2 stays at 20.
    const std::vector<ShownDialog> shown =
        run(w, w.RadioButton2,
            QStringLiteral("UPDATE ZLCUSTOM\n\n   \n  SET YSMONEY = YSMONEY + 1\n\nWHERE CUSCODE = 'C1'\n"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, q("友情提示"));
    EXPECT_EQ(shown[0].text, q("更新成功。"));
    EXPECT_EQ(advance("C1"), 11);
    EXPECT_EQ(advance("C2"), 20);
    // Lines holding only blanks are dropped, CRLF becomes LF, and a kept line's leading blanks
    // stay: "a\n \n  b\r\n\nc" gives "a\n  b\nc".
    EXPECT_EQ(SqlToolStore::withoutBlankLines(QStringLiteral("a\n \n  b\r\n\nc")), QStringLiteral("a\n  b\nc"));
}

TEST_F(SqlToolTest, AQueryFillsTheGridAndLeavesNoTransactionOpen)
{
    TfrmSQL w;
    w.show();
    // A successful query shows no box, and the blanks around the statement do not stop it.
    EXPECT_TRUE(
        run(w, w.RadioButton1, QStringLiteral("  SELECT CUSCODE, CUSNAME FROM ZLCUSTOM ORDER BY CUSCODE  "), false)
            .empty());
    ASSERT_EQ(w.DBGridEh1->columnCount(), 2);
    EXPECT_EQ(w.DBGridEh1->columnTitle(0), QStringLiteral("CUSCODE"));
    const DataSetModel *model = w.DBGridEh1->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Row 1 is C2 because of the ORDER BY.
    EXPECT_EQ(model->displayText(1, QStringLiteral("CUSNAME")), q("华南客户"));
    // The rows are held; the statement and its read transaction have ended.
    EXPECT_EQ(openTransactionsOfTheProgram(), 0);

    // No rows: the columns still show.
    EXPECT_TRUE(
        run(w, w.RadioButton1, QStringLiteral("SELECT CUSCODE, YSMONEY FROM ZLCUSTOM WHERE 1 = 0"), false).empty());
    // An empty result still sets the columns from the statement. The model pointer read after the
    // first query is still the grid's model and now reports 0 rows.
    EXPECT_EQ(w.DBGridEh1->columnCount(), 2);
    EXPECT_EQ(w.DBGridEh1->columnTitle(1), QStringLiteral("YSMONEY"));
    EXPECT_EQ(model->rowCount(), 0);

    // Closing the window by its close box drops the result as "退出" does.
    run(w, w.RadioButton1, QStringLiteral("SELECT CUSCODE FROM ZLCUSTOM"), false);
    EXPECT_TRUE(w.DBGridEh1->isOpen());
    w.close();
    EXPECT_FALSE(w.DBGridEh1->isOpen());
}

TEST_F(SqlToolTest, FailuresAreShownAndTheTextStays)
{
    // Each case gives the mode, the text, the operator and the start of the expected warning.
    const struct {
        bool query;
        const char *text;
        const char *operatorCode;
        const char *shown; // start of the message
    } cases[] = {
        {false, "UPDAT ZLCUSTOM SET YSMONEY = 0", "admin", "更新失败："},
        {true, "SELECT NOSUCHCOLUMN FROM ZLCUSTOM", "admin", "查询失败："},
        // A change typed in the query mode is undone.
        {true, "UPDATE ZLCUSTOM SET YSMONEY = 0", "admin", "查询失败：这不是查询命令"},
        {false, "UPDATE ZLCUSTOM SET YSMONEY = 0", "E00001", "更新失败：您没有使用SQL脚本维护工具的权限。"},
        {true, "SELECT CUSCODE FROM ZLCUSTOM", "E00001", "查询失败：您没有使用SQL脚本维护工具的权限。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // E00001 is refused in both modes, with each mode's own prefix before the same rights
        // message.
        logInAs(QLatin1String(c.operatorCode));
        TfrmSQL w;
        w.show();
        const std::vector<ShownDialog> shown = run(w, c.query ? w.RadioButton1 : w.RadioButton2, QLatin1String(c.text));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, q("系统警告"));
        EXPECT_TRUE(shown[0].text.startsWith(q(c.shown))) << shown[0].text.toStdString();
        // After any failure the text stays in the editor, the window stays open and the grid is
        // empty.
        EXPECT_EQ(w.mmSQL->toPlainText(), QLatin1String(c.text));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.DBGridEh1->model()->rowCount(), 0);
    }
    // C1 still holds 10: neither the update typed in query mode nor the refused update changed it.
    EXPECT_EQ(advance("C1"), 10);
}

TEST_F(SqlToolTest, ScriptFilesAreReadByTheirMarkElseAsUtf8ElseAsGbk)
{
    const QString text = QStringLiteral("SELECT '中文' FROM RDB$DATABASE\n-- 注释\n");
    // Builds UTF-16 little-endian text: the FF FE mark, then each character as its low byte
    // followed by its high byte.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    for (const QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16 with its mark", utf16},
        {"GBK, CRLF", QByteArray("SELECT '\xD6\xD0\xCE\xC4' FROM RDB$DATABASE\r\n-- \xD7\xA2\xCA\xCD\r\n")},
    };
    // All four byte forms must decode to the same text; the CRLF line ends come back as LF.
    for (const auto &c : cases)
        EXPECT_EQ(SqlToolStore::decodeScript(c.bytes), text) << c.name;

    // Loaded through the window's file dialog.
    const QString path = folder() + QStringLiteral("/script.sql");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // cases[3] is the GBK file with CRLF line ends, so loading through the dialog also takes the
    // last way of decoding.
    file.write(cases[3].bytes);
    file.close();
    TfrmSQL w;
    w.show();
    w.mmSQL->setPlainText(QStringLiteral("old text"));
    ScriptedResponder responder;
    // The file dialog must offer the .txt and .sql filters; the answer picks .sql, selects the
    // file and accepts.
    responder.answerBy([&](QDialog &d) {
        auto &files = dynamic_cast<QFileDialog &>(d);
        EXPECT_EQ(files.nameFilters(), QStringList({QStringLiteral("*.txt (*.txt)"), QStringLiteral("*.sql (*.sql)")}));
        files.selectNameFilter(QStringLiteral("*.sql (*.sql)"));
        files.selectFile(path);
        static_cast<QDialog &>(files).accept();
    });
    w.BitBtn2->click();
    // The decoded file replaces the earlier editor text.
    EXPECT_EQ(w.mmSQL->toPlainText(), text);
}

} // namespace
