#include "windows/documents/sales/Unit_SXCH.h"

#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "windows/documents/BillPrint.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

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

    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("DBILLCODE"), QStringLiteral("订单号"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收金额"), 80, sum},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已收金额"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("FPCODE"), QStringLiteral("发票编码"), 100},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("运输费用"), 80, sum},
        {QStringLiteral("BILLTYPE"), QStringLiteral("单据类型"), 60},
        {QStringLiteral("ISOVER"), QStringLiteral("结算状态"), 60},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("发货仓库"), 100},
        {QStringLiteral("NOGET"), QStringLiteral("未收金额"), 80, sum},
    });
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("SH"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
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
