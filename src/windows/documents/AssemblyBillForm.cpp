/*
 * Builds the entry window of assemblies and disassemblies on top of the product bill form. The
 * constructor adds the product's quantity, unit price and amount to the header, plus a warehouse
 * box for every line beside the scan field, a warehouse box over a single cell, and the
 * bill-of-materials command. m_cost, made from the kind, decides whether the cost comes from the
 * materials; if it does, the unit price is read-only and derived. Line totals arrive through
 * linesTotalled and are kept in m_linesMoney, so showProductCost can redo the amount and price
 * whenever the totals, the quantity or the price change. N4Click takes a bill of materials,
 * remembers its lines in m_cost and sets FIsBOM; edtQtyKeyUp then scales those lines until
 * AddRecord or EditRecord forgets them.
 */
#include "windows/documents/AssemblyBillForm.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/BillGrid.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

// The product's own header columns, shared by loading, saving and going to a field.
const QString kQty = QStringLiteral("SPQTY");
const QString kPrice = QStringLiteral("SPPRICE");
const QString kMoney = QStringLiteral("SPMONEY");

TfrmTradeBillForm::Texts assemblyTexts(const BillKind &kind)
{
    // Each caption is a verb followed by the kind's title, and the print type is "bt" followed by
    // the kind's code, the same print type the list of the kind builds.
    return TfrmTradeBillForm::Texts{.newCaption = QStringLiteral("新建") + kind.title,
                                    .editCaption = QStringLiteral("编辑") + kind.title,
                                    .viewCaption = QStringLiteral("查看") + kind.title,
                                    .printType = QStringLiteral("bt") + kind.code};
}

// The number of a field as typed; none for a text that is no number.
std::optional<Decimal> typedNumber(const QLineEdit *edit)
{
    return Decimal::parse(edit->text().trimmed());
}

} // namespace

