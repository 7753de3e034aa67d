/*
 * Form of a bill of materials, built on the trade-bill form with no party and no warehouse. Its
 * header names one product picked from the goods list, shows that product's texts read-only, and
 * adds a use state, a cost price and a note; the grid lines are its materials. The own-header
 * hooks clear, fill, collect and check these fields, keeping kProductTexts and m_productTexts in
 * the same order. After the lines are totalled, the cost amount becomes the product's cost price.
 */
#include "documents/production/Unit_BOMBill.h"

#include "core/DbDecimal.h"
#include "core/Settings.h"
#include "documents/BillKind.h"
#include "documents/BillGrid.h"
#include "masterdata/Unit_SelectSp.h"
#include "widgets/CommonDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// These two texts are the only states, stored as the boolean BILLSTATE: true for kInUse.
const QString kInUse = QStringLiteral("使用");
const QString kStopped = QStringLiteral("停用");

// The product's texts after its code, in header order: column, caption, object name.
struct ProductText {
    const char *column;
    const char *caption;
    const char *name;
};
// The order matters: the constructor takes the edits by index, and the picker, load and collect
// code pair kProductTexts[i] with m_productTexts[i].
const ProductText kProductTexts[] = {
    {"SPNAME", "产品名称", "edtSpName"}, {"SPKG", "规格型号", "edtSpKg"}, {"SPSN", "条形码", "edtSpSn"},
    {"SPDW", "计量单位", "edtDW"},       {"SPPINPAI", "品牌", "edtPinPai"}, {"SPCOLOR", "颜色", "edtColor"},
};

// No party is shown or needed for the goods, and no warehouse is involved; the picker kind matches
// the one the product picker uses.
TfrmTradeBillForm::Party noWarehouse()
{
    TfrmTradeBillForm::Party party;
    party.presence = TfrmTradeBillForm::Party::Presence::None;
    party.neededForGoods = false;
    party.hasWarehouse = false;
    party.defaultWarehouse = false;
    party.pickerKind = QStringLiteral("RK");
    return party;
}

} // namespace

TfrmBOMBill::TfrmBOMBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::billOfMaterials(), QStringLiteral("frmBOMBill"),
                        Texts{.newCaption = QStringLiteral("新建BOM物料单"),
                              .editCaption = QStringLiteral("编辑BOM物料单"),
                              .viewCaption = QStringLiteral("查看BOM物料单"),
                              .printType = QStringLiteral("btBOM"),
                              .stockQuestion = QString(),
                              .approvedMessage = QString(),
                              .party = noWarehouse(),
                              .tradeTerms = false,
                              .incompleteLines = QStringLiteral("表格中的物料资料填写不完整。如：数量、单价等商品信息")},
                        parent)
{
    lbSpCode = headerLabel(QStringLiteral("产品编码"), "lbSpCode", true);
    edtSpCode = headerEdit("edtSpCode");
    edtSpCode->setReadOnly(true); // only the picker fills it
    edtSpCodeButton = pickerButton(edtSpCode, "edtSpCodeButton");
    connect(edtSpCodeButton, &QAction::triggered, this, &TfrmBOMBill::edtSpCodeRightButtonClick);
    for (const ProductText &t : kProductTexts) {
        QLineEdit *edit = headerEdit(t.name);
        edit->setReadOnly(true);
        m_productTexts << std::pair{headerLabel(QString::fromUtf8(t.caption), "", false), edit};
    }
    edtSpName = m_productTexts[0].second;
    edtSpKg = m_productTexts[1].second;
    edtSpSn = m_productTexts[2].second;
    edtDW = m_productTexts[3].second;
    edtPinPai = m_productTexts[4].second;
    edtColor = m_productTexts[5].second;
    lbState = headerLabel(QStringLiteral("使用状态"), "lbState");
    cbbState = new QComboBox(Panel2);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kInUse, kStopped}); // chosen from the list only
    lbPrice = headerLabel(QStringLiteral("成本单价"), "lbPrice");
    edtPrice = headerEdit("edtPrice");
    // Standard notation refuses exponent forms; text that still does not parse is stored as zero
    // by collectOwnHeader.
    auto *numbers = new QDoubleValidator(edtPrice);
    numbers->setNotation(QDoubleValidator::StandardNotation);
    edtPrice->setValidator(numbers);
    lbSpNote = headerLabel(QStringLiteral("备注说明"), "lbSpNote");
    edtSpNote = headerEdit("edtSpNote");

    layOutHeader({}, -1);
    // The product under the handler and the note: code, texts, state, cost price and its note.
    QList<QWidget *> product{lbSpCode, edtSpCode};
    for (const auto &[label, edit] : m_productTexts)
        product << label << edit;
    product << lbState << cbbState << lbPrice << edtPrice << lbSpNote << edtSpNote;
    // Eight widgets per layout row from row 4: the 20 widgets fill rows 4 and 5 and half of row 6,
    // so index 8 starts row 5 at column 0.
    for (int i = 0; i < product.size(); ++i)
        Panel2Layout->addWidget(product[i], 4 + i / 8, i % 8);
    lbSumQty->setText(QStringLiteral("所需数量合计"));
    lbSumMoney->setText(QStringLiteral("成本金额"));
    setColumnWidths({32, 80, 99, 81, 69, 63, 62, 58, 71, 70, 81, 106});
    FormCreate();
}

