#include "windows/documents/purchase/Unit_CKTH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKTH::TfrmCKTH(QWidget *parent)
    : TfrmTradeList(
          BillKind::purchaseReturn(), QStringLiteral("mmCKTH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张退货单后点查看。"),
                .printType = QStringLiteral("btCKTH"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .copyCommand = false,
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("WLMONEY"),
                                QStringLiteral("NOGET")}},
          [](QWidget *owner) { return std::make_unique<TfrmCKTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKTH"));
    setWindowTitle(QStringLiteral("采购退货管理"));

    DBGridMain->setColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        {"CUSCODE", QStringLiteral("供应商编码")},
        {"CUSNAME", QStringLiteral("供应商")},
        {"CUSADDR"},
        {"CUSPHONE"},
        {"CUSMAN"},
        {"DBILLCODE"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLNOTE"},
        {"ISSH"},
        {"ISPRINT"},
        {"OPERMAN"},
        {"INPUTDATE"},
        {"LASTDATE"},
        {"FPCODE", QStringLiteral("发票号码")},
        {"SHMAN"},
        {"MONEYTYPE"},
        {"SHTYPE"},
        {"WLMONEY", QStringLiteral("物流费用")},
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("退货仓库")},
        {"GETEDMONEY", QStringLiteral("已退金额")},
        {"NOGET", QStringLiteral("未退金额")},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW"},
        {"SPSN"},
        {"SPCOLOR"},
        {"SPPINPAI"},
        {"SPQTY"},
        {"SPPRICE"},
        {"SPMONEY"},
        {"SPNOTE", QStringLiteral("备注")},
    }));
}
