/*
 * Tests how a grid's layout is saved to and read from GridDB/<form>.db under the program folder,
 * and how footer sums find columns by caption. A save writes one key per column in section
 * DBGridParams as "position,width,visible", in visual order, replacing the section. A read applies
 * positions, widths and visibility by field name, ignoring case and unknown fields; columns the
 * file does not name follow at width 100. A missing or damaged file applies no saved entry and
 * sets every width to 100, keeping the current order. The fixture points sAppPath at a temporary
 * folder so each test starts with no layout files.
 */
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window's grid with four columns, the program folder in a temporary folder.
class GridLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset so settings left by another test cannot change paths or flags here.
        globals() = Settings{};
        globals().sAppPath = dir.path() + QLatin1Char('/');
        grid = makeGrid();
    }

    // Design widths 80, 150, 60, 70; the two rows give SPQTY 2 + 3 = 5 and SPMONEY 10.5 + 0.25 =
    // 10.75 for the footer tests.
    static std::unique_ptr<DataGrid> makeGrid()
    {
        auto g = std::make_unique<DataGrid>();
        g->setColumns({{QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
                       {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
                       {QStringLiteral("SPQTY"), QStringLiteral("数量"), 60},
                       {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 70}});
        DataSet rows(QStringList{QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPQTY"),
                                 QStringLiteral("SPMONEY")});
        rows.appendRow({QStringLiteral("S00001"), QStringLiteral("螺丝"), 2.0, 10.5});
        rows.appendRow({QStringLiteral("S00002"), QStringLiteral("螺母"), 3.0, 0.25});
        g->setDataSet(rows);
        return g;
    }

    // Widths by logical column, whatever the visual order.
    QList<int> widths(const DataGrid &g) const
    {
        QList<int> w;
        for (int c = 0; c < g.columnCount(); ++c)
            w << g.columnWidth(c);
        return w;
    }

    // Creates GridDB first, since QFile does not create missing folders; an ASSERT here ends only
    // this helper.
    void writeFile(const QByteArray &content)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/GridDB"));
        QFile file(Tdm::GridLayoutPath(QStringLiteral("frmZlSp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    std::unique_ptr<DataGrid> grid;
};

TEST_F(GridLayout, RoundTripKeepsOrderVisibilityAndWidths)
{
    grid->moveColumn(3, 0); // 金额 first
    grid->setColumnVisible(1, false);
    // Traced: saved as 900, then read back as the default 100.
    grid->setColumnWidth(2, 900); // taken for damage when read back
    grid->setColumnWidth(0, 120);
    ASSERT_TRUE(DmGrid::SaveDBGridCol(QStringLiteral("frmZlSp"), grid.get()));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/GridDB/frmZlSp.db")));
    EXPECT_TRUE(IniFile(Tdm::GridLayoutPath(QStringLiteral("frmZlSp"))).sectionExists(QStringLiteral("DBGridParams")));

    auto reopened = makeGrid();
    DmGrid::GetDBGridCol(QStringLiteral("frmZlSp"), reopened.get());
    // SPMONEY first, then the rest in their original order, as moved before saving.
    EXPECT_EQ(reopened->visualOrder(), (QList<int>{3, 0, 1, 2}));
    EXPECT_FALSE(reopened->isColumnVisible(1));
    EXPECT_TRUE(reopened->isColumnVisible(0));
    // Column 0 keeps its 120, column 1 its design 150, column 2's 900 falls to 100 and column 3
    // keeps 70.
    EXPECT_EQ(widths(*reopened), (QList<int>{120, 150, 100, 70}));

    // Saving again replaces the section rather than adding to it.
    reopened->setColumnVisible(1, true);
    // Moving column 3 to visual position 3 restores the natural order, which the third read
    // confirms.
    reopened->moveColumn(3, 3);
    ASSERT_TRUE(DmGrid::SaveDBGridCol(QStringLiteral("frmZlSp"), reopened.get()));
    // Four keys, one per column: the second save replaced the section.
    EXPECT_EQ(IniFile(Tdm::GridLayoutPath(QStringLiteral("frmZlSp"))).keys(QStringLiteral("DBGridParams")).size(), 4);
    auto third = makeGrid();
    DmGrid::GetDBGridCol(QStringLiteral("frmZlSp"), third.get());
    EXPECT_EQ(third->visualOrder(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(third->isColumnVisible(1));
}

// A layout that cannot be saved (here its file is a folder, which is never written over) is
// said the first time; the grid is saved at every closing, so the next tries say nothing. Each
// layout file is said once.
TEST_F(GridLayout, ALayoutThatCannotBeSavedIsSaidOnceAFile)
{
    // Two forms, so the warning is shown once per layout file, not once for the program.
    for (const char *form : {"frmZlSp", "frmZlKh"}) {
        SCOPED_TRACE(form);
        const QString path = Tdm::GridLayoutPath(QLatin1String(form));
        // A folder at the file's path makes every save fail.
        ASSERT_TRUE(QDir().mkpath(path));
        ScriptedResponder responder;
        responder.answerYes();
        EXPECT_FALSE(DmGrid::SaveDBGridCol(QLatin1String(form), grid.get()));
        // The second failing save for the same file shows nothing, as the single recorded box
        // proves.
        EXPECT_FALSE(DmGrid::SaveDBGridCol(QLatin1String(form), grid.get()));
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, QStringLiteral("系统警告"));
        // The text names the layout file's full path.
        EXPECT_EQ(
            responder.shown()[0].text,
            QStringLiteral("表格的列宽和顺序没有保存，下次打开时仍按原来的显示。\n配置文件 %1 不是普通文件，不能读取。")
                .arg(path));
    }
}

TEST_F(GridLayout, MissingOrDamagedFilesGiveDefaultWidths)
{
    struct Case {
        const char *what;
        // An empty content means the file was removed and not written again.
        QByteArray content; // empty: no file
    } cases[] = {
        {"no file", QByteArray()},
        {"no section", QByteArray("[Other]\nSPCODE=0,120,1\n")},
        {"unreadable entry", QByteArray("[DBGridParams]\nSPCODE=0,120,1\nSPNAME=zz\n")},
        {"binary garbage", QByteArray("\x01\x02\xff\xfe=\x00[", 7)},
    };
    for (const Case &c : cases) {
        QFile::remove(Tdm::GridLayoutPath(QStringLiteral("frmZlSp")));
        if (!c.content.isEmpty())
            writeFile(c.content);
        auto g = makeGrid();
        // Moved before reading, so the expected order {2, 0, 1, 3} shows a failed read keeps the
        // current order.
        g->moveColumn(2, 0);
        DmGrid::GetDBGridCol(QStringLiteral("frmZlSp"), g.get());
        // Even the design widths 80, 150, 60, 70 become 100.
        EXPECT_EQ(widths(*g), (QList<int>{100, 100, 100, 100})) << c.what;
        EXPECT_EQ(g->visualOrder(), (QList<int>{2, 0, 1, 3})) << c.what;
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(g->isColumnVisible(column)) << c.what;
    }
}

TEST_F(GridLayout, ColumnsTheFileDoesNotNameComeLastAtDefaultWidth)
{
    // spmoney matches SPMONEY ignoring case, NOSUCHFIELD is ignored, and SPCODE goes to position
    // 1, hidden, width 110.
    writeFile("[DBGridParams]\nspmoney=0,90,1\nSPCODE=1,110,0\nNOSUCHFIELD=2,50,1\n");
    DmGrid::GetDBGridCol(QStringLiteral("frmZlSp"), grid.get());
    // SPNAME and SPQTY, not named, follow in their logical order at width 100.
    EXPECT_EQ(grid->visualOrder(), (QList<int>{3, 0, 1, 2}));
    EXPECT_EQ(widths(*grid), (QList<int>{110, 100, 100, 90}));
    EXPECT_FALSE(grid->isColumnVisible(0));
}

// A layout file of 50,000 saved columns, however it came to be, is read whole and then replaced
// by the grid's own columns in one write.
TEST_F(GridLayout, FiftyThousandSavedColumnsAreReadAndReplacedBySaving)
{
    QByteArray content("[DBGridParams]\n");
    // Keys F00000 to F49999 at positions 2 to 50001, none a field of the grid.
    for (int i = 0; i < 50000; ++i)
        content += 'F' + QByteArray::number(i).rightJustified(5, '0') + '=' + QByteArray::number(i + 2) + ",80,1\n";
    content += "SPMONEY=0,90,1\nSPQTY=1,70,0\n";
    writeFile(content);
    DmGrid::GetDBGridCol(QStringLiteral("frmZlSp"), grid.get());
    // SPMONEY at 0 and SPQTY at 1 come first; SPCODE and SPNAME follow; the 50,000 unknown keys
    // take no place.
    EXPECT_EQ(grid->visualOrder(), (QList<int>{3, 2, 0, 1}));
    EXPECT_EQ(widths(*grid), (QList<int>{100, 100, 70, 90}));
    EXPECT_FALSE(grid->isColumnVisible(2));

    ASSERT_TRUE(DmGrid::SaveDBGridCol(QStringLiteral("frmZlSp"), grid.get()));
    const IniFile ini(Tdm::GridLayoutPath(QStringLiteral("frmZlSp")));
    const QString section = QStringLiteral("DBGridParams");
    // Only the grid's four fields remain, in visual order; the 50,000 others are gone.
    EXPECT_EQ(ini.keys(section), (QStringList{QStringLiteral("SPMONEY"), QStringLiteral("SPQTY"),
                                              QStringLiteral("SPCODE"), QStringLiteral("SPNAME")}));
    EXPECT_EQ(ini.readString(section, QStringLiteral("SPQTY"), QString()), QStringLiteral("1,70,0"));
    // SPNAME: position 3, default width 100, visible.
    EXPECT_EQ(ini.readString(section, QStringLiteral("SPNAME"), QString()), QStringLiteral("3,100,1"));
}

TEST_F(GridLayout, FooterSumsFollowTheUsersCaptions)
{
    // Idle timer stopped so nothing runs on its own during the test.
    Tdm module;
    module.setIdleTimerRunning(false);
    module.fdMemField.setColumns({QStringLiteral("FTABLENAME"), QStringLiteral("FFIELDNAME"),
                                  QStringLiteral("SHOWNAME"), QStringLiteral("FLAG")});
    // A user caption renaming ZLSPINFO's SPMONEY to 货款, applied to grid column 3 by GetFieldInfo.
    module.fdMemField.appendRow(
        {QStringLiteral("ZLSPINFO"), QStringLiteral("SPMONEY"), QStringLiteral("货款"), QString()});
    DmGrid::GetFieldInfo(grid.get(), Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));

    // The design caption no longer names a column; a caption nobody has changes nothing.
    DmGrid::DBGridEhSum(grid.get(), QStringLiteral("金额,无此列"), FooterValueType::Sum);
    EXPECT_TRUE(grid->sumListActive());
    // The sum list is switched on even when no caption matches; column 3 stays without a footer.
    EXPECT_EQ(grid->model()->footerValueType(3), FooterValueType::None);

    grid->model()->setDisplayFormat(QStringLiteral("SPMONEY"), QStringLiteral("0.00"));
    DmGrid::DBGridEhSum(grid.get(), QStringLiteral("数量,货款"), FooterValueType::Sum);
    // Formatted with "0.00": 10.5 + 0.25 = 10.75.
    EXPECT_EQ(grid->footerText(3), QStringLiteral("10.75"));
    EXPECT_EQ(grid->footerText(2), QStringLiteral("5"));
    // SPCODE was not listed, so its footer is empty.
    EXPECT_EQ(grid->footerText(0), QString());
}

TEST_F(GridLayout, FooterCaptionsIgnoreCase)
{
    grid->setColumnTitle(2, QStringLiteral("Qty"));
    // "qTY" matches the caption "Qty" ignoring case.
    DmGrid::DBGridEhSum(grid.get(), QStringLiteral("qTY"), FooterValueType::Sum);
    EXPECT_EQ(grid->model()->footerValueType(2), FooterValueType::Sum);
    EXPECT_EQ(grid->footerText(2), QStringLiteral("5"));
}

} // namespace
