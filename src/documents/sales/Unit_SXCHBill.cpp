#include "documents/sales/Unit_SXCHBill.h"

#include "documents/BillKind.h"

#include <QLabel>
#include <QLineEdit>

TfrmSXCHBill::TfrmSXCHBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::salesDelivery(), QStringLiteral("frmSXCHBill"),
                        Texts{QStringLiteral("新建销售送货单"), QStringLiteral("编辑销售送货单"),
                              QStringLiteral("查看销售送货单"), QStringLiteral("btSXCH"),
                              QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                              QStringLiteral("审核成功")},
                        parent)
{
    lbFPCode = headerLabel(QStringLiteral("发票号码"), "lbFPCode");
    edtFPCode = headerEdit("edtFPCode");
    lbDBillCode = headerLabel(QStringLiteral("订单号"), "lbDBillCode");
    edtDBillCode = headerEdit("edtDBillCode");
    layOutHeader({{lbFPCode, edtFPCode}, {lbDBillCode, edtDBillCode}}, 1);
    setColumnWidths({40, 66, 107, 76, 42, 105, 57, 47, 60, 57, 40, 65, 68, 54, 40});
    FormCreate();
}

TfrmSXCHBill::~TfrmSXCHBill() = default;

void TfrmSXCHBill::clearOwnHeader()
{
    edtFPCode->clear();
    edtDBillCode->clear();
}

void TfrmSXCHBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    edtFPCode->setText(header.value(0, QStringLiteral("FPCODE")).toString().trimmed());
    // A copy names no order, so that approving it cannot advance the source's order a second time.
    edtDBillCode->setText(asCopy ? QString() : header.value(0, QStringLiteral("DBILLCODE")).toString().trimmed());
}

void TfrmSXCHBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("DBILLCODE"), edtDBillCode->text().trimmed());
    header.setText(QStringLiteral("FPCODE"), edtFPCode->text().trimmed());
}

QList<QWidget *> TfrmSXCHBill::ownInputs() const
{
    return {edtFPCode, edtDBillCode};
}

QList<std::pair<QLabel *, const char *>> TfrmSXCHBill::ownCaptionLabels() const
{
    return {{lbDBillCode, "DBILLCODE"}, {lbFPCode, "FPCODE"}};
}