TfrmAssemblyBill::TfrmAssemblyBill(const BillKind &kind, const QString &windowName, Captions captions, QWidget *parent)
    : TfrmProductBillForm(kind, windowName, assemblyTexts(kind), parent), m_captions(std::move(captions)), m_cost(kind)
{
    // Numbers only: digits, the point and the sign.
    const auto numeric = [](QLineEdit *edit) {
        // The pattern limits which characters are allowed, not their order, so the fields are
        // still parsed where they are read.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
    };
    lbQty = headerLabel(m_captions.quantity, "lbQty", true);
    edtQty = headerEdit("edtQty");
    numeric(edtQty);
    lbPrice = headerLabel(m_captions.price, "lbPrice");
    edtPrice = headerEdit("edtPrice");
    numeric(edtPrice);
    // An assembly's unit cost is always its cost amount over its quantity.
    edtPrice->setReadOnly(m_cost.fromMaterials());
    lbMoney = headerLabel(m_captions.money, "lbMoney");
    edtMoney = headerEdit("edtMoney");
    edtMoney->setReadOnly(true);
    // textEdited fires only on typing, not on setText, so the texts that showProductCost writes do
    // not call edtQtyKeyUp again.
    connect(edtQty, &QLineEdit::textEdited, this, &TfrmAssemblyBill::edtQtyKeyUp);
    connect(edtPrice, &QLineEdit::textEdited, this, &TfrmAssemblyBill::edtQtyKeyUp);

    layOutHeader({}, -1);
    // The product under the handler and the note: code and texts, its note, then quantity and cost.
    QList<QWidget *> product = productFields();
    product << lbSpNote << edtSpNote << lbQty << edtQty << lbPrice << edtPrice << lbMoney << edtMoney;
    for (int i = 0; i < product.size(); ++i)
        Panel2Layout->addWidget(product[i], 4 + i / 8, i % 8);

    // Another name for the footer's quantity total, which is relabelled here.
    edtBillQty = edtSumQty;
    lbSumQty->setText(m_captions.linesQuantity);
    // The cost amount is the header's.
    lbSumMoney->hide();
    edtSumMoney->hide();

    // "批量仓库" beside the scan field.
    lbSelectStock = new QLabel(QStringLiteral("批量仓库"), Panel5);
    lbSelectStock->setObjectName(QStringLiteral("lbSelectStock"));
    cbbSelectStock = warehouseBox("cbbSelectStock");
    cbbSelectStock->setParent(Panel5);
    cbbSelectStock->setMinimumWidth(140);
    // The label and box go right after the scan field: first a spacing, then the label, then the
    // box. With any other layout they are only children of Panel5.
    if (auto *bar = qobject_cast<QHBoxLayout *>(Panel5->layout())) {
        const int at = bar->indexOf(edtSN) + 1;
        bar->insertSpacing(at, 16);
        bar->insertWidget(at + 1, lbSelectStock);
        bar->insertWidget(at + 2, cbbSelectStock);
    }
    connect(cbbSelectStock, &QComboBox::activated, this, &TfrmAssemblyBill::cbbSelectStockSelect);

    // The warehouse of one line, shown over its cell.
    cbbDetailStock = warehouseBox("cbbDetailStock");
    cbbDetailStock->setParent(Panel4);
    cbbDetailStock->hide();
    connect(cbbDetailStock, &QComboBox::activated, this, &TfrmAssemblyBill::cbbDetailStockSelect);
    // The box is placed over the cell once, when the cell is selected, so any scroll hides it
    // rather than leave it over another cell.
    for (QScrollBar *bar : {strGrid->verticalScrollBar(), strGrid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, cbbDetailStock, &QWidget::hide);

    N4->setText(QStringLiteral("从BOM物料单中选择"));
    N4->setVisible(true);
    connect(N4, &QAction::triggered, this, &TfrmAssemblyBill::N4Click);
    // Thirteen widths, taken in column order.
    setColumnWidths({32, 80, 99, 81, 60, 63, 62, 58, 71, 70, 81, 100, 106});
}

TfrmAssemblyBill::~TfrmAssemblyBill() = default;

std::optional<Decimal> TfrmAssemblyBill::productQuantity() const
{
    const std::optional<Decimal> qty = typedNumber(edtQty);
    // Zero counts as no quantity too, so nothing is scaled or priced by 0.
    if (!qty || qty->isZero())
        return std::nullopt;
    return qty;
}

int TfrmAssemblyBill::warehouseColumn() const
{
    return strGrid->lines().columnOf(QStringLiteral("CKNAME"));
}

bool TfrmAssemblyBill::NewBill()
{
    // The product's warehouse stays for the next document entered in this window.
    const QString stock = cbbStock->currentText();
    if (!TfrmProductBillForm::NewBill())
        return false;
    cbbStock->setEditText(stock);
    return true;
}

void TfrmAssemblyBill::AddRecord()
{
    // Cleared before the base loads, so the materials of the previous document are not scaled into
    // this one.
    FIsBOM = false;
    m_cost.forgetMaterials();
    TfrmProductBillForm::AddRecord();
}

void TfrmAssemblyBill::EditRecord(const QString &ABillCode)
{
    FIsBOM = false;
    m_cost.forgetMaterials();
    TfrmProductBillForm::EditRecord(ABillCode);
}

void TfrmAssemblyBill::ViewRecord(const QString &ABillCode)
{
    // Set before the base call, which shows the window modally and returns only when it closes.
    cbbSelectStock->setEnabled(false);
    N4->setEnabled(false);
    TfrmProductBillForm::ViewRecord(ABillCode);
}

void TfrmAssemblyBill::clearOwnHeader()
{
    TfrmProductBillForm::clearOwnHeader();
    // A new document starts with quantity 1 and a price and amount of 0, in the decimals the
    // settings give.
    edtQty->setText(QStringLiteral("1"));
    edtPrice->setText(Decimal().format(globals().PriceSet));
    edtMoney->setText(Decimal().format(globals().MoneySet));
}

void TfrmAssemblyBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    TfrmProductBillForm::loadOwnHeader(header, asCopy);
    const Settings &g = globals();
    const auto number = [&](const QString &column) { return DbDecimal::fromDb(header.own.value(column)); };
    // The quantity keeps at least the count decimals; the price and amount are shown in their set
    // decimals.
    edtQty->setText(number(kQty).formatAtLeast(g.CountSet));
    edtPrice->setText(number(kPrice).format(g.PriceSet));
    edtMoney->setText(number(kMoney).format(g.MoneySet));
}

void TfrmAssemblyBill::collectOwnHeader(BillRow &header) const
{
    TfrmProductBillForm::collectOwnHeader(header);
    // A quantity that is no number is none (the save names it missing).
    if (const std::optional<Decimal> qty = typedNumber(edtQty))
        header.setDecimal(kQty, *qty);
    // The store computes an assembly's unit cost and a disassembly's amount from these.
    header.setDecimal(kPrice, edtPrice->text().trimmed().isEmpty() ? Decimal() : fieldNumber(edtPrice, lbPrice));
}

QList<QWidget *> TfrmAssemblyBill::ownInputs() const
{
    return TfrmProductBillForm::ownInputs() << edtQty << edtPrice;
}

QList<std::pair<QLabel *, const char *>> TfrmAssemblyBill::ownCaptionLabels() const
{
    using Caption = std::pair<QLabel *, const char *>;
    return TfrmProductBillForm::ownCaptionLabels()
           << Caption{lbQty, "SPQTY"} << Caption{lbPrice, "SPPRICE"} << Caption{lbMoney, "SPMONEY"};
}

void TfrmAssemblyBill::goToOwnField(const QString &column)
{
    // Only the quantity has a field of its own to take the focus; other columns are ignored.
    if (column == kQty)
        edtQty->setFocus();
}

void TfrmAssemblyBill::productPicked(Decimal purchasePrice)
{
    // Until the materials price it, an assembled product shows its purchase price.
    if (m_cost.fromMaterials() && strGrid->lineRowCount() > 0) {
        strGridClick();
        return;
    }
    edtPrice->setText(purchasePrice.format(globals().PriceSet));
    // A quantity that is no number counts as 0 for the amount.
    const Decimal qty = typedNumber(edtQty).value_or(Decimal());
    edtMoney->setText(m_cost.pickedAmount(qty, purchasePrice).format(globals().MoneySet));
}

