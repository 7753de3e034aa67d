/*
 * Shows stock warnings in a fixed-size dialog. Its grid is bound to StockWarning::fdShowWarning,
 * with its column layout loaded when shown and saved whenever the dialog ends through done(). A
 * button exports the grid to Excel.
 */
#include "windows/reports/Unit_ShowStockWarning.h"

#include "engine/reports/StockWarning.h"

#include "engine/core/DataSetModel.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/UnitBaseManagerForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFormName = QStringLiteral("frmShowStockWarning");
}

TfrmShowStockWarning::TfrmShowStockWarning(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("库存警报簿"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(963, 565);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({
        {QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码")},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称")},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号")},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位")},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色")},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌")},
        {QStringLiteral("SPSN"), QStringLiteral("条形码")},
        {QStringLiteral("SPLOW"), QStringLiteral("库存下限")},
        {QStringLiteral("SPHI"), QStringLiteral("库存上限")},
        {QStringLiteral("SPQTY"), QStringLiteral("库存数量")},
    });
    // The limits and the stock quantity use the count pattern from globals().CountSet.
    for (const char *field : {"SPLOW", "SPHI", "SPQTY"})
        DBGrid->model()->setDisplayFormat(QLatin1String(field), globals().CountSet,
                                          DataSetModel::Decimals::KeptBeyondPattern);
    // Without a data module the grid gets no data set and stays empty.
    if (dm())
        DBGrid->setDataSet(StockWarning::fdShowWarning());

    Label1 = new QLabel(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    BitBtn1 = new QPushButton(QStringLiteral("导出EXCEL(&E)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Not auto-default, so focusing it does not make Enter start an export.
    BitBtn1->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmShowStockWarning::BitBtn1Click);
}

void TfrmShowStockWarning::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Saved column layout is applied after the base show, keyed by the same form name that done()
    // saves under.
    DmGrid::GetDBGridCol(kFormName, DBGrid);
}

void TfrmShowStockWarning::done(int result)
{
    // Saved before the base done() ends the dialog, so every close path stores the layout.
    DmGrid::SaveDBGridCol(kFormName, DBGrid);
    TfrmBase::done(result);
}

void TfrmShowStockWarning::BitBtn1Click()
{
    // The export of the list windows, with its file dialog and checks.
    TfrmBaseManager exporter;
    exporter.ToExcel(DBGrid, QStringLiteral("StockWarning"));
}
