#include "windows/documents/warehouse/Unit_SPCKBill.h"

#include "engine/documents/BillKind.h"

TfrmSPCKBill::TfrmSPCKBill(QWidget *parent)
    : TfrmInOutBill(
          BillKind::otherIssue(), QStringLiteral("frmSPCKBill"),
          Texts{.newCaption = QStringLiteral("新建其它出库单"),
                .editCaption = QStringLiteral("编辑其它出库单"),
                .viewCaption = QStringLiteral("查看其它出库单"),
                .printType = QStringLiteral("btSPCK"),
                .stockQuestion = QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                .approvedMessage = QStringLiteral("审核成功"),
                .party = optionalPartner(QStringLiteral("出货仓库"), QStringLiteral("CK")),
                .tradeTerms = false},
          InOut{QStringLiteral("出库类型"), 11, QStringLiteral("请选择出库类型。"), true}, parent)
{
    FormCreate();
}
