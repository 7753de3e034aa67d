#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/LimitedWrites.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/GridExport.h"
#include "windows/widgets/Unit_SysSet.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The windows' files on a full disk: each window says the failure, and the file it was replacing
// stays as it was.

namespace {

using LimitedWrites::FailAt;

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The program folder that holds a file of it at that place below.
QString programFolder(const QString &target, int depth)
{
    QDir folder = QFileInfo(target).dir();
    for (int i = 1; i < depth; ++i)
        folder.cdUp();
    return folder.path() + QLatin1Char('/');
}

// The text of the one box shown, when it is an error or a warning; empty for any other.
QString failureShown(const ScriptedResponder &responder)
{
    EXPECT_EQ(responder.shown().size(), 1u);
    if (responder.shown().empty())
        return {};
    const ShownDialog &shown = responder.shown().front();
    return shown.kind == MsgKind::Error || shown.kind == MsgKind::Warning ? shown.text : QString();
}

class FullDisk : public DmTest {};

TEST_F(FullDisk, EveryFileOfTheWidgetsFailsWholeAndIsSaid)
{
    // Lines that the options' save leaves alone, to the size the way asks.
    const auto settings = [](FailAt at) {
        QByteArray ini = "[SysSet]\niShowWarning=0\n[Notes]\n";
        for (int i = 0; ini.size() < (at == FailAt::Write ? 24000 : 6000); ++i)
            ini += "Note" + QByteArray::number(i) + "=kept as it was\n";
        return ini;
    };
    LimitedWrites::expectEachFailsWhole({
        {"系统参数", QStringLiteral("SysSet.ini"), settings,
         [](const QString &target, FailAt) {
             globals().sAppPath = programFolder(target, 1);
             TfrmSysSet w;
             w.show();
             w.MainPage->setCurrentWidget(w.tbSysSet);
             w.btnShowWarning->click();
             ScriptedResponder responder;
             responder.answerYes();
             {
                 const LimitedWrites::FullDisk full;
                 QTest::mouseClick(w.btnSave, Qt::LeftButton);
             }
             const QString failure = failureShown(responder);
             // A failed save keeps the window open with its edits; a save closes it.
             EXPECT_EQ(w.isVisible(), !failure.isEmpty());
             EXPECT_TRUE(w.btnShowWarning->isChecked());
             EXPECT_TRUE(failure.isEmpty() || failure.startsWith(q("保存失败，错误信息：写入文件失败：")))
                 << failure.toStdString();
             return failure;
         }},
        {"a grid's layout",
         QStringLiteral("GridDB/frmZlSp.db"),
         {},
         [](const QString &target, FailAt at) {
             globals().sAppPath = programFolder(target, 2);
             QList<GridColumn> columns;
             for (int i = 0; i < (at == FailAt::Write ? 1200 : 250); ++i)
                 columns.append({QStringLiteral("FIELD%1").arg(i), QStringLiteral("列%1").arg(i), 80});
             DataGrid grid;
             grid.setColumns(columns);
             // Only the full disk's child is told.
             ScriptedResponder responder;
             if (ChildRun::isChild())
                 responder.answerYes();
             bool saved = false;
             {
                 const LimitedWrites::FullDisk full;
                 saved = DmGrid::SaveDBGridCol(QStringLiteral("frmZlSp"), &grid);
             }
             if (saved)
                 return QString();
             const QString failure = failureShown(responder);
             EXPECT_TRUE(failure.startsWith(q("表格的列宽和顺序没有保存"))) << failure.toStdString();
             return failure;
         }},
        {"a grid's export",
         QStringLiteral("export.xls"),
         {},
         [](const QString &target, FailAt at) {
             QStandardItemModel model;
             model.setHorizontalHeaderLabels({q("编码"), q("名称")});
             for (int row = 0; row < (at == FailAt::Write ? 1500 : 2); ++row)
                 model.appendRow({new QStandardItem(QString::number(row)), new QStandardItem(q("螺丝刀"))});
             QTableView grid;
             grid.setModel(&model);
             ScriptedResponder responder;
             responder.answerYes();
             bool exported = false;
             {
                 const LimitedWrites::FullDisk full;
                 exported = ExportGridToXls(grid, target);
             }
             const QString failure = failureShown(responder);
             EXPECT_EQ(exported, failure.isEmpty());
             return failure;
         }},
    });
}

} // namespace
