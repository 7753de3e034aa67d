#include "windows/documents/sales/Unit_SXCHD.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QCloseEvent>

TfrmSXCHD::TfrmSXCHD(QWidget *parent)
    : TfrmOrderList(
          BillKind::customerOrder(), QStringLiteral("mmSXCHD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张订单后点查看。"),
                .printType = QStringLiteral("btSXCHD"),
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"), QStringLiteral("YSMONEY"),
                                QStringLiteral("WLMONEY")},
                .countFields = {QStringLiteral("BILLQTY"), QStringLiteral("BILLDHQTY")}},
          [](QWidget *owner) { return std::make_unique<TfrmSXCHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXCHD"));
    setWindowTitle(QStringLiteral("客户订货单管理"));
    frmSXCHD = this;

    DBGridMain->setColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"ODATE"},
        {"BILLMAN"},
        {"CUSCODE"},
        {"CUSNAME"},
        {"CUSADDR"},
        {"CUSPHONE"},
        {"CUSMAN"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLDHQTY", QStringLiteral("已交货数量")},
        {"BILLNOTE"},
        {"YSMONEY"},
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
        {"CKNAME"},
        {"YHMONEY"},
        {"DHSTATE"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdSXCHDCalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW", QStringLiteral("单位")},
        {"SPPINPAI", QStringLiteral("品牌")},
        {"SPCOLOR"},
        {"SPSN"},
        {"SPQTY"},
        {"SPPRICE"},
        {"JK"},
        {"JKPRICE"},
        {"SPMONEY"},
        {"SPDHQTY", QStringLiteral("出货数量")},
        {"SPNOTE"},
    }));
}

TfrmSXCHD::~TfrmSXCHD()
{
    if (frmSXCHD == this)
        frmSXCHD = nullptr;
}

void TfrmSXCHD::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXCHD == this)
        frmSXCHD = nullptr;
}
