/*
 * Builds the sales delivery entry window on the ordered trade bill base and adds copy commands: N4
 * gets new text and is shown, and N5 and N6 are added to mMenu. Each of the three passes its own
 * source type to copyLinesFrom, which lets the user pick a document of that type and replaces the
 * current lines with copies of the chosen ones.
 */
#include "windows/documents/sales/Unit_SXCHBill.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/Unit_SelectOtherBill.h"

#include <QAction>
#include <QMenu>

TfrmSXCHBill::TfrmSXCHBill(QWidget *parent)
    : TfrmOrderedTradeBill(BillKind::salesDelivery(), QStringLiteral("frmSXCHBill"),
                           Texts{QStringLiteral("新建销售送货单"), QStringLiteral("编辑销售送货单"),
                                 QStringLiteral("查看销售送货单"), QStringLiteral("btSXCH"),
                                 QStringLiteral("审核成功")},
                           parent)
{
    N4->setText(QStringLiteral("从采购进货单中选择"));
    N4->setVisible(true);
    N5 = mMenu->addAction(QStringLiteral("从其它入库单中选择"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = mMenu->addAction(QStringLiteral("从生产入库单中选择"));
    N6->setObjectName(QStringLiteral("N6"));
    connect(N4, &QAction::triggered, this, &TfrmSXCHBill::N4Click);
    connect(N5, &QAction::triggered, this, &TfrmSXCHBill::N5Click);
    connect(N6, &QAction::triggered, this, &TfrmSXCHBill::N6Click);

    // Fifteen widths are set before FormCreate runs.
    setColumnWidths({40, 66, 107, 76, 42, 105, 57, 47, 60, 57, 40, 65, 68, 54, 40});
    FormCreate();
}

TfrmSXCHBill::~TfrmSXCHBill() = default;

void TfrmSXCHBill::copyLinesFrom(const QString &sourceType)
{
    // A document opened for viewing ignores the copy commands, so its lines stay untouched.
    if (FOpt == otView)
        return;
    // The picker lives on the stack for this call only, and the source type is handed to it before
    // it is shown.
    TfrmSelectOtherBill picker(this);
    picker.FstrBillType = sourceType;
    picker.ShowModal();
    // If nothing was chosen, the lines stay as they were. Otherwise replaceLines takes the copies
    // made by TakenLines::copiedLines for that source type.
    if (picker.chose())
        replaceLines(TakenLines::copiedLines(picker.chosenLines(), sourceType));
}

void TfrmSXCHBill::N4Click()
{
    copyLinesFrom(QStringLiteral("JH"));
}

void TfrmSXCHBill::N5Click()
{
    copyLinesFrom(QStringLiteral("RK"));
}

void TfrmSXCHBill::N6Click()
{
    copyLinesFrom(QStringLiteral("SC"));
}