TfrmBOMBill::~TfrmBOMBill() = default;

void TfrmBOMBill::InitGrid()
{
    // The base columns are set up first, and then row 0 is overwritten with the line columns' own
    // captions.
    TfrmTradeBillForm::InitGrid();
    // Fixed titles: the materials are not the goods of the dictionary's captions.
    const QList<LineColumn> &columns = strGrid->lines().columns();
    for (int col = 0; col < columns.size(); ++col)
        strGrid->SetCells(col, 0, columns[col].caption);
}

bool TfrmBOMBill::NewBill()
{
    // The note and the use state stay for the next bill entered in this window.
    const QString note = edtNote->text();
    // Both are read before the base NewBill and put back after it; when the base refuses, nothing
    // is restored and false is passed on.
    const QString state = cbbState->currentText();
    if (!TfrmTradeBillForm::NewBill())
        return false;
    edtNote->setText(note);
    cbbState->setCurrentText(state);
    return true;
}

void TfrmBOMBill::edtSpCodeRightButtonClick()
{
    // In view mode the picker button does nothing.
    if (FOpt == otView)
        return;
    TfrmSelectSp picker(this);
    picker.FCKName = QString();
    picker.ShowSpInfo(QStringLiteral("RK"));
    // A cancelled or empty choice leaves the header as it was.
    if (!picker.FIsSelect || picker.currentChoice().isEmpty())
        return;
    const DataSet &goods = picker.currentChoice();
    const auto text = [&](const char *column) { return goods.value(0, QLatin1String(column)).toString().trimmed(); };
    edtSpCode->setText(text("SPCODE"));
    for (int i = 0; i < m_productTexts.size(); ++i)
        m_productTexts[i].second->setText(text(kProductTexts[i].column));
    edtSpNote->setText(text("SPNOTE"));
    // The goods' unit cost becomes the product's cost price.
    const Decimal price = DbDecimal::fromDb(goods.value(0, QStringLiteral("SPINPRICE")));
    edtPrice->setText(price.format(globals().PriceSet));
    edtSumMoney->setText(price.format(globals().MoneySet)); // one unit at that price, until the lines say otherwise
}

void TfrmBOMBill::clearOwnHeader()
{
    // The use state is left as it is, and the price shows as zero in the price pattern.
    edtSpCode->clear();
    for (const auto &[label, edit] : m_productTexts)
        edit->clear();
    edtSpNote->clear();
    edtPrice->setText(Decimal().format(globals().PriceSet));
}

void TfrmBOMBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    // A copy loads the same header as the bill itself.
    Q_UNUSED(asCopy);
    const auto text = [&](const char *column) { return header.value(0, QLatin1String(column)).toString().trimmed(); };
    edtSpCode->setText(text("SPCODE"));
    for (int i = 0; i < m_productTexts.size(); ++i)
        m_productTexts[i].second->setText(text(kProductTexts[i].column));
    edtSpNote->setText(text("SPNOTE"));
    // A true BILLSTATE shows kInUse; false or null shows kStopped.
    cbbState->setCurrentText(header.value(0, QStringLiteral("BILLSTATE")).toBool() ? kInUse : kStopped);
    edtPrice->setText(DbDecimal::fromDb(header.value(0, QStringLiteral("SPPRICE"))).format(globals().PriceSet));
}

void TfrmBOMBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("SPCODE"), edtSpCode->text().trimmed());
    for (int i = 0; i < m_productTexts.size(); ++i)
        header.setText(QLatin1String(kProductTexts[i].column), m_productTexts[i].second->text().trimmed());
    header.setText(QStringLiteral("SPNOTE"), edtSpNote->text().trimmed());
    // Stored true only when the combo shows exactly kInUse.
    header.set(QStringLiteral("BILLSTATE"), cbbState->currentText().trimmed() == kInUse);
    // The price as shown: the cost amount after the last recalculation, or what was typed since.
    header.setDecimal(QStringLiteral("SPPRICE"), Decimal::parse(edtPrice->text().trimmed()).value_or(Decimal()));
}

QList<QWidget *> TfrmBOMBill::ownInputs() const
{
    return {edtSpCode, cbbState, edtPrice, edtSpNote};
}

QList<std::pair<QLabel *, const char *>> TfrmBOMBill::ownCaptionLabels() const
{
    return {{lbSpCode, "SPCODE"}, {lbState, "BILLSTATE"}, {lbPrice, "SPPRICE"}, {lbSpNote, "SPNOTE"}};
}

bool TfrmBOMBill::checkOwnHeader()
{
    // A bill without a picked product is refused with a warning; an empty price becomes "0", so
    // the stored price is zero.
    if (edtSpCode->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请点击产品编码框后面的小按钮选择产品信息。"), QStringLiteral("系统警告"));
        return false;
    }
    if (edtPrice->text().trimmed().isEmpty())
        edtPrice->setText(QStringLiteral("0"));
    return true;
}

void TfrmBOMBill::linesTotalled(const Bill &shown)
{
    // One product: its cost price is the cost amount.
    edtPrice->setText(shown.header.decimal(QStringLiteral("SPMONEY")).format(globals().PriceSet));
}
