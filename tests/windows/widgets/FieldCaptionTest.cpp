/*
 * Tests how field captions from the dictionary copy fdMemField retitle grid columns and how a
 * single caption is picked. FieldCaptions uses a module with no connection and fills fdMemField by
 * hand. It checks DmGrid::GetFieldInfo, which retitles a grid's columns, and GetFieldInfoOnlyOne,
 * which picks one caption or returns a default. CaptionStore works on a real account set. It saves
 * captions with FieldCaptionStore::SaveCaption and checks that the SYSFIELDINFO table and the
 * in-memory copy agree.
 */
#include "engine/core/FieldCaptionStore.h"
#include "engine/core/UnitDm.h"
#include "support/DmTest.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <gtest/gtest.h>

namespace {

// A data module without a connection whose dictionary copy a test fills.
class FieldCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        module.setIdleTimerRunning(false);
        // The columns are those of SYSFIELDINFO that CaptionStore reads back.
        module.fdMemField.setColumns({QStringLiteral("FTABLENAME"), QStringLiteral("FFIELDNAME"),
                                      QStringLiteral("SHOWNAME"), QStringLiteral("FLAG")});
        // Each column is given as its field and its design-time title. The mixed-case "CusName"
        // shows that field matching ignores case.
        grid.setColumns({{QStringLiteral("CUSCODE"), QStringLiteral("编码")},
                         {QStringLiteral("CusName"), QStringLiteral("名称")},
                         {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话")}});
    }
    // The caption is a QVariant so that a test can store a null one.
    void add(const char *table, const char *field, const QVariant &caption, const char *flag = "")
    {
        module.fdMemField.appendRow(
            {QString::fromUtf8(table), QString::fromUtf8(field), caption, QString::fromUtf8(flag)});
    }
    QStringList titles() const
    {
        QStringList t;
        for (int c = 0; c < grid.columnCount(); ++c)
            t << grid.columnTitle(c);
        return t;
    }

    Tdm module;
    DataGrid grid;
};

TEST_F(FieldCaptions, GridTakesTheCaptionsOfItsTable)
{
    add("ZLCUSTOM", "CUSNAME", QStringLiteral(" 客户名称 "));
    add("ZLCUSTOM", "cuscode", QStringLiteral("旧编码"));
    add("ZLCUSTOM", "CUSCODE", QStringLiteral("客户编码")); // the later row wins
    add("ZLCUSTOM", "NOSUCHFIELD", QStringLiteral("无"));   // no such column: ignored
    add("ZLSPINFO", "CUSPHONE", QStringLiteral("别的表"));  // another table
    // Table matching ignores case, and CUSNAME's caption is trimmed. For CUSCODE the later row
    // wins. The NOSUCHFIELD row and the other table's row change nothing, and the return value is
    // empty.
    EXPECT_EQ(DmGrid::GetFieldInfo(&grid, Tdm::FieldInfoFilter(QStringLiteral("zlcustom"))), QString());
    EXPECT_EQ(titles(),
              (QStringList{QStringLiteral("客户编码"), QStringLiteral("客户名称"), QStringLiteral("联系电话")}));
}

TEST_F(FieldCaptions, FiltersThatMatchNoRowLeaveTheGridAsDesigned)
{
    add("ZLCUSTOM", "CUSNAME", QStringLiteral("客户名称"));
    // None of these filters matches a row. The quoted text is compared as a literal table name, no
    // SXCH or CUSCODE row exists, and the table is empty in the last one.
    const CaptionFilter filters[] = {
        Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM' OR '1'='1")),
        Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM")).withFlag(QStringLiteral("SXCH")),
        Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM")).withField(QStringLiteral("CUSCODE")),
        Tdm::FieldInfoFilter(QString())};
    for (const CaptionFilter &filter : filters) {
        EXPECT_EQ(DmGrid::GetFieldInfo(&grid, filter), QString()) << filter.table.toStdString();
        // When nothing matches, the given default comes back unchanged.
        EXPECT_EQ(module.GetFieldInfoOnlyOne(QStringLiteral("默认"), filter), QStringLiteral("默认"))
            << filter.table.toStdString();
    }
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("联系电话")}));
}