void TfrmAssemblyBill::linesTotalled(const BillTotals &totals)
{
    // Kept so that a later quantity or price edit can recompute the cost without new totals.
    m_linesMoney = totals.money;
    if (m_cost.fromMaterials())
        showProductCost(m_linesMoney);
}

void TfrmAssemblyBill::showProductCost(Decimal linesMoney)
{
    const Settings &g = globals();
    const AssemblyCost::Figures cost =
        m_cost.cost(productQuantity().value_or(Decimal()), typedNumber(edtPrice).value_or(Decimal()), linesMoney);
    edtMoney->setText(cost.money.format(g.MoneySet));
    // A disassembly's unit price stands as typed.
    if (!m_cost.fromMaterials())
        return;
    // No quantity yet: no unit cost either.
    if (cost.price)
        edtPrice->setText(cost.price->format(g.PriceSet));
    else
        edtPrice->clear();
}

void TfrmAssemblyBill::edtQtyKeyUp()
{
    // A viewed document changes nothing.
    if (FOpt == otView)
        return;
    const std::optional<Decimal> qty = productQuantity();
    // Lines are scaled only after a bill of materials has been taken and only with a nonzero
    // quantity; the cost is redone either way, e.g. after a price edit.
    if (FIsBOM && qty)
        m_cost.scaleMaterials(strGrid->lines(), *qty);
    showProductCost(m_linesMoney);
}

void TfrmAssemblyBill::N4Click()
{
    if (FOpt == otView)
        return;
    TfrmSelectDBill picker(this);
    // Set before ShowModal so the picker offers bills of materials.
    picker.FstrBillType = QStringLiteral("BOM");
    picker.ShowModal();
    if (!picker.chose())
        return;
    const DataSet materials = picker.chosenLines();
    const DataSet &bom = picker.chosenHeader();
    // A cancelled or empty choice leaves FIsBOM, the product and the lines as they were.
    if (materials.isEmpty() || bom.isEmpty())
        return;
    FIsBOM = true;

    const auto number = [&](const char *column) { return DbDecimal::fromDb(bom.value(0, QLatin1String(column))); };
    BillRow product;
    // Eight product columns, taken trimmed from the first header row.
    for (const char *column : {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR", "SPNOTE"})
        product.setText(QLatin1String(column), bom.value(0, QLatin1String(column)).toString().trimmed());
    showProduct(product);
    // A bill of materials states the materials of one product.
    edtQty->setText(number("SPQTY").toString());
    edtPrice->setText(number("SPPRICE").toString());
    edtMoney->setText(number("SPMONEY").toString());

    const QList<BillRow> lines = TakenLines::materialLines(materials);
    // Remembered before the lines are replaced, as the base for later scaling.
    m_cost.takeMaterials(lines);
    replaceLines(lines);
}

void TfrmAssemblyBill::strGridSelectCell(int ACol, int ARow)
{
    cbbDetailStock->hide();
    // Grid rows count from 1 and the model's rows from 0, hence ARow - 1. The cell rectangle is in
    // viewport coordinates, so the viewport's origin in Panel4 is added: a viewport at (2, 35) and
    // a cell at (300, 60) put the box at (302, 95).
    if (FOpt != otView && ACol == warehouseColumn() && ARow >= 1) {
        const QRect cell = strGrid->visualRect(strGrid->model()->index(ARow - 1, ACol));
        const QPoint origin = strGrid->viewport()->mapTo(Panel4, QPoint(0, 0));
        cbbDetailStock->setGeometry(QRect(origin + cell.topLeft(), cell.size()));
        cbbDetailStock->setEditText(strGrid->Cells(ACol, ARow));
        cbbDetailStock->show();
        cbbDetailStock->raise();
    }
    TfrmProductBillForm::strGridSelectCell(ACol, ARow);
}

void TfrmAssemblyBill::cbbDetailStockSelect()
{
    const QString chosen = cbbDetailStock->currentText().trimmed();
    // An empty choice or the add-warehouse entry returns with the box still shown.
    if (chosen.isEmpty() || chosen == kAddWarehouse)
        return; // the new-warehouse dialog opens instead
    const int row = strGrid->Row();
    // Row() is 0 when there is no current cell, so nothing is written then.
    if (row >= 1)
        strGrid->SetCells(warehouseColumn(), row, chosen);
    cbbDetailStock->hide();
    strGrid->setFocus();
}

void TfrmAssemblyBill::cbbSelectStockSelect()
{
    const QString chosen = cbbSelectStock->currentText().trimmed();
    if (chosen.isEmpty() || chosen == kAddWarehouse)
        return;
    // Walks rows 1 to lastRow and writes only to those that isLineRow accepts.
    for (int row = 1; row <= strGrid->lastRow(); ++row)
        if (strGrid->isLineRow(row))
            strGrid->SetCells(warehouseColumn(), row, chosen);
}
