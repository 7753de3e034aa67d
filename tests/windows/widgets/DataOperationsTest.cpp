/*
 * Tests data module operations on a template account set: automatic master codes, value lookups,
 * the class tree walk, name lookups, the operation log and paged lists. DataOperations adds
 * helpers that fix the clock and insert goods. PagedLists builds on it with delivery rows. Its
 * paged tests reuse one PagedQuery across a walk of page moves. Each page is compared with what a
 * fresh query, counted from the top, returns for the same order, condition and size.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/PagedQuery.h"
#include "engine/core/SqlError.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/CommonDialogs.h"

namespace {

class DataOperations : public DmTest {
protected:
    void setToday(const QDate &day)
    {
        // A fixed time of 10:00 makes the timestamp written by WriteLog predictable.
        Clock::setNowForTesting([day] { return QDateTime(day, QTime(10, 0)); });
    }
    void addGoods(const QString &code)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES (?, ?)"), {code, code});
    }
};

TEST_F(DataOperations, AutomaticMasterCodes)
{
    const QString table = QStringLiteral("ZLSPINFO"), column = QStringLiteral("SPCODE"), header = QStringLiteral("S");
    // Worked case: an empty table gives S00001. "S1" doesn't have the header plus five digits, so
    // it is ignored. "SX9999" isn't all digits after the header, so it is ignored too. The highest
    // matching code, S00009, gives S00010.
    EXPECT_EQ(dm().GetAutoCode(table, column, header), QStringLiteral("S00001"));
    addGoods(QStringLiteral("S1")); // typed by hand: not of the automatic form
    EXPECT_EQ(dm().GetAutoCode(table, column, header), QStringLiteral("S00001"));
    addGoods(QStringLiteral("S00009"));
    addGoods(QStringLiteral("SX9999"));
    EXPECT_EQ(dm().GetAutoCode(table, column, header), QStringLiteral("S00010"));
    // An empty header yields no code at all.
    EXPECT_EQ(dm().GetAutoCode(table, column, QString()), QString());
}

TEST_F(DataOperations, AutomaticCodesRunningOutTellTheUser)
{
    // S99999 is the largest five-digit code, so the next one can't be formed and GetAutoCode
    // throws SqlError.
    addGoods(QStringLiteral("S99999"));
    try {
        dm().GetAutoCode(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"), QStringLiteral("S"));
        ADD_FAILURE() << "a code beyond S99999";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"));
    }
    // The windows show the reason and go on without a code.
    ScriptedResponder responder;
    // The responder answers the message box that AutoCodeOrNotice shows after catching the error.
    // The wrapper then returns an empty code instead of throwing.
    responder.answerYes();
    EXPECT_EQ(AutoCodeOrNotice([&] {
                  return dm().GetAutoCode(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"), QStringLiteral("S"));
              }),
              QString());
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text,
              QStringLiteral("获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"));
    EXPECT_EQ(responder.shown()[0].title, QStringLiteral("友情提示"));
}

TEST_F(DataOperations, ValueExistsMatchesTheTrimmedValueOnly)
{
    addGoods(QStringLiteral("S00001"));
    // The value is trimmed before comparing, so " S00001 " matches.
    EXPECT_TRUE(dm().valueExists(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"), QStringLiteral(" S00001 ")));
    EXPECT_FALSE(dm().valueExists(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"), QStringLiteral("S00002")));
    // A value never becomes part of the statement.
    EXPECT_FALSE(
        dm().valueExists(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"), QStringLiteral("x' OR '1'='1")));
    // A table name that isn't a plain identifier raises SqlError rather than returning false.
    EXPECT_THROW(dm().valueExists(QStringLiteral("ZLSPINFO;DROP"), QStringLiteral("SPCODE"), QStringLiteral("x")),
                 SqlError);
}

TEST_F(DataOperations, ClassDescendantsDepthFirstAndCycleSafe)
{
    // 1 has children 5 and 7; 5 has 9. 20 and 21 form a cycle made outside the program.
    const int rows[][2] = {{1, 0}, {5, 1}, {7, 1}, {9, 5}, {20, 21}, {21, 20}};
    for (const auto &r : rows)
        execSql(QStringLiteral("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (?, ?, 'c')"), {r[0], r[1]});
    QString text;
    // Each descendant is appended as ",id". For 1 the walk goes to 5, then to 5's child 9, then to
    // 7, giving ",5,9,7".
    dm().bfs(QStringLiteral("1"), text);
    EXPECT_EQ(text, QStringLiteral(",5,9,7"));
    QString cyclic;
    dm().bfs(QStringLiteral("20"), cyclic);
    // From 20 the walk reaches 21. Its child 20 is the starting node, so it is not visited again.
    EXPECT_EQ(cyclic, QStringLiteral(",21"));
}

TEST_F(DataOperations, ClassAndDepartmentNames)
{
    execSql(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (3, 0, ' 销售部 ')"));
    // The result is "id)name" with the name trimmed. An id with no row gives an empty string.
    EXPECT_EQ(dm().GetZlClassCodeAndName(QStringLiteral("ZLEMPLOYEECLASS"), 3), QStringLiteral("3)销售部"));
    EXPECT_EQ(dm().GetZlClassCodeAndName(QStringLiteral("ZLEMPLOYEECLASS"), 4), QString());
    // GetDepotName reads the same ZLEMPLOYEECLASS row and returns only its trimmed name.
    EXPECT_EQ(dm().GetDepotName(3), QStringLiteral("销售部"));
    EXPECT_EQ(dm().GetDepotName(4), QString());
}

TEST_F(DataOperations, OperationLogRecordsOperatorTimeAndText)
{
    setToday(QDate(2026, 12, 12));
    globals().sUserName = QStringLiteral("张三");
    // The text is stored trimmed, with the user name and the clock's time as operator and time.
    dm().WriteLog(QStringLiteral("  清除业务数据  "));
    const DataSet rows = dm().query(QStringLiteral("SELECT FIELD01, FIELD02, FIELD03, FIELD04 FROM TABLE_EX2"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_FALSE(rows.value(0, QStringLiteral("FIELD01")).isNull());
    EXPECT_EQ(rows.value(0, QStringLiteral("FIELD02")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(rows.value(0, QStringLiteral("FIELD03")).toString(), QStringLiteral("2026-12-12 10:00:00"));
    EXPECT_EQ(rows.value(0, QStringLiteral("FIELD04")).toString(), QStringLiteral("清除业务数据"));
}

// ---- Paged lists

class PagedLists : public DataOperations {
protected:
    // Deliveries D01..Dn; D02, D04, ... are approved.
    void addDeliveries(int count)
    {
        // Codes are padded to two digits, so D01..D10 sort as text in number order. Even numbers
        // are approved.
        for (int i = 1; i <= count; ++i)
            execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, ISSH) VALUES (?, 'XS', ?)"),
                    {QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 == 0});
    }
    static QStringList codes(const PagedQuery &query)
    {
        QStringList result;
        for (int row = 0; row < query.rows().rowCount(); ++row)
            result << query.rows().value(row, QStringLiteral("BILLCODE")).toString();
        return result;
    }
    // The same query object is reused, so a page may depend on state left by the previous load.
    QStringList load(PagedQuery &query, int pageIndex, int pageSize = 3)
    {
        query.setPageIndex(pageIndex);
        query.open(dm(), pageSize);
        return codes(query);
    }
    // The page as counted from the top, for comparison.
    QStringList counted(const QString &orderBy, const SqlWhere &where, int pageIndex, int pageSize = 3)
    {
        // A new object carries no state, so its page is always counted from the top.
        PagedQuery fresh(QStringLiteral("SELECT * FROM BUSBILL"), orderBy);
        fresh.setWhere(where);
        return load(fresh, pageIndex, pageSize);
    }
};

TEST_F(PagedLists, AnyWalkThroughThePagesShowsWhatCountingFromTheTopShows)
{
    addDeliveries(10);
    const SqlWhere approved(QStringLiteral("ISSH = ?"), {true});
    const struct {
        const char *orderBy;
        SqlWhere where;
    } lists[] = {
        {"BILLCODE DESC", {}},
        {"billcode", {}},
        {"BILLCODE DESC", approved},
        {"ISSH, BILLCODE", {}},
    };
    // The walk moves forward and back, repeats a page, jumps (3 to 0, 0 to 2) and goes past the
    // end. Page 4 of 10 rows at 3 per page is empty.
    const int walk[] = {0, 1, 2, 3, 2, 1, 1, 2, 3, 4, 3, 0, 2, 1};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.orderBy);
        PagedQuery query(QStringLiteral("SELECT * FROM BUSBILL"), QLatin1String(list.orderBy));
        query.setWhere(list.where);
        for (const int page : walk) {
            SCOPED_TRACE(page);
            EXPECT_EQ(load(query, page), counted(QLatin1String(list.orderBy), list.where, page));
        }
    }
    // A new condition or page size starts afresh.
    PagedQuery query(QStringLiteral("SELECT * FROM BUSBILL"), QStringLiteral("BILLCODE DESC"));
    load(query, 0);
    load(query, 1);
    // With the condition, 5 rows remain: D10, D08, D06, D04, D02. Page 2 at size 2 is D02 alone,
    // and page 1 at size 4 is also D02 alone.
    query.setWhere(approved);
    EXPECT_EQ(load(query, 2, 2), (QStringList{"D02"}));
    EXPECT_EQ(load(query, 1, 4), (QStringList{"D02"}));
}

TEST_F(PagedLists, DocumentsAddedAboveThePageNeitherRepeatNorPushRowsOnward)
{
    addDeliveries(9);
    PagedQuery query(QStringLiteral("SELECT * FROM BUSBILL"), QStringLiteral("BILLCODE DESC"));
    EXPECT_EQ(load(query, 0), (QStringList{"D09", "D08", "D07"}));
    // D10 and D11 sort above the page already shown.
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('D10', 'XS')"));
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('D11', 'XS')"));
    // Page 1 continues below D07. Counting 3 rows from the new top would give D08, D07, D06
    // instead.
    EXPECT_EQ(load(query, 1), (QStringList{"D06", "D05", "D04"}));
    EXPECT_EQ(load(query, 1), (QStringList{"D06", "D05", "D04"}));
    EXPECT_EQ(load(query, 2), (QStringList{"D03", "D02", "D01"}));
    // Past the last row the page is empty.
    EXPECT_EQ(load(query, 3), QStringList());
    // The first page is read from the top again.
    EXPECT_EQ(load(query, 0), (QStringList{"D11", "D10", "D09"}));
}

} // namespace
