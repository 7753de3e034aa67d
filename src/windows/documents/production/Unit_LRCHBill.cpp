#include "windows/documents/production/Unit_LRCHBill.h"

#include "engine/documents/BillKind.h"

TfrmLRCHBill::TfrmLRCHBill(QWidget *parent)
    : TfrmProductionBill(
          BillKind::materialIssue(), QStringLiteral("frmLRCHBill"),
          Texts{.newCaption = QStringLiteral("新建领料出库单"),
                .editCaption = QStringLiteral("编辑领料出库单"),
                .viewCaption = QStringLiteral("查看领料出库单"),
                .printType = QStringLiteral("btLRCH"),
                .stockQuestion = QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                .approvedMessage = QStringLiteral("审核成功"),
                .party = warehouseOnly(QStringLiteral("发料仓库"), QStringLiteral("LR")),
                .tradeTerms = false},
          Production{QStringLiteral("领料部门"), QStringLiteral("领料人"), QStringLiteral("请选择领料部门。"),
                     QStringLiteral("请选择领料人。"), LineSource::BillOfMaterials},
          parent)
{
    FormCreate();
}
