#include "windows/documents/sales/Unit_SXTH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/widgets/DataGrid.h"

#include <QCloseEvent>

TfrmSXTH::TfrmSXTH(QWidget *parent)
    : TfrmTradeList(
          BillKind::salesReturn(), QStringLiteral("mmSXTH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张退货单后点查看。"),
                .printType = QStringLiteral("btSXTH"),
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("WLMONEY"),
                                QStringLiteral("NOGET")}},
          [](QWidget *owner) { return std::make_unique<TfrmSXTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXTH"));
    setWindowTitle(QStringLiteral("销售退货单管理"));
    frmSXTH = this;

    DBGridMain->setColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        {"CUSCODE"},
        {"CUSNAME"},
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
        {"CKNAME", QStringLiteral("收货仓库")},
        {"GETEDMONEY", QStringLiteral("已退金额")},
        {"NOGET", QStringLiteral("未退金额")},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPSN"},
        {"SPDW"},
        {"SPPINPAI"},
        {"SPCOLOR"},
        {"SPQTY"},
        {"SPPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
    }));
}

TfrmSXTH::~TfrmSXTH()
{
    if (frmSXTH == this)
        frmSXTH = nullptr;
}

void TfrmSXTH::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXTH == this)
        frmSXTH = nullptr;
}
