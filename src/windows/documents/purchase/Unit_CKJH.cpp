#include "windows/documents/purchase/Unit_CKJH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKJH::TfrmCKJH(QWidget *parent)
    : TfrmSettledTradeList(
          BillKind::purchaseReceipt(), QStringLiteral("mmCKJH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一单后点查看。"),
                .printType = QStringLiteral("btCKJH"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("YHMONEY"),
                                QStringLiteral("YSMONEY"), QStringLiteral("WLMONEY"), QStringLiteral("NOGET")}},
          [](QWidget *owner) { return std::make_unique<TfrmCKJHBill>(owner); },
          SettledTexts{QStringLiteral("没有采购进货单据。"), QStringLiteral("N13")}, parent)
{
    setObjectName(QStringLiteral("frmCKJH"));
    setWindowTitle(QStringLiteral("采购进货管理"));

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
        {"YHMONEY"},
        {"YSMONEY", QStringLiteral("应付金额")},
        {"GETEDMONEY", QStringLiteral("已付金额")},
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
        {"WLMONEY", QStringLiteral("物流运费")},
        {"ISOVER"},
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("收货仓库")},
        {"NOGET"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW"},
        {"SPSN"},
        {"SPPINPAI"},
        {"SPCOLOR"},
        {"SPQTY"},
        {"SPPRICE"},
        {"JK"},
        {"JKPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
    }));
}
