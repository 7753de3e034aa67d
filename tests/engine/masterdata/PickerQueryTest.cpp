/*
 * Tests for PickerQuery, which lists goods, partners and employees for a picker. Each test fills
 * the tables through the DmTest fixture, builds a PickerQuery for one table (and, for goods, a
 * warehouse name) and reads the codes from one page of rows for a PickerFilter. SetUp builds a
 * three-level goods class chain and a separate class, then five goods, one of them stopped, with
 * stock in two warehouses. The cases check which rows each filter kind keeps, which stock columns
 * are joined for each warehouse, the order by code across pages, and which filter kinds a table
 * refuses.
 */
#include "engine/masterdata/PickerQuery.h"

#include "engine/core/DbDecimal.h"
#include "support/DmTest.h"

#include <stdexcept>

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

Decimal dec(const char *text)
{
    // Turns a literal such as "2.5" into a Decimal, so that stock read back through
    // DbDecimal::fromDb is compared as a Decimal.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

QStringList codesOf(const DataSet &rows, const QString &column)
{
    // Keeps the rows in the order the page returned them, so the comparisons check order as well
    // as membership.
    QStringList codes;
    for (int i = 0; i < rows.rowCount(); ++i)
        codes << rows.value(i, column).toString();
    return codes;
}

class PickerQueryTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Goods classes: 1 水果 > 2 热带 > 3 进口; 4 文具 on its own.
        for (const auto &c : {std::tuple{1, 0, "水果"}, {2, 1, "热带"}, {3, 2, "进口"}, {4, 0, "文具"}})
            execSql(QStringLiteral("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (?, ?, ?)"),
                    {std::get<0>(c), std::get<1>(c), q(std::get<2>(c))});
        // Inserted out of code order: the list order must not depend on it.
        goods("S005", "铅笔", 4, true, "QB", "", "", "", "");
        // S001 shares barcode 690001 with the stopped S003, and it alone fills the note, colour
        // and size columns that the keyword cases search.
        goods("S001", "苹果", 1, true, "PG", "690001", "红富士", "红色", "特级");
        // The only stopped item. Its code, name and barcode each appear in one of the filters
        // below.
        goods("S003", "停用香蕉", 3, false, "TYXJ", "690001", "", "", "");
        goods("S002", "香蕉", 2, true, "XJ", "690002", "", "黄色", "");
        // The apostrophe in the name is matched by the keyword "O'Brien" below.
        goods("S004", "O'Brien 进口芒果", 3, true, "OBRIENJKMG", "", "", "", "");
        // Only S001 has stock in 总仓 and only S002 in 分仓, which is what the warehouse test relies
        // on.
        execSql(q("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('总仓', 'S001', 5, 2.5)"));
        execSql(q("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('分仓', 'S002', 3, 1.25)"));
    }

    void goods(const char *code, const char *name, int classId, bool active, const char *imCode, const char *sn,
               const char *note, const char *color, const char *spec)
    {
        execSql(QStringLiteral(
                    "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, IMCODE, SPSN, SPNOTE, SPCOLOR, SPKG) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {q(code), q(name), classId, active, q(imCode), q(sn), q(note), q(color), q(spec)});
    }

    // Reads the first page of up to 50 rows, more than the goods any test inserts. An empty
    // warehouse name is the default.
    QStringList goodsCodes(const PickerFilter &filter, const QString &warehouse = QString())
    {
        return codesOf(PickerQuery(dm(), PickerTable::Goods, warehouse).page(filter, 0, 50), QStringLiteral("SPCODE"));
    }
};

TEST_F(PickerQueryTest, AStoppedGoodsItemIsNeverListedWhateverTheFilter)
{
    // Covers every filter kind that could reach S003: by class, by code, by name, by line search
    // and by shared barcode.
    const PickerFilter filters[] = {
        PickerFilter::all(),
        PickerFilter::classes({1, 2, 3}),
        PickerFilter::keyword(q("S003")),
        PickerFilter::keyword(q("停用")),
        PickerFilter::lineSearch(q("S003")),
        PickerFilter::barcode(q("690001")),
    };
    for (const PickerFilter &filter : filters) {
        SCOPED_TRACE(int(filter.kind));
        EXPECT_FALSE(goodsCodes(filter).contains(q("S003")));
    }
    // A barcode with spaces around it still matches, and of the two items sharing 690001 only the
    // active S001 is returned.
    EXPECT_EQ(goodsCodes(PickerFilter::barcode(q(" 690001 "))), QStringList{q("S001")});
}

TEST_F(PickerQueryTest, GoodsCarryTheStockOfTheChosenWarehouseOnly)
{
    // The expected values for row 0 (S001) and row 1 (S002). Rows come in code order, so these
    // indexes stay fixed.
    struct Case {
        const char *warehouse;
        const char *qty1, *price1, *name1; // S001
        const char *qty2;                  // S002
    } cases[] = {
        {"总仓", "5", "2.5", "总仓", "0"},
        {"分仓", "0", "0", "", "3"},
        {"", "0", "0", "", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warehouse);
        const DataSet rows = PickerQuery(dm(), PickerTable::Goods, q(c.warehouse)).page(PickerFilter::all(), 0, 50);
        // The assertion stops the test if the list differs, so rows 0 and 1 below are always S001
        // and S002.
        ASSERT_EQ(codesOf(rows, QStringLiteral("SPCODE")), (QStringList{q("S001"), q("S002"), q("S004"), q("S005")}));
        // Every column of the goods table comes along, then the stock columns.
        EXPECT_TRUE(rows.hasColumn(QStringLiteral("SPFIELD5")));
        EXPECT_EQ(DbDecimal::fromDb(rows.value(0, QStringLiteral("SPQTY"))), dec(c.qty1));
        EXPECT_EQ(DbDecimal::fromDb(rows.value(0, QStringLiteral("SPPRICE"))), dec(c.price1));
        // The warehouse name is trimmed before comparing, so padding in CKNAME does not fail the
        // check. A warehouse with no stock row gives an empty name.
        EXPECT_EQ(rows.value(0, QStringLiteral("CKNAME")).toString().trimmed(), q(c.name1));
        EXPECT_EQ(DbDecimal::fromDb(rows.value(1, QStringLiteral("SPQTY"))), dec(c.qty2));
    }
}

TEST_F(PickerQueryTest, GoodsSearchesMatchTheirColumnsAndBindTheText)
{
    struct Case {
        PickerFilter filter;
        QStringList expected;
    } cases[] = {
        {PickerFilter::keyword(q("pg")), {q("S001")}},               // pinyin code in any case
        {PickerFilter::keyword(q(" 富士 ")), {q("S001")}},           // remark, trimmed
        {PickerFilter::keyword(q("黄")), {q("S002")}},               // colour
        {PickerFilter::keyword(q("特级")), {q("S001")}},             // size and model
        {PickerFilter::keyword(q("6900")), {q("S001"), q("S002")}},  // barcode
        {PickerFilter::keyword(q("O'Brien")), {q("S004")}},          // a quote is a plain character
        {PickerFilter::keyword(QString(150, QLatin1Char('x'))), {}}, // longer than the code column
        {PickerFilter::lineSearch(q("QB")), {q("S005")}},
        {PickerFilter::lineSearch(q("qb")), {}},                     // the line search keeps the case
        {PickerFilter::barcode(QString(150, QLatin1Char('6'))), {}}, // longer than the barcode column
        {PickerFilter::classes({1, 2, 3}), {q("S001"), q("S002"), q("S004")}},
        {PickerFilter::classes({4}), {q("S005")}},
    };
    for (const Case &c : cases) {
        // Only the first 20 characters go into the trace, so the 150-character search texts stay
        // readable.
        SCOPED_TRACE(c.filter.text.left(20).toStdString() + " " + std::to_string(c.filter.classIds.size()));
        EXPECT_EQ(goodsCodes(c.filter), c.expected);
    }
}

TEST_F(PickerQueryTest, PagesFollowTheCodeAndNeitherRepeatNorDropARow)
{
    // For i from 10 to 16 the codes are S116 down to S110, inserted in descending order. The query
    // must sort the 4 active SetUp goods plus these 7 into 11 rows.
    for (int i = 10; i < 17; ++i)
        goods(QStringLiteral("S1%1").arg(26 - i).toUtf8().constData(), "批量", 4, true, "PL", "", "", "", "");
    const PickerQuery query(dm(), PickerTable::Goods, q("总仓"));
    const QStringList all = codesOf(query.page(PickerFilter::all(), 0, 100), QStringLiteral("SPCODE"));
    ASSERT_EQ(all.size(), 11);
    QStringList sorted = all;
    sorted.sort();
    EXPECT_EQ(all, sorted);

    QStringList paged;
    // 11 rows in pages of 3: pages 0 to 2 hold 3 each and page 3 holds the last 2.
    for (int page = 0; page < 4; ++page) {
        const DataSet rows = query.page(PickerFilter::all(), page, 3);
        EXPECT_EQ(rows.rowCount(), page < 3 ? 3 : 2) << page;
        paged += codesOf(rows, QStringLiteral("SPCODE"));
    }
    EXPECT_EQ(paged, all);
    // A page past the end gives an empty result, not an error.
    EXPECT_EQ(query.page(PickerFilter::all(), 4, 3).rowCount(), 0);
}

TEST_F(PickerQueryTest, PartnersAndEmployeesListActiveRecordsAndSearchTheirColumns)
{
    // K00002 matches "abc" through its address and K00001 through its contact. The stopped K00003
    // also contains "abc" in its name but must stay out.
    execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, CUSPHONE, CUSADDR, IMCODE, CUSSTATE, CLASSID) VALUES "
              "('K00002', '东方商行', '李四', '0571-888', 'abc路', 'DFSH', TRUE, 1)"));
    execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, CUSPHONE, CUSADDR, IMCODE, CUSSTATE, CLASSID) VALUES "
              "('K00001', 'O''Neil 公司', 'abc', '', '', 'ONGS', TRUE, 2)"));
    execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, CUSSTATE) VALUES ('K00003', 'abc停用', '', FALSE)"));
    // E00002 matches "abc" through its phone. The stopped E00003 has "abc" in its name and must
    // not be listed.
    execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPPHONE, EMPADDR, IMCODE, EMPSTATE, CLASSID) VALUES "
              "('E00002', '张三', '139abc', '', 'ZS', TRUE, 1)"));
    execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPPHONE, EMPADDR, IMCODE, EMPSTATE, CLASSID) VALUES "
              "('E00001', '李四', '', '杭州', 'LS', TRUE, 2)"));
    execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E00003', '离职abc', FALSE)"));

    struct Case {
        PickerTable table;
        const char *column;
        PickerFilter filter;
        QStringList expected;
    } cases[] = {
        {PickerTable::Partners, "CUSCODE", PickerFilter::all(), {q("K00001"), q("K00002")}},
        {PickerTable::Partners, "CUSCODE", PickerFilter::keyword(q("abc")), {q("K00001"), q("K00002")}},
        {PickerTable::Partners, "CUSCODE", PickerFilter::keyword(q("888")), {q("K00002")}},
        {PickerTable::Partners, "CUSCODE", PickerFilter::keyword(q("DFSH")), {q("K00002")}},
        {PickerTable::Partners, "CUSCODE", PickerFilter::keyword(q("O'Neil")), {q("K00001")}},
        {PickerTable::Partners, "CUSCODE", PickerFilter::classes({2}), {q("K00001")}},
        {PickerTable::Employees, "EMPCODE", PickerFilter::all(), {q("E00001"), q("E00002")}},
        {PickerTable::Employees, "EMPCODE", PickerFilter::keyword(q("abc")), {q("E00002")}},
        {PickerTable::Employees, "EMPCODE", PickerFilter::keyword(q("杭州")), {q("E00001")}},
        {PickerTable::Employees, "EMPCODE", PickerFilter::keyword(q("E0000")), {q("E00001"), q("E00002")}},
        {PickerTable::Employees, "EMPCODE", PickerFilter::classes({1}), {q("E00002")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.text.toStdString() + " " + c.column);
        const DataSet rows = PickerQuery(dm(), c.table).page(c.filter, 0, 50);
        EXPECT_EQ(codesOf(rows, QLatin1String(c.column)), c.expected);
    }
    // With one row per page, page 1 is the second partner in code order, K00002.
    EXPECT_EQ(codesOf(PickerQuery(dm(), PickerTable::Partners).page(PickerFilter::all(), 1, 1), q("CUSCODE")),
              QStringList{q("K00002")});
    EXPECT_TRUE(PickerQuery(dm(), PickerTable::Partners).page(PickerFilter::all(), 0, 1).hasColumn(q("YFMONEY")));
    // Barcode and line search apply to goods only. For partners and employees the query throws
    // std::invalid_argument instead of returning rows.
    EXPECT_THROW(PickerQuery(dm(), PickerTable::Partners).page(PickerFilter::barcode(q("1")), 0, 5),
                 std::invalid_argument);
    EXPECT_THROW(PickerQuery(dm(), PickerTable::Employees).page(PickerFilter::lineSearch(q("1")), 0, 5),
                 std::invalid_argument);
}

} // namespace
