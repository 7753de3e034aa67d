/*
 * Holds the stock entry forms: other receipts and issues, whose type comes from a list, and
 * warehouse transfers, which add a receiving warehouse. columnWidths gives the grid widths these
 * share with the production form. Each form moves its one header field through the clear, load and
 * collect hooks, under INOUTTYPE or INCK. goToOwnField sends a jump to that field into its list.
 */
#include "windows/documents/StockBillForms.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/Unit_SelectOtherBill.h"
#include "windows/masterdata/Unit_Group.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace StockBillForms {

QList<int> columnWidths()
{
    // Twelve widths, one per grid column in order.
    return {40, 94, 99, 81, 69, 63, 81, 76, 85, 83, 85, 120};
}

} // namespace StockBillForms

// ---- Other receipts and issues.

TfrmInOutBill::TfrmInOutBill(const BillKind &kind, const QString &windowName, Texts texts, InOut inOut, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent), m_inOut(std::move(inOut))
{
    // The type's caption and its list come from InOut, so receipts and issues differ only there.
    lbInOutType = headerLabel(m_inOut.typeCaption, "lbInOutType", true);
    edtInOutType = headerEdit("edtInOutType");
    edtInOutType->setReadOnly(true); // only its list fills it
    edtInOutTypeButton = pickerButton(edtInOutType, "edtInOutTypeButton");
    connect(edtInOutTypeButton, &QAction::triggered, this, &TfrmInOutBill::edtInOutTypeRightButtonClick);
    layOutHeader({{lbInOutType, edtInOutType}}, -1);
    setColumnWidths(StockBillForms::columnWidths());
    // Only kinds with takesReceipts show N4, which then takes the lines of other receipts.
    if (m_inOut.takesReceipts) {
        N4->setText(QStringLiteral("从其它入库单中选择"));
        N4->setVisible(true);
        connect(N4, &QAction::triggered, this, &TfrmInOutBill::N4Click);
    }
}

TfrmInOutBill::~TfrmInOutBill() = default;

void TfrmInOutBill::edtInOutTypeRightButtonClick()
{
    // In view mode the list never opens.
    if (FOpt == otView)
        return;
    TfrmGroup picker(this);
    picker.ShowME(m_inOut.typeList);
    // A blank class name from the list leaves the type as it was; otherwise the trimmed name
    // replaces it.
    if (!picker.FClassName.trimmed().isEmpty())
        edtInOutType->setText(picker.FClassName.trimmed());
}

void TfrmInOutBill::N4Click()
{
    if (FOpt == otView)
        return;
    TfrmSelectOtherBill picker(this);
    picker.FstrBillType = BillKind::otherReceipt().billType;
    picker.ShowModal();
    // Chosen lines are copied through copiedLines with the other receipt's bill type; the header
    // is not touched.
    if (picker.chose())
        replaceLines(TakenLines::copiedLines(picker.chosenLines(), BillKind::otherReceipt().billType));
}

void TfrmInOutBill::clearOwnHeader()
{
    edtInOutType->clear();
}

void TfrmInOutBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    edtInOutType->setText(header.own.text(QStringLiteral("INOUTTYPE")).trimmed());
}

void TfrmInOutBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("INOUTTYPE"), edtInOutType->text().trimmed());
}

QList<QWidget *> TfrmInOutBill::ownInputs() const
{
    return {edtInOutType};
}

QList<std::pair<QLabel *, const char *>> TfrmInOutBill::ownCaptionLabels() const
{
    return {{lbInOutType, "INOUTTYPE"}};
}

void TfrmInOutBill::goToOwnField(const QString &column)
{
    // A jump to any other column is ignored.
    if (column == QLatin1String("INOUTTYPE"))
        edtInOutTypeRightButtonClick();
}

// ---- Warehouse transfers.

TfrmTransferBill::TfrmTransferBill(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent)
{
    lbInStock = headerLabel(QStringLiteral("调入仓库"), "lbInStock", true);
    // The receiving warehouse is chosen in a warehouse box of the base; its edit text is what is
    // stored.
    cbbInStock = warehouseBox("cbbInStock");
    layOutHeader({{lbInStock, cbbInStock}}, -1);
    setColumnWidths(StockBillForms::columnWidths());
}

TfrmTransferBill::~TfrmTransferBill() = default;

QString TfrmTransferBill::receivingWarehouse() const
{
    // The value is the trimmed edit text, not the box's current index, and collectOwnHeader writes
    // it as INCK.
    return cbbInStock->currentText().trimmed();
}

void TfrmTransferBill::clearOwnHeader()
{
    cbbInStock->setEditText(QString());
}

void TfrmTransferBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    cbbInStock->setEditText(header.own.text(QStringLiteral("INCK")).trimmed());
}

void TfrmTransferBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("INCK"), receivingWarehouse());
}

QList<QWidget *> TfrmTransferBill::ownInputs() const
{
    return {cbbInStock};
}

QList<std::pair<QLabel *, const char *>> TfrmTransferBill::ownCaptionLabels() const
{
    return {{lbInStock, "INCK"}};
}

void TfrmTransferBill::goToOwnField(const QString &column)
{
    // A jump to any other column is ignored.
    if (column != QLatin1String("INCK"))
        return;
    // Focus comes first, then the list opens, so a choice can be made at once.
    cbbInStock->setFocus();
    cbbInStock->showPopup();
}
