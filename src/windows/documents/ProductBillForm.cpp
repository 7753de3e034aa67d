/*
 * Builds the product part of a one-product document header: a read-only code filled from the goods
 * picker, six read-only texts and a typed note. kProductTexts drives the constructor, showProduct
 * and collectOwnHeader in the same order, so index i of m_productTexts matches entry i of the
 * table. A pick runs from the goods picker's first row through productOf into showProduct, then
 * hands the purchase price to productPicked of the kind's form. Clearing shows an empty row;
 * loading shows the header's own row.
 */
#include "windows/documents/ProductBillForm.h"

#include "engine/core/DbDecimal.h"
#include "windows/documents/BillGrid.h"
#include "windows/masterdata/Unit_SelectSp.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace {

// The product's texts after its code, in header order: column, caption, object name.
struct ProductText {
    const char *column;
    const char *caption;
    const char *name;
};
// The order matters: the constructor takes edtSpName to edtColor by index 0 to 5, and showProduct
// and collectOwnHeader walk this table in step with m_productTexts, so moving or inserting an
// entry needs the same change in the constructor.
const ProductText kProductTexts[] = {
    {"SPNAME", "产品名称", "edtSpName"}, {"SPKG", "规格型号", "edtSpKg"},   {"SPSN", "条形码", "edtSpSn"},
    {"SPDW", "计量单位", "edtDW"},       {"SPPINPAI", "品牌", "edtPinPai"}, {"SPCOLOR", "颜色", "edtColor"},
};

// Every column that showProduct reads, so a picked product fills the code, all six texts and the
// note.
const char *const kProductColumns[] = {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR", "SPNOTE"};

// The product of the first row of a goods picker's choice.
BillRow productOf(const DataSet &rows)
{
    BillRow product;
    for (const char *column : kProductColumns)
        product.setText(QLatin1String(column), rows.value(0, QLatin1String(column)).toString());
    return product;
}

} // namespace

TfrmProductBillForm::TfrmProductBillForm(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent)
{
    lbSpCode = headerLabel(QStringLiteral("产品编码"), "lbSpCode", true);
    edtSpCode = headerEdit("edtSpCode");
    edtSpCode->setReadOnly(true); // only the picker fills it
    edtSpCodeButton = pickerButton(edtSpCode, "edtSpCodeButton");
    connect(edtSpCodeButton, &QAction::triggered, this, &TfrmProductBillForm::edtSpCodeRightButtonClick);
    for (const ProductText &t : kProductTexts) {
        QLineEdit *edit = headerEdit(t.name);
        edit->setReadOnly(true);
        // Each text's label is made here with an empty object name, and its edit is paired with it
        // in table order.
        m_productTexts << std::pair{headerLabel(QString::fromUtf8(t.caption), "", false), edit};
    }
    edtSpName = m_productTexts[0].second;
    edtSpKg = m_productTexts[1].second;
    edtSpSn = m_productTexts[2].second;
    edtDW = m_productTexts[3].second;
    edtPinPai = m_productTexts[4].second;
    edtColor = m_productTexts[5].second;
    lbSpNote = headerLabel(QStringLiteral("备注说明"), "lbSpNote");
    edtSpNote = headerEdit("edtSpNote");
}

TfrmProductBillForm::~TfrmProductBillForm() = default;

void TfrmProductBillForm::InitGrid()
{
    // The base sets up the grid first; only then is row 0 overwritten.
    TfrmTradeBillForm::InitGrid();
    const QList<LineColumn> &columns = strGrid->lines().columns();
    // Row 0 gets the caption of each line column, one per column index, in place of the titles the
    // base put there.
    for (int col = 0; col < columns.size(); ++col)
        strGrid->SetCells(col, 0, columns[col].caption);
}

QList<QWidget *> TfrmProductBillForm::productFields() const
{
    // Each label precedes its edit, so a caller laying the list out in pairs gets label then
    // field, starting with the code.
    QList<QWidget *> fields{lbSpCode, edtSpCode};
    for (const auto &[label, edit] : m_productTexts)
        fields << label << edit;
    return fields;
}

void TfrmProductBillForm::showProduct(const BillRow &product)
{
    edtSpCode->setText(product.text(QStringLiteral("SPCODE")).trimmed());
    for (int i = 0; i < m_productTexts.size(); ++i)
        m_productTexts[i].second->setText(product.text(QLatin1String(kProductTexts[i].column)).trimmed());
    edtSpNote->setText(product.text(QStringLiteral("SPNOTE")).trimmed());
}

void TfrmProductBillForm::edtSpCodeRightButtonClick()
{
    // In view mode the picker never opens.
    if (FOpt == otView)
        return;
    TfrmSelectSp picker(this);
    // The warehouse comes from productPickerWarehouse(), empty unless a kind's form overrides it.
    picker.setStockWarehouse(productPickerWarehouse());
    picker.ShowSpInfo(QStringLiteral("RK"));
    // A closed picker or an empty choice leaves the shown product as it is and calls no hook.
    if (!picker.chose() || picker.currentChoice().isEmpty())
        return;
    const DataSet &goods = picker.currentChoice();
    showProduct(productOf(goods));
    // The purchase price is read from SPINPRICE of the first row through DbDecimal::fromDb and
    // passed on after the fields are shown.
    productPicked(DbDecimal::fromDb(goods.value(0, QStringLiteral("SPINPRICE"))));
}

void TfrmProductBillForm::clearOwnHeader()
{
    // Clearing goes through showProduct with an empty row, so it touches exactly the fields that
    // loading fills.
    showProduct(BillRow());
}

void TfrmProductBillForm::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    showProduct(header.own);
}

void TfrmProductBillForm::collectOwnHeader(BillRow &header) const
{
    // The read-only texts are written back as well, so the header stores the product's texts as
    // shown, not only its code.
    header.setText(QStringLiteral("SPCODE"), edtSpCode->text().trimmed());
    for (int i = 0; i < m_productTexts.size(); ++i)
        header.setText(QLatin1String(kProductTexts[i].column), m_productTexts[i].second->text().trimmed());
    header.setText(QStringLiteral("SPNOTE"), edtSpNote->text().trimmed());
}

QList<QWidget *> TfrmProductBillForm::ownInputs() const
{
    // Only the code and the note count as inputs; the six texts are not among them.
    return {edtSpCode, edtSpNote};
}

QList<std::pair<QLabel *, const char *>> TfrmProductBillForm::ownCaptionLabels() const
{
    return {{lbSpCode, "SPCODE"}, {lbSpNote, "SPNOTE"}};
}
