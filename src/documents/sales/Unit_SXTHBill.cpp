/*
 * Builds the sales return entry window on the shared trade bill form. It adds an invoice number
 * and an order number to the header and hides the discount and amount-due fields. The header
 * overrides clear both fields, load them trimmed from row 0's FPCODE and DBILLCODE, and write them
 * back trimmed under the same names. N4 in the "更多" menu replaces the return's lines with lines
 * taken from a chosen sales delivery.
 */
#include "documents/sales/Unit_SXTHBill.h"

#include "documents/BillKind.h"
#include "documents/TakenLines.h"
#include "documents/Unit_SelectOtherBill.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TfrmSXTHBill::TfrmSXTHBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::salesReturn(), QStringLiteral("frmSXTHBill"),
                        Texts{QStringLiteral("新建销售退货单"), QStringLiteral("编辑销售退货单"),
                              QStringLiteral("查看销售退货单"), QStringLiteral("btSXTH"), QString(),
                              QStringLiteral("审核成功"), QStringLiteral("请选择退货客户。")},
                        parent)
{
    lbStock->setText(QStringLiteral("收货仓库"));
    lbFPCode = headerLabel(QStringLiteral("发票号码"), "lbFPCode");
    edtFPCode = headerEdit("edtFPCode");
    lbDBillCode = headerLabel(QStringLiteral("订单号码"), "lbDBillCode");
    edtDBillCode = headerEdit("edtDBillCode");
    layOutHeader({{lbFPCode, edtFPCode}, {lbDBillCode, edtDBillCode}}, 1);
    // No discount for all lines, none on the whole return: the amount due is the total.
    for (QWidget *w : std::initializer_list<QWidget *>{lbJK, edtJK, lbJKHint, lbYhMoney, edtYhMoney, lbYsMoney, edtYsMoney})
        w->hide();

    N4->setText(QStringLiteral("从销售送货单中选择"));
    N4->setVisible(true);
    connect(N4, &QAction::triggered, this, &TfrmSXTHBill::N4Click);

    setColumnWidths({40, 94, 99, 81, 69, 63, 81, 76, 85, 83, 40, 40});
    FormCreate();
}

TfrmSXTHBill::~TfrmSXTHBill() = default;

void TfrmSXTHBill::N4Click()
{
    // In view mode the lines may not change, so the menu item does nothing.
    if (FOpt == otView)
        return;
    TfrmSelectOtherBill picker(this);
    // The picker lists only sales deliveries.
    picker.FstrBillType = BillKind::salesDelivery().billType;
    picker.ShowModal();
    // A closed or cancelled picker leaves the current lines untouched.
    if (!picker.FIsSelect)
        return;
    replaceLines(TakenLines::returnedLines(picker.chosenLines()));
}

void TfrmSXTHBill::clearOwnHeader()
{
    edtFPCode->clear();
    edtDBillCode->clear();
}

void TfrmSXTHBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    // A copied return keeps both numbers just as a loaded one does.
    Q_UNUSED(asCopy);
    edtFPCode->setText(header.value(0, QStringLiteral("FPCODE")).toString().trimmed());
    edtDBillCode->setText(header.value(0, QStringLiteral("DBILLCODE")).toString().trimmed());
}

void TfrmSXTHBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("DBILLCODE"), edtDBillCode->text().trimmed());
    header.setText(QStringLiteral("FPCODE"), edtFPCode->text().trimmed());
}

QList<QWidget *> TfrmSXTHBill::ownInputs() const
{
    return {edtFPCode, edtDBillCode};
}

QList<std::pair<QLabel *, const char *>> TfrmSXTHBill::ownCaptionLabels() const
{
    // Each label is paired with the column name of the field it captions.
    return {{lbDBillCode, "DBILLCODE"}, {lbFPCode, "FPCODE"}};
}
