/*
 * Builds the return entry form: the invoice and a typed order number, the discount fields hidden,
 * and an N4 command that takes lines from a document of the source kind. The two numbers travel
 * under FPCODE and DBILLCODE through the clear, load and collect hooks; unlike the ordered trade
 * form, the order number has no picker.
 */
#include "windows/documents/ReturnBillForm.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/Unit_SelectOtherBill.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// sourceKind is kept by reference, so the kind passed in must outlive the form.
TfrmReturnBill::TfrmReturnBill(const BillKind &kind, const QString &windowName, Texts texts, const BillKind &sourceKind,
                               const QString &takeCaption, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent), m_sourceKind(sourceKind)
{
    lbFPCode = headerLabel(QStringLiteral("发票号码"), "lbFPCode");
    edtFPCode = headerEdit("edtFPCode");
    lbDBillCode = headerLabel(QStringLiteral("订单号码"), "lbDBillCode");
    edtDBillCode = headerEdit("edtDBillCode");
    layOutHeader({{lbFPCode, edtFPCode}, {lbDBillCode, edtDBillCode}}, 1);
    // No discount for all lines, none on the whole return: the amount due is the total.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lbJK, edtJK, lbJKHint, lbYhMoney, edtYhMoney, lbYsMoney, edtYsMoney})
        w->hide();

    // N4 is always shown here, captioned with takeCaption.
    N4->setText(takeCaption);
    N4->setVisible(true);
    connect(N4, &QAction::triggered, this, &TfrmReturnBill::N4Click);
    // The same first ten widths as StockBillForms::columnWidths(), with 40 for each of the last
    // two columns.
    setColumnWidths({40, 94, 99, 81, 69, 63, 81, 76, 85, 83, 40, 40});
}

TfrmReturnBill::~TfrmReturnBill() = default;

void TfrmReturnBill::N4Click()
{
    // In view mode the picker never opens.
    if (FOpt == otView)
        return;
    TfrmSelectOtherBill picker(this);
    // The picker offers only documents of the source kind's bill type.
    picker.FstrBillType = m_sourceKind.billType;
    picker.ShowModal();
    // Closing the picker without a choice keeps the current lines.
    if (!picker.chose())
        return;
    // The chosen lines pass through TakenLines::returnedLines before they replace the grid; the
    // header fields stay as typed.
    replaceLines(TakenLines::returnedLines(picker.chosenLines()));
}

void TfrmReturnBill::clearOwnHeader()
{
    edtFPCode->clear();
    edtDBillCode->clear();
}

void TfrmReturnBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    edtFPCode->setText(header.own.text(QStringLiteral("FPCODE")).trimmed());
    edtDBillCode->setText(header.own.text(QStringLiteral("DBILLCODE")).trimmed());
}

void TfrmReturnBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("DBILLCODE"), edtDBillCode->text().trimmed());
    header.setText(QStringLiteral("FPCODE"), edtFPCode->text().trimmed());
}

QList<QWidget *> TfrmReturnBill::ownInputs() const
{
    return {edtFPCode, edtDBillCode};
}

QList<std::pair<QLabel *, const char *>> TfrmReturnBill::ownCaptionLabels() const
{
    return {{lbDBillCode, "DBILLCODE"}, {lbFPCode, "FPCODE"}};
}
