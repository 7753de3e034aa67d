#include "windows/documents/warehouse/Unit_KCPDBill.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/StockTakeImport.h"
#include "windows/documents/StockBillForms.h"
#include "windows/documents/warehouse/Unit_ExportInPD.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QAction>
#include <QMenu>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");

} // namespace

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
    N5 = mMenu->addAction(QStringLiteral("从盘点机中导入"));
    N5->setObjectName(QStringLiteral("N5"));
    connect(N5, &QAction::triggered, this, &TfrmKCPDBill::N5Click);
    FormCreate();
}

void TfrmKCPDBill::N5Click()
{
    if (FOpt == otView)
        return;
    if (warehouse().isEmpty()) {
        ShowInfo(QStringLiteral("请选择盘点仓库。"), kInfoTitle);
        dropDownWarehouses();
        return;
    }
    ShowInfo(QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。"), kInfoTitle);
    TfrmExportInPD dialog(this);
    ModalSeam::exec(dialog);
    if (!dialog.iFlag)
        return;
    StockTakeImportResult result;
    try {
        result = stockTakeLines(*dm(), warehouse(), dialog.rows());
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
        return;
    }
    if (!result.unknownBarcodes.isEmpty() || !result.sharedBarcodes.isEmpty()) {
        QString text;
        if (!result.unknownBarcodes.isEmpty())
            text += QStringLiteral("没有商品使用这些条码：") + result.unknownBarcodes.join(QStringLiteral("、")) +
                    QStringLiteral("\r\n");
        if (!result.sharedBarcodes.isEmpty())
            text += QStringLiteral("多个商品使用这些条码：") + result.sharedBarcodes.join(QStringLiteral("、")) +
                    QStringLiteral("\r\n");
        if (!ShowQuestion(text + QStringLiteral("\r\n是否导入其余的商品？"), QStringLiteral("系统询问")))
            return;
    }
    replaceLines(result.lines);
    if (result.lines.size() > strGrid->lines().slotCount())
        ShowInfo(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"),
                 kInfoTitle);
}
