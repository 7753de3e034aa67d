/*
 * Tests MasterImporter, which writes a loaded sheet into the goods, partner or employee table. It
 * uses ImportChoices that map dialog box names either to sheet headers or to fixed values applied
 * to every row. SetUp freezes the clock, sets the user name and the price and count formats, and
 * creates one class per kind for the class choices to name. The cases check stored values and
 * rounding, refusals with their box, title and workbook row, and duplicate codes. They also check
 * the order in which missing boxes are reported, and that optional texts are stored as empty
 * rather than NULL.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/MasterImporter.h"
#include "support/DmTest.h"

#include <QDate>

#include <gtest/gtest.h>

// The import of master records from a loaded sheet: every row checked before anything is
// written, all rows in one transaction, the kinds' own boxes and texts.

namespace {

QString q(const char *utf8)
{
    // The literals hold Chinese text in UTF-8, so they must be decoded as UTF-8, not Latin-1.
    return QString::fromUtf8(utf8);
}

// A sheet as the workbook reader gives it: the header names the columns.
DataSet sheetOf(const QStringList &header, const QList<QVariantList> &rows)
{
    // Rows are appended in order, so data row n is workbook row n + 1, after the header.
    DataSet sheet(header);
    for (const QVariantList &row : rows)
        sheet.appendRow(row);
    return sheet;
}

class MasterImportTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserName = q("张三");
        // The decimals of these patterns set the rounding: two places for prices and one for stock
        // limits, as the goods test shows with 12.345 giving 12.35 and 2.25 giving 2.3.
        globals().PriceSet = QStringLiteral("0.00");
        globals().CountSet = QStringLiteral("0.0");
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
        // Ids 7, 8 and 9 are the numbers the class choices such as "7)水果" begin with, and the
        // stored CLASSID the tests expect.
        execSql(q("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '水果')"));
        execSql(q("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (8, 0, '客户')"));
        execSql(q("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (9, 0, '销售部')"));
    }
    void TearDown() override
    {
        // Unfreezes the clock so later tests are not left with the fixed time.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    int count(const char *table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    QVariant value(const char *table, const char *codeColumn, const char *code, const char *column)
    {
        // Table and columns are pasted into the SQL; only the code is bound.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(QLatin1String(column), QLatin1String(table), QLatin1String(codeColumn)),
                      {q(code)});
    }

    // Goods mapped onto a sheet with the columns 编码 名称 进价 售价 条码 下限 (class 7, active).
    static ImportChoices goodsChoices()
    {
        // Code, name, prices, barcode and lower limit map to sheet headers. The class and state
        // boxes hold fixed choices instead of headers.
        return {{q("cbbSpCode"), q("编码")},     {q("cbbSpName"), q("名称")}, {q("cbbSpInPrice"), q("进价")},
                {q("cbbSpOutPrice"), q("售价")}, {q("cbbSpSn"), q("条码")},   {q("cbbLOW"), q("下限")},
                {q("cbbSpClass"), q("7)水果")},  {q("cbbSpState"), q("启用")}};
    }
    static QStringList goodsHeader() { return {q("编码"), q("名称"), q("进价"), q("售价"), q("条码"), q("下限")}; }

    // Runs an import that must be refused; returns the refusal.
    ImportRefusal refused(const MasterImport &kind, const DataSet &sheet, const ImportChoices &choices)
    {
        // Returns the caught refusal. If run returns normally the test is failed, and an Info
        // refusal with empty texts is returned so the caller can still read it.
        try {
            MasterImporter(dm(), kind).run(sheet, choices);
        } catch (const ImportRefusal &e) {
            return e;
        }
        ADD_FAILURE() << "the import was not refused";
        return ImportRefusal(ImportRefusal::Box::Info, QString(), QString());
    }
};

TEST_F(MasterImportTest, GoodsRowsAreWrittenWithTheirValuesAndTheImportsOwnColumns)
{
    // Cells arrive as a workbook reader gives them: padded texts, doubles for numbers (even a code
    // 1003.0 and a barcode), null cells, and a blank text for a barcode.
    const DataSet sheet =
        sheetOf(goodsHeader(), {
                                   {q(" G1 "), q(" 红苹果 "), 12.345, q("8.5"), 6901234567892.0, QVariant()},
                                   {q("G2"), q("香蕉"), QVariant(), QVariant(), QVariant(), 2.25},
                                   {1003.0, q("梨"), 0.004, 7.0, q("  "), q("3")},
                               });
    // run returns the number of rows written.
    EXPECT_EQ(MasterImporter(dm(), MasterImport::goods()).run(sheet, goodsChoices()), 3);

    const DataSet rows = dm().query(QStringLiteral(
        "SELECT SPCODE, SPNAME, SPINPRICE, SPOUTPRICE, SPSN, SPLOW, SPHI, SPPINPAI, SPNOTE, CLASSID, SPSTATE, "
        "INPUTDATE, LASTDATE, OPERMAN, IMCODE, SPFIELD1, SPFIELD2 FROM ZLSPINFO ORDER BY SPCODE"));
    // Ordered by code, the rows are 1003 at 0, G1 at 1 and G2 at 2.
    ASSERT_EQ(rows.rowCount(), 3);
    const auto dec = [&](int row, const char *column) {
        return DbDecimal::fromDb(rows.value(row, q(column))).toString();
    };
    // A number typed as a code keeps its digits; texts are trimmed.
    EXPECT_EQ(rows.value(0, q("SPCODE")).toString(), q("1003"));
    EXPECT_EQ(rows.value(1, q("SPCODE")).toString(), q("G1"));
    EXPECT_EQ(rows.value(1, q("SPNAME")).toString(), q("红苹果"));
    // Prices at the "PriceSet" decimals, limits at "CountSet"; blank or unmapped cells give 0 and "".
    EXPECT_EQ(dec(1, "SPINPRICE"), q("12.35"));
    EXPECT_EQ(dec(1, "SPOUTPRICE"), q("8.5"));
    // A null price cell gives 0.
    EXPECT_EQ(dec(0, "SPINPRICE"), q("0"));
    // G2's limit of 2.25 becomes 2.3 at one decimal; row 0's text "3" is read as a number.
    EXPECT_EQ(dec(2, "SPLOW"), q("2.3"));
    EXPECT_EQ(dec(0, "SPLOW"), q("3"));
    // No box maps the upper limit, so it is 0 for every row.
    EXPECT_EQ(dec(1, "SPHI"), q("0"));
    // The barcode double is written as its digits, with no decimal part or exponent.
    EXPECT_EQ(rows.value(1, q("SPSN")).toString(), q("6901234567892"));
    // A blank barcode cell gives the empty text.
    EXPECT_EQ(rows.value(0, q("SPSN")).toString(), QString());
    EXPECT_EQ(rows.value(1, q("SPPINPAI")).toString(), QString());
    EXPECT_EQ(rows.value(1, q("SPNOTE")).toString(), QString());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows.value(row, q("CLASSID")).toInt(), 7);
        EXPECT_TRUE(rows.value(row, q("SPSTATE")).toBool());
        EXPECT_EQ(rows.value(row, q("INPUTDATE")).toString(), q("2026-12-12 09:30:05"));
        EXPECT_EQ(rows.value(row, q("LASTDATE")).toString(), q("2026-12-12 09:30:05"));
        EXPECT_EQ(rows.value(row, q("OPERMAN")).toString(), q("张三"));
        // The goods dialog's empty price boxes: 0 at the "PriceSet" decimals.
        EXPECT_EQ(rows.value(row, q("SPFIELD1")).toString(), q("0.00"));
        EXPECT_EQ(rows.value(row, q("SPFIELD2")).toString(), q("0.00"));
    }
    // The IM code is taken from the trimmed name.
    EXPECT_EQ(rows.value(1, q("IMCODE")).toString(), q("HPG"));
}

TEST_F(MasterImportTest, ABadRowWritesNothingAndNamesItsPlaceInTheWorkbook)
{
    struct Case {
        const char *name;
        QVariantList third; // the third data row: workbook row 4
        ImportRefusal::Box box;
        const char *title;
        QStringList says;
    } cases[] = {
        {"empty code",
         {QVariant(), q("梨"), 1.0, 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Info,
         "友情提示",
         {q(MasterImport::kEmptyCode), q("第4行")}},
        {"blank code",
         {q("   "), q("梨"), 1.0, 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Info,
         "友情提示",
         {q("编码列有空值"), q("第4行")}},
        {"empty name",
         {q("G3"), q(" "), 1.0, 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Warning,
         "系统警告",
         {q("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。"), q("第4行")}},
        {"text in a price cell",
         {q("G3"), q("梨"), q("十二元"), 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Error,
         "错误提示",
         {q("导入资料失败："), q("第4行“进价”列"), q("十二元")}},
        {"text in a limit cell",
         {q("G3"), q("梨"), 1.0, 1.0, QVariant(), q("abc")},
         ImportRefusal::Box::Error,
         "错误提示",
         {q("导入资料失败："), q("第4行“下限”列")}},
        {"a price the database cannot hold",
         {q("G3"), q("梨"), 1e12, 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Error,
         "错误提示",
         {q("第4行“进价”列")}},
        {"a code longer than its column",
         {QString(101, QLatin1Char('C')), q("梨"), 1.0, 1.0, QVariant(), QVariant()},
         ImportRefusal::Box::Error,
         "错误提示",
         {q("第4行“编码”列"), q("100")}},
    };
    // Each bad row sits third, behind two good rows, so the refusal must come before anything is
    // written and the table stays empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DataSet sheet = sheetOf(goodsHeader(), {{q("G1"), q("苹果"), 1.0, 2.0, QVariant(), QVariant()},
                                                      {q("G2"), q("香蕉"), 1.0, 2.0, QVariant(), QVariant()},
                                                      c.third});
        const ImportRefusal refusal = refused(MasterImport::goods(), sheet, goodsChoices());
        // The box and title depend on the fault: Info for a missing code, Warning for a missing
        // name, Error for a cell that cannot be stored.
        EXPECT_EQ(refusal.box(), c.box);
        EXPECT_EQ(refusal.title(), q(c.title));
        for (const QString &part : c.says)
            EXPECT_TRUE(refusal.message().contains(part)) << refusal.message().toStdString();
        EXPECT_EQ(count("ZLSPINFO"), 0);
    }

    // An unreadable date of joining.
    const DataSet employees = sheetOf({q("工号"), q("姓名"), q("入职")}, {{q("E1"), q("王五"), q("2024-02-30")}});
    // The only data row is workbook row 2, and its joining day lies past the end of February, so
    // it cannot be read as a date.
    const ImportRefusal refusal = refused(MasterImport::employee(), employees,
                                          {{q("cbbCode"), q("工号")},
                                           {q("cbbName"), q("姓名")},
                                           {q("cbbDate"), q("入职")},
                                           {q("cbbSex"), q("男性")},
                                           {q("cbbState"), q("在职")},
                                           {q("cbbClass"), q("9)销售部")}});
    EXPECT_TRUE(refusal.message().startsWith(q("导入资料失败：第2行“入职”列"))) << refusal.message().toStdString();
    EXPECT_EQ(count("ZLEMPLOYEE"), 0);
}

TEST_F(MasterImportTest, RepeatedAndStoredCodesAreRefusedNamingThemAndTheirRows)
{
    // One stored goods row, whose code the sheet's last row repeats.
    execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('OLD', '旧商品')"));
    const DataSet sheet = sheetOf(goodsHeader(), {{q("G1"), q("苹果"), 1.0, 2.0, QVariant(), QVariant()},
                                                  {q("G2"), q("香蕉"), 1.0, 2.0, QVariant(), QVariant()},
                                                  {q("G1"), q("又一个苹果"), 1.0, 2.0, QVariant(), QVariant()},
                                                  {q("OLD"), q("旧"), 1.0, 2.0, QVariant(), QVariant()}});
    const ImportRefusal refusal = refused(MasterImport::goods(), sheet, goodsChoices());
    EXPECT_EQ(refusal.box(), ImportRefusal::Box::Error);
    EXPECT_EQ(refusal.title(), q("错误提示"));
    EXPECT_TRUE(refusal.message().startsWith(
        q("导入资料失败, 商品编码有重复值：\r\n\r\n可能原因1：EXCEL文件中的编码列有重复值，请检查并修改\r\n\r\n"
          "可能原因2：EXCEL文件中的编码列与软件中已存在的编码有重复，请检查并修改\r\n\r\n")))
        << refusal.message().toStdString();
    // The message lists every repeated code with all its workbook rows (G1 at rows 2 and 4), and a
    // code already stored with its own row.
    EXPECT_TRUE(refusal.message().contains(q("G1（第2行、第4行）"))) << refusal.message().toStdString();
    EXPECT_TRUE(refusal.message().contains(q("OLD（第5行）"))) << refusal.message().toStdString();
    // Only the pre-existing row is left.
    EXPECT_EQ(count("ZLSPINFO"), 1);

    // A key the database refuses at the insert (here a unique barcode) is known by its kind and
    // reported as a duplicate, with the database's own text; nothing stays written.
    execSql(QStringLiteral("CREATE UNIQUE INDEX UX_TEST_SPSN ON ZLSPINFO (SPSN)"));
    // Both rows pass the code checks; the second insert breaks the unique index, and the first row
    // must not stay written either.
    const DataSet sameBarcode = sheetOf(goodsHeader(), {{q("G1"), q("苹果"), 1.0, 2.0, q("690"), QVariant()},
                                                        {q("G2"), q("香蕉"), 1.0, 2.0, q("690"), QVariant()}});
    const ImportRefusal raced = refused(MasterImport::goods(), sameBarcode, goodsChoices());
    EXPECT_TRUE(raced.message().startsWith(q("导入资料失败, 商品编码有重复值："))) << raced.message().toStdString();
    EXPECT_TRUE(raced.message().contains(QStringLiteral("UX_TEST_SPSN"))) << raced.message().toStdString();
    EXPECT_EQ(count("ZLSPINFO"), 1);
}

TEST_F(MasterImportTest, EachKindWritesItsFixedChoicesAndAsksForThemInItsOrder)
{
    struct Case {
        const MasterImport *kind;
        const char *table;
        const char *codeColumn;
        ImportChoices choices;
        QList<std::pair<const char *, QVariant>> stored;
        QStringList warnings; // with the boxes emptied one after the other, from the last
    } cases[] = {
        {&MasterImport::goods(),
         "ZLSPINFO",
         "SPCODE",
         {{q("cbbSpCode"), q("编码")},
          {q("cbbSpName"), q("名称")},
          {q("cbbSpClass"), q("7)水果")},
          {q("cbbSpState"), q("停用")}},
         {{"CLASSID", 7}, {"SPSTATE", false}},
         {q("请选择商品编码对应的EXCEL列。"), q("请选择商品名称对应的EXCEL列。"),
          q("请选择本次导入的分类，如果没有分类选择，请新建好对应的分类再导入。"), q("请选择商品的使用状态。")}},
        {&MasterImport::partner(),
         "ZLCUSTOM",
         "CUSCODE",
         {{q("cbbCode"), q("编码")},
          {q("cbbName"), q("名称")},
          {q("cbbSpState"), q("启用")},
          {q("cbbSpClass"), q("8)客户")}},
         {{"CLASSID", 8}, {"CUSSTATE", true}, {"YSMONEY", 0.0}, {"YFMONEY", 0.0}},
         {q("请选择编码对应的EXCEL列。"), q("请选择名称对应的EXCEL列。"), q("请选择使用状态。"),
          q("请选择本次导入的分类，如没有分类，请新建好对应的分类再导。")}},
        {&MasterImport::employee(),
         "ZLEMPLOYEE",
         "EMPCODE",
         {{q("cbbCode"), q("编码")},
          {q("cbbName"), q("名称")},
          {q("cbbSex"), q("女性")},
          {q("cbbState"), q("离职")},
          {q("cbbClass"), q("9)销售部")}},
         {{"CLASSID", 9}, {"EMPSEX", q("女性")}, {"EMPSTATE", false}, {"EMPINDATE", QDate(2026, 12, 12)}},
         {q("请选择工号对应的EXCEL列。"), q("请选择姓名对应的EXCEL列。"), q("请选择性别。"),
          q("请选择职员的在职状态。"), q("请选择本次导入的分类，如没有选择，请新建好对应的分类再导。")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        MasterImporter importer(dm(), *c.kind);
        // Emptying a box makes its warning the first one due, until an earlier box is empty too.
        ImportChoices choices = c.choices;
        // Warning order is code box, name box, then the kind's own choice boxes in their listed
        // order.
        QStringList boxes = {c.kind->codeBox().box, c.kind->nameBox().box};
        for (const ImportChoiceBox &box : c.kind->choices)
            boxes << box.box;
        ASSERT_EQ(boxes.size(), c.warnings.size());
        // Boxes are emptied from the last forward, so each newly emptied box comes earlier than
        // every other empty one. missingBox must report it, which shows it returns the first empty
        // box in that order.
        for (qsizetype i = boxes.size() - 1; i >= 0; --i) {
            choices.insert(boxes[i], QString());
            const auto missing = importer.missingBox(choices);
            ASSERT_TRUE(missing.has_value());
            EXPECT_EQ(missing->box, boxes[i]);
            EXPECT_EQ(missing->warning, c.warnings[i]);
        }
        // With every box filled, nothing is reported missing.
        EXPECT_FALSE(importer.missingBox(c.choices).has_value());

        // A sheet without a date column: the employee joined today.
        const DataSet sheet = sheetOf({q("编码"), q("名称")}, {{q("X1"), q(" 李 四 ")}, {q("X2"), q("赵六")}});
        // The sheet has only code and name, so employees get the frozen clock's day as EMPINDATE,
        // and partners start with both money columns at 0.
        EXPECT_EQ(importer.run(sheet, c.choices), 2);
        for (const auto &[column, expected] : c.stored)
            EXPECT_EQ(value(c.table, c.codeColumn, "X1", column), expected) << column;
        // The name is trimmed at its ends but keeps its inner space.
        EXPECT_EQ(value(c.table, c.codeColumn, "X1", c.kind->nameColumn.toLatin1().constData()).toString(), q("李 四"));
        // The inner space adds nothing to the IM code, which holds one letter per character.
        EXPECT_EQ(value(c.table, c.codeColumn, "X1", "IMCODE").toString(), q("LS"));
    }
}

TEST_F(MasterImportTest, OptionalTextsUnmappedOrEmptyAreStoredAsEmptyTextsNotNull)
{
    struct Case {
        const MasterImport *kind;
        const char *table;
        const char *codeColumn;
        ImportChoices required;
        QList<std::pair<const char *, const char *>> texts; // optional text box, its column
    } cases[] = {
        {&MasterImport::goods(),
         "ZLSPINFO",
         "SPCODE",
         {{q("cbbSpCode"), q("编码")},
          {q("cbbSpName"), q("名称")},
          {q("cbbSpClass"), q("7)水果")},
          {q("cbbSpState"), q("启用")}},
         {{"cbbPinPai", "SPPINPAI"},
          {"cbbColor", "SPCOLOR"},
          {"cbbSpKg", "SPKG"},
          {"cbbSpDw", "SPDW"},
          {"cbbSpSn", "SPSN"},
          {"cbbSpNote", "SPNOTE"}}},
        {&MasterImport::partner(),
         "ZLCUSTOM",
         "CUSCODE",
         {{q("cbbCode"), q("编码")},
          {q("cbbName"), q("名称")},
          {q("cbbSpState"), q("启用")},
          {q("cbbSpClass"), q("8)客户")}},
         {{"cbbAddr", "CUSADDR"},
          {"cbbPhone", "CUSPHONE"},
          {"cbbEmail", "CUSEMAIL"},
          {"cbbURL", "CUSURL"},
          {"cbbFax", "CUSFAX"},
          {"cbbNote", "CUSNOTE"},
          {"cbbBank", "CUSBANK"},
          {"cbbBankNo", "CUSACCNO"},
          {"cbbTax", "CUSTAXNO"},
          {"cbbMan", "CUSMAN"}}},
        {&MasterImport::employee(),
         "ZLEMPLOYEE",
         "EMPCODE",
         {{q("cbbCode"), q("编码")},
          {q("cbbName"), q("名称")},
          {q("cbbSex"), q("男性")},
          {q("cbbState"), q("在职")},
          {q("cbbClass"), q("9)销售部")}},
         {{"cbbPhone", "EMPPHONE"}, {"cbbAddr", "EMPADDR"}, {"cbbNote", "EMPNOTE"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // First only the required boxes; then every text box mapped onto a column of missing and
        // of blank cells.
        EXPECT_EQ(MasterImporter(dm(), *c.kind).run(sheetOf({q("编码"), q("名称")}, {{q("U1"), q("甲")}}), c.required),
                  1);
        QStringList header{q("编码"), q("名称")};
        QVariantList missing{q("M1"), q("乙")}, blank{q("B1"), q("丙")};
        ImportChoices mapped = c.required;
        for (const auto &[box, column] : c.texts) {
            // Sheet headers reuse the database column names, so each text doubles as the mapped
            // header and the column checked afterwards.
            header << QLatin1String(column);
            missing << QVariant();
            blank << QStringLiteral("  ");
            mapped.insert(QLatin1String(box), QLatin1String(column));
        }
        // M1 leaves every optional cell null, and B1 fills each with spaces.
        EXPECT_EQ(MasterImporter(dm(), *c.kind).run(sheetOf(header, {missing, blank}), mapped), 2);

        // All three kinds of row (unmapped, null cell, blank cell) must hold the empty text, not
        // NULL.
        for (const char *code : {"U1", "M1", "B1"})
            for (const auto &[box, column] : c.texts) {
                const QVariant stored = value(c.table, c.codeColumn, code, column);
                EXPECT_FALSE(stored.isNull()) << code << " " << column;
                EXPECT_EQ(stored.toString(), QString()) << code << " " << column;
            }
    }
}

TEST_F(MasterImportTest, ASheetWithoutDataRowsOrWithoutAMappedColumnIsRefused)
{
    // A sheet with a header but no data rows gives a Warning.
    const ImportRefusal empty = refused(MasterImport::goods(), sheetOf(goodsHeader(), {}), goodsChoices());
    EXPECT_EQ(empty.box(), ImportRefusal::Box::Warning);
    EXPECT_TRUE(empty.message().contains(q("没有数据行"))) << empty.message().toStdString();

    // Another sheet was loaded since the boxes were set.
    const ImportRefusal gone =
        refused(MasterImport::goods(), sheetOf({q("编码"), q("名称")}, {{q("G1"), q("苹果")}}), goodsChoices());
    EXPECT_EQ(gone.box(), ImportRefusal::Box::Error);
    EXPECT_TRUE(gone.message().contains(q("工作表中没有“条码”列"))) << gone.message().toStdString();
    EXPECT_EQ(count("ZLSPINFO"), 0);
}

} // namespace
