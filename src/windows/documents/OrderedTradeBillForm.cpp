/*
 * Adds the invoice number and the number of the fulfilled order to the trade entry form, and fills
 * a new document from an approved order. The constructor builds both header fields and wires the
 * order button. The clear, load and collect hooks move the two texts between the edits and the
 * header row under FPCODE and DBILLCODE. The order button first asks the editor whether an order
 * may be taken now. It then opens the order picker for the current customer and copies the chosen
 * order's header fields and its open lines into the form.
 */
#include "windows/documents/OrderedTradeBillForm.h"

#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TfrmOrderedTradeBill::TfrmOrderedTradeBill(const BillKind &kind, const QString &windowName, Texts texts,
                                           QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent)
{
    lbFPCode = headerLabel(QStringLiteral("发票号码"), "lbFPCode");
    edtFPCode = headerEdit("edtFPCode");
    lbDBillCode = headerLabel(QStringLiteral("订单号"), "lbDBillCode");
    edtDBillCode = headerEdit("edtDBillCode");
    edtDBillCodeButton = pickerButton(edtDBillCode, "edtDBillCodeButton");
    connect(edtDBillCodeButton, &QAction::triggered, this, &TfrmOrderedTradeBill::edtDBillCodeRightButtonClick);
    layOutHeader({{lbFPCode, edtFPCode}, {lbDBillCode, edtDBillCode}}, 1);
}

TfrmOrderedTradeBill::~TfrmOrderedTradeBill() = default;

void TfrmOrderedTradeBill::clearOwnHeader()
{
    edtFPCode->clear();
    edtDBillCode->clear();
}

void TfrmOrderedTradeBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    edtFPCode->setText(header.own.text(QStringLiteral("FPCODE")).trimmed());
    edtDBillCode->setText(header.own.text(QStringLiteral("DBILLCODE")).trimmed());
}

void TfrmOrderedTradeBill::collectOwnHeader(BillRow &header) const
{
    // Both values are trimmed on the way out as on the way in, so stray spaces typed around a
    // number are never stored.
    header.setText(QStringLiteral("DBILLCODE"), edtDBillCode->text().trimmed());
    header.setText(QStringLiteral("FPCODE"), edtFPCode->text().trimmed());
}

QList<QWidget *> TfrmOrderedTradeBill::ownInputs() const
{
    return {edtFPCode, edtDBillCode};
}

QList<std::pair<QLabel *, const char *>> TfrmOrderedTradeBill::ownCaptionLabels() const
{
    // Each label is paired with the column whose caption it shows.
    return {{lbDBillCode, "DBILLCODE"}, {lbFPCode, "FPCODE"}};
}

void TfrmOrderedTradeBill::edtDBillCodeRightButtonClick()
{
    // In view mode the button does nothing, so a shown document is never changed by it.
    if (FOpt == otView)
        return;
    // A problem reported by orderTakingProblem is told and its field focused before any picker
    // opens, so an order can only be taken once the editor has none to report.
    if (const std::optional<BillProblem> problem = editor().orderTakingProblem()) {
        Tell(problem->notice());
        goToField(problem->column, false);
        return;
    }
    TfrmSelectDBill picker(this);
    picker.FstrCusCode = customerCode();
    // The picker is given the customer code, the order type "DH" and this document's own bill
    // type, so it offers only orders matching all three.
    picker.FstrBillType = QStringLiteral("DH");
    picker.FDBillType = tradeKind().billType;
    picker.ShowModal();
    // Closing the picker without a choice leaves the header and the lines unchanged.
    if (!picker.chose())
        return;
    // The header row of the chosen order is read through TakenLines::orderHeader; every field
    // below is copied from it.
    const BillRow order = TakenLines::orderHeader(picker.chosenHeader());
    const auto text = [&](const char *column) { return order.text(QLatin1String(column)); };
    choosePartner(BillPartner::of(order));
    cbbStock->setEditText(text("CKNAME"));
    edtShType->setText(text("SHTYPE"));
    edtMoneyType->setText(text("MONEYTYPE"));
    edtCarNo->setText(text("CARNO"));
    // Both amounts are formatted with the money setting of globals() before they are shown.
    edtWLMoney->setText(order.decimal(QStringLiteral("WLMONEY")).format(globals().MoneySet));
    edtYhMoney->setText(order.decimal(QStringLiteral("YHMONEY")).format(globals().MoneySet));
    edtDBillCode->setText(text("DBILLCODE"));
    edtNote->setText(text("BILLNOTE"));
    // The header fields are set first, then only the lines that TakenLines::openOrderLines keeps
    // from the chosen lines replace the grid.
    replaceLines(TakenLines::openOrderLines(picker.chosenLines()));
}
