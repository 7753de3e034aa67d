#include "windows/documents/sales/Unit_SXCH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QAction>
#include <QCloseEvent>

TfrmSXCH::TfrmSXCH(QWidget *parent)
    : TfrmSettledTradeList(
          BillKind::salesDelivery(), QStringLiteral("mmSXCH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张销售送货单后点查看。"),
                .printType = QStringLiteral("btSXCH"),
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("YHMONEY"),
                                QStringLiteral("YSMONEY"), QStringLiteral("WLMONEY"), QStringLiteral("NOGET")}},
          [](QWidget *owner) { return std::make_unique<TfrmSXCHBill>(owner); },
          SettledTexts{QStringLiteral("没有销售送货单据。"), QStringLiteral("g1")}, parent)
{
    setObjectName(QStringLiteral("frmSXCH"));
    setWindowTitle(QStringLiteral("销售送货单管理"));
    frmSXCH = this;

    DBGridMain->setColumns(BillColumns::header({
        {"BILLCODE"}, {"DDATE"},     {"BILLMAN"},   {"CUSCODE"}, {"CUSNAME"},   {"CUSADDR"},  {"CUSPHONE"},
        {"CUSMAN"},   {"DBILLCODE"}, {"BILLMONEY"}, {"BILLQTY"}, {"YHMONEY"},   {"YSMONEY"},  {"GETEDMONEY"},
        {"BILLNOTE"}, {"ISSH"},      {"ISPRINT"},   {"OPERMAN"}, {"INPUTDATE"}, {"LASTDATE"}, {"FPCODE"},
        {"SHMAN"},    {"MONEYTYPE"}, {"SHTYPE"},    {"WLMONEY"}, {"BILLTYPE"},  {"ISOVER"},   {"MYBILLCODE"},
        {"CARNO"},    {"CKNAME"},    {"NOGET"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns(BillColumns::line({
        {"SH", QStringLiteral("SH")},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPDW"},
        {"SPPINPAI"},
        {"SPCOLOR"},
        {"SPSN"},
        {"SPQTY"},
        {"SPPRICE"},
        {"JK"},
        {"JKPRICE"},
        {"SPMONEY"},
        {"SPNOTE"},
    }));
    DBGridDetail->setColumnVisible(0, false);
}

TfrmSXCH::~TfrmSXCH()
{
    if (frmSXCH == this)
        frmSXCH = nullptr;
}

void TfrmSXCH::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXCH == this)
        frmSXCH = nullptr;
}