TEST_F(FieldCaptions, OneCaptionByTableFamilyAndField)
{
    add("BUSBILL", "CUSNAME", QStringLiteral("供应商"), "CKJH");
    add("BUSBILL", "CUSNAME", QStringLiteral("客户"), "SXCH");
    add("BUSBILL", "CUSNAME", QStringLiteral("客户2"), "SXCH");
    add("BUSBILL", "BILLNOTE", QVariant(), "SXCH");
    add("O'HARA", "X", QStringLiteral("引号"));
    const QString def = QStringLiteral("默认");
    // Table, flag and field all match ignoring case. Of the two SXCH rows the first wins, unlike
    // the grid, where the later row wins.
    EXPECT_EQ(module.GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("sxch"),
                                                                   QStringLiteral("CusName"))),
              QStringLiteral("客户")); // the first row
    EXPECT_EQ(module.GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("CKJH"),
                                                                   QStringLiteral("CUSNAME"))),
              QStringLiteral("供应商"));
    EXPECT_EQ(module.GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("SXTH"),
                                                                   QStringLiteral("CUSNAME"))),
              def);
    // A null caption gives an empty string, not the default.
    EXPECT_EQ(module.GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("SXCH"),
                                                                   QStringLiteral("BILLNOTE"))),
              QString()); // an empty caption as stored
    // The quote in the table name is matched literally. With no grid, the matching caption is
    // returned.
    EXPECT_EQ(DmGrid::GetFieldInfo(nullptr, Tdm::FieldInfoFilter(QStringLiteral("o'hara"))), QStringLiteral("引号"));
    EXPECT_EQ(DmGrid::GetFieldInfo(nullptr, Tdm::FieldInfoFilter(QStringLiteral("NONE"))), QString());
}

// Writing the dictionary on a real account set.
class CaptionStore : public DmTest {
protected:
    QStringList stored()
    {
        QStringList rows;
        const DataSet all = dm().query(
            QStringLiteral("SELECT FTABLENAME, FFIELDNAME, SHOWNAME, FLAG FROM SYSFIELDINFO ORDER BY FLAG, SHOWNAME"));
        for (int r = 0; r < all.rowCount(); ++r)
            rows << QStringList{all.value(r, 0).toString(), all.value(r, 1).toString(), all.value(r, 2).toString(),
                                all.value(r, 3).toString()}
                        .join(QLatin1Char('/'));
        return rows;
    }
};

TEST_F(CaptionStore, RenamingWritesOneRowPerTableFieldAndFamily)
{
    execSql(QStringLiteral("DELETE FROM SYSFIELDINFO"));
    // The in-memory copy is reloaded so that it and the table both start empty.
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));

    // The field is trimmed and matched ignoring case, and the caption is trimmed. Four saves leave
    // two rows, one per flag, because repeated SXCH saves replace the caption instead of adding a
    // row.
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("busbill"), QStringLiteral(" CUSNAME "), QStringLiteral("SXCH"),
                                   QStringLiteral(" 客户 "));
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("BUSBILL"), QStringLiteral("CUSNAME"), QStringLiteral("CKJH"),
                                   QStringLiteral("供应商"));
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("BUSBILL"), QStringLiteral("CusName"), QStringLiteral("SXCH"),
                                   QStringLiteral("购货单位"));
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("BUSBILL"), QStringLiteral("CUSNAME"), QStringLiteral("SXCH"),
                                   QStringLiteral("购货单位"));
    // Rows come back ordered by FLAG and then SHOWNAME, so CKJH comes before SXCH.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("BUSBILL/CUSNAME/供应商/CKJH"),
                                     QStringLiteral("BUSBILL/CUSNAME/购货单位/SXCH")}));

    // The copy in memory says the same, so a window opened now shows the caption.
    ASSERT_EQ(dm().fdMemField.rowCount(), 2);
    const QString def = QStringLiteral("默认");
    EXPECT_EQ(dm().GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("SXCH"),
                                                                 QStringLiteral("CUSNAME"))),
              QStringLiteral("购货单位"));
    EXPECT_EQ(dm().GetFieldInfoOnlyOne(def, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("CKJH"),
                                                                 QStringLiteral("CUSNAME"))),
              QStringLiteral("供应商"));
}

TEST_F(CaptionStore, ARowAddedTwiceGetsTheNewCaptionEverywhere)
{
    // Two clients that added the same row: the row applied last must not keep the old caption.
    execSql(QStringLiteral("DELETE FROM SYSFIELDINFO"));
    // These two rows differ only in their caption and are inserted around SaveCaption.
    for (int i = 0; i < 2; ++i)
        execSql(
            QStringLiteral(
                "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('ZLSPINFO', 'SPNAME', ?, '')"),
            {QStringLiteral("旧名%1").arg(i)});
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));
    FieldCaptionStore::SaveCaption(dm(), QStringLiteral("ZLSPINFO"), QStringLiteral("SPNAME"), QString(),
                                   QStringLiteral("品名"));
    // Both rows get the new caption, not just one of them.
    EXPECT_EQ(stored(),
              (QStringList{QStringLiteral("ZLSPINFO/SPNAME/品名/"), QStringLiteral("ZLSPINFO/SPNAME/品名/")}));

    DataGrid grid;
    grid.setColumns({{QStringLiteral("SPNAME"), QStringLiteral("商品名称")}});
    // The grid reads the in-memory copy, which SaveCaption updated as well.
    DmGrid::GetFieldInfo(&grid, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
    EXPECT_EQ(grid.columnTitle(0), QStringLiteral("品名"));
}

} // namespace
