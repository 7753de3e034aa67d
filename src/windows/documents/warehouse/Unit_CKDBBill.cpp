#include "windows/documents/warehouse/Unit_CKDBBill.h"

#include "engine/documents/BillKind.h"

namespace {

TfrmTradeBillForm::Party issuingWarehouse()
{
    TfrmTradeBillForm::Party party;
    party.presence = TfrmTradeBillForm::Party::Presence::None;
    party.neededForGoods = false;
    party.warehouse = QStringLiteral("调出仓库");
    party.warehouseColumn = QStringLiteral("OUTCK");
    party.chooseWarehouse = QStringLiteral("请选择调出仓库。");
    party.warehouseMissing = QStringLiteral("请选择调出仓库");
    party.defaultWarehouse = false;
    party.pickerKind = QStringLiteral("DB");
    return party;
}

} // namespace

TfrmCKDBBill::TfrmCKDBBill(QWidget *parent)
    : TfrmTransferBill(
          BillKind::warehouseTransfer(), QStringLiteral("frmCKDBBill"),
          Texts{.newCaption = QStringLiteral("新建调货单"),
                .editCaption = QStringLiteral("编辑调货单"),
                .viewCaption = QStringLiteral("查看调货单"),
                .printType = QStringLiteral("btCKDB"),
                .stockQuestion = QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                .approvedMessage = QStringLiteral("审核成功"),
                .party = issuingWarehouse(),
                .tradeTerms = false},
          parent)
{
    FormCreate();
}
