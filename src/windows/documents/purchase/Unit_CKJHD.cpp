/*
 * Builds the purchase order list on the order list base with the purchase order kind, supplier
 * texts, orderSearch turned off and a factory making TfrmCKJHDBill entry windows, then lays out
 * its columns. Beside the usual amounts, the header shows the order date ODATE, the arrived
 * quantity BILLDHQTY and DHSTATE. Each line shows its own arrived quantity, SPDHQTY.
 */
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
                .orderSearch = false},
          [](QWidget *owner) { return std::make_unique<TfrmCKJHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKJHD"));
    setWindowTitle(QStringLiteral("采购订货单管理"));

    setHeaderColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"ODATE"},
        {"BILLMAN"},
        {ColumnRun::Partner, {{"CUSCODE", QStringLiteral("供应商编码")}, {"CUSNAME", QStringLiteral("供应商")}}},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLDHQTY", QStringLiteral("已到货数量")},
        {"YSMONEY", QStringLiteral("应付金额")},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"SHMAN"},
        ColumnRun::TradeTerms,
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("收货仓库")},
        {"YHMONEY"},
        {"DHSTATE"},
    }));
    // DHSTATE takes its values from Tdm::fdCKJHDCalcFields, a callback of its own, where the
    // receipt list registers Tdm::CalcFields for NOGET.
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdCKJHDCalcFields);

    // The Goods run is given the captions 单位 and 品牌 for its unit and brand columns.
    setLineColumns(BillColumns::line({
        {"SH"},
        {ColumnRun::Goods, {{"SPDW", QStringLiteral("单位")}, {"SPPINPAI", QStringLiteral("品牌")}}},
        ColumnRun::PricedWithDiscount,
        {"SPDHQTY"},
        {"SPNOTE"},
    }));
}
