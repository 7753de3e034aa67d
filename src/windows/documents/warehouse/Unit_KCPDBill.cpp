/*
 * Builds the stock-take bill window on the trade bill form and adds a menu action that replaces
 * its lines with a scanner file's rows, through TfrmExportInPD and stockTakeLines.
 */
#include "windows/documents/warehouse/Unit_KCPDBill.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillFlow.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/StockTakeImport.h"
#include "windows/documents/StockBillForms.h"
#include "windows/documents/warehouse/Unit_ExportInPD.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QAction>
#include <QMenu>

TfrmKCPDBill::TfrmKCPDBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::stockTake(), QStringLiteral("frmKCPDBill"),
                        Texts{.newCaption = QStringLiteral("新建盘点单"),
                              .editCaption = QStringLiteral("编辑盘点单"),
                              .viewCaption = QStringLiteral("查看盘点单"),
                              .printType = QStringLiteral("btKCPD"),
                              .approvedMessage = QStringLiteral("审核成功")},
                        parent)
{
    layOutHeader({}, -1);
    setColumnWidths({40, 94, 99, 81, 69, 63, 81, 76, 85, 85, 85, 120});
    // The action goes into the form's menu and is connected before FormCreate runs.
    N5 = mMenu->addAction(QStringLiteral("从盘点机中导入"));
    N5->setObjectName(QStringLiteral("N5"));
    connect(N5, &QAction::triggered, this, &TfrmKCPDBill::N5Click);
    FormCreate();
}

void TfrmKCPDBill::N5Click()
{
    if (FOpt == otView)
        return;
    // The import needs the warehouse, so without one the user is told and the warehouse list drops
    // down instead of the dialog opening.
    if (warehouse().isEmpty()) {
        Tell(StockTakeImport::needsWarehouse());
        dropDownWarehouses();
        return;
    }
    Tell(StockTakeImport::replacesLines());
    TfrmExportInPD dialog(this);
    ModalSeam::exec(dialog);
    // iFlag stays false unless "生成盘点" accepted the rows, so closing the dialog any other way
    // changes nothing.
    if (!dialog.iFlag)
        return;
    StockTakeImportResult result;
    try {
        result = stockTakeLines(*dm(), warehouse(), dialog.rows());
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return;
    }
    // A non-empty question from the result must be answered yes before any line is replaced.
    if (const QString question = result.question(); !question.isEmpty() && !Ask(question))
        return;
    replaceLines(result.lines);
    // Lines beyond the grid's slot count are reported after the replacement.
    if (result.lines.size() > strGrid->lines().slotCount())
        Tell(StockTakeImport::linesCut());
}
