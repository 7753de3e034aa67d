#include "windows/documents/purchase/Unit_CKJHD.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKJHD::TfrmCKJHD(QWidget *parent)
    : TfrmOrderList(
          BillKind::purchaseOrder(), QStringLiteral("mmCKJHD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张订单后点查看。"),
                .printType = QStringLiteral("btCKJHD"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .orderSearch = false,
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"), QStringLiteral("YSMONEY"),
                                QStringLiteral("WLMONEY")},
                .countFields = {QStringLiteral("BILLQTY"), QStringLiteral("BILLDHQTY")}},
          [](QWidget *owner) { return std::make_unique<TfrmCKJHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKJHD"));
    setWindowTitle(QStringLiteral("采购订货单管理"));

    DBGridMain->setColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"ODATE"},
        {"BILLMAN"},
        {"CUSCODE", QStringLiteral("供应商编码")},
        {"CUSNAME", QStringLiteral("供应商")},
        {"CUSADDR"},
        {"CUSPHONE"},
        {"CUSMAN"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLDHQTY"},
        {"YSMONEY", QStringLiteral("应付金额")},
        {"BILLNOTE"},
        {"ISSH"},
        {"ISPRINT"},
        {"OPERMAN"},
        {"INPUTDATE"},
        {"LASTDATE"},
        {"SHMAN"},
        {"MONEYTYPE"},
        {"SHTYPE"},
        {"WLMONEY", QStringLiteral("物流费用")},
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("收货仓库")},
        {"YHMONEY"},
        {"DHSTATE"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdCKJHDCalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW", QStringLiteral("单位")},
        {"SPSN"},
        {"SPPINPAI", QStringLiteral("品牌")},
        {"SPCOLOR"},
        {"SPQTY"},
        {"SPPRICE"},
        {"JK"},
        {"JKPRICE"},
        {"SPMONEY"},
        {"SPDHQTY"},
        {"SPNOTE"},
    }));
}
