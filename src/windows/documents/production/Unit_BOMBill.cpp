/*
 * Builds the bill of materials entry form on top of the product bill form. The constructor adds
 * the use state and cost price to the header, lays the product fields out eight per row below the
 * base header, and ends with FormCreate. The overridden hooks move the state and price between the
 * controls and the stored header (BILLSTATE, SPPRICE). They keep the price in step with the line
 * totals and a picked product, and carry the note and state over into each new bill.
 */
#include "windows/documents/production/Unit_BOMBill.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kInUse = QStringLiteral("使用");
const QString kStopped = QStringLiteral("停用");

} // namespace

TfrmBOMBill::TfrmBOMBill(QWidget *parent)
    : TfrmProductBillForm(BillKind::billOfMaterials(), QStringLiteral("frmBOMBill"),
                          Texts{.newCaption = QStringLiteral("新建BOM物料单"),
                                .editCaption = QStringLiteral("编辑BOM物料单"),
                                .viewCaption = QStringLiteral("查看BOM物料单"),
                                .printType = QStringLiteral("btBOM"),
                                .approvedMessage = QString()},
                          parent)
{
    lbState = headerLabel(QStringLiteral("使用状态"), "lbState");
    cbbState = new QComboBox(Panel2);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kInUse, kStopped}); // chosen from the list only
    lbPrice = headerLabel(QStringLiteral("成本单价"), "lbPrice");
    edtPrice = headerEdit("edtPrice");
    // The validator limits edtPrice to plain decimal numbers in standard notation.
    auto *numbers = new QDoubleValidator(edtPrice);
    numbers->setNotation(QDoubleValidator::StandardNotation);
    edtPrice->setValidator(numbers);

    layOutHeader({}, -1);
    // The product under the handler and the note: code, texts, state, cost price and its note.
    QList<QWidget *> product = productFields();
    product << lbState << cbbState << lbPrice << edtPrice << lbSpNote << edtSpNote;
    for (int i = 0; i < product.size(); ++i)
        Panel2Layout->addWidget(product[i], 4 + i / 8, i % 8);
    lbHint = new QLabel(QStringLiteral("说明：BOM物料单反映了产品与物料配件之间的所需关系，可应用于产品组装与拆卸单中"),
                        Panel2);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    // The hint spans all eight columns on the row after the last product row. With 12 widgets, (12
    // - 1) / 8 = 1, so it lands on row 6.
    Panel2Layout->addWidget(lbHint, 5 + (product.size() - 1) / 8, 0, 1, 8);
    lbSumQty->setText(QStringLiteral("所需数量合计"));
    lbSumMoney->setText(QStringLiteral("成本金额"));
    setColumnWidths({32, 80, 99, 81, 69, 63, 62, 58, 71, 70, 81, 106});
    // FormCreate comes last so that InitGrid runs once, with every control and column width
    // already in place.
    FormCreate();
}

TfrmBOMBill::~TfrmBOMBill() = default;

bool TfrmBOMBill::NewBill()
{
    // The note and the use state stay for the next bill entered in this window.
    const QString note = edtNote->text();
    const QString state = cbbState->currentText();
    // The values are read before the base clears the form, and they are put back only when it
    // succeeds.
    if (!TfrmTradeBillForm::NewBill())
        return false;
    edtNote->setText(note);
    cbbState->setCurrentText(state);
    return true;
}

void TfrmBOMBill::productPicked(Decimal purchasePrice)
{
    edtPrice->setText(purchasePrice.format(globals().PriceSet));
    edtSumMoney->setText(
        purchasePrice.format(globals().MoneySet)); // one unit at that price, until the lines say otherwise
}

void TfrmBOMBill::clearOwnHeader()
{
    TfrmProductBillForm::clearOwnHeader();
    // After the base clears its fields, the price shows a zero in the price format.
    edtPrice->setText(Decimal().format(globals().PriceSet));
}

void TfrmBOMBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    TfrmProductBillForm::loadOwnHeader(header, asCopy);
    // A true BILLSTATE shows 使用; anything else shows 停用.
    cbbState->setCurrentText(header.own.value(QStringLiteral("BILLSTATE")).toBool() ? kInUse : kStopped);
    edtPrice->setText(DbDecimal::fromDb(header.own.value(QStringLiteral("SPPRICE"))).format(globals().PriceSet));
}

void TfrmBOMBill::collectOwnHeader(BillRow &header) const
{
    TfrmProductBillForm::collectOwnHeader(header);
    // Stored as a boolean that is true only when the box shows 使用.
    header.set(QStringLiteral("BILLSTATE"), cbbState->currentText().trimmed() == kInUse);
    // The price as shown: the cost amount after the last recalculation, or what was typed since.
    header.setDecimal(QStringLiteral("SPPRICE"), Decimal::parse(edtPrice->text().trimmed()).value_or(Decimal()));
}

QList<QWidget *> TfrmBOMBill::ownInputs() const
{
    // The state box and the price edit are appended after the base's own inputs.
    return TfrmProductBillForm::ownInputs() << cbbState << edtPrice;
}

QList<std::pair<QLabel *, const char *>> TfrmBOMBill::ownCaptionLabels() const
{
    // Each label is paired with the header column it belongs to.
    return TfrmProductBillForm::ownCaptionLabels() << std::pair<QLabel *, const char *>{lbState, "BILLSTATE"}
                                                   << std::pair<QLabel *, const char *>{lbPrice, "SPPRICE"};
}

void TfrmBOMBill::linesTotalled(const BillTotals &totals)
{
    // One product: its cost price is the cost amount.
    edtPrice->setText(totals.money.format(globals().PriceSet));
}
