#include "windows/documents/ProductionBillForm.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/TakenLines.h"
#include "windows/documents/StockBillForms.h"
#include "windows/documents/Unit_SelectDBill.h"
#include "windows/documents/Unit_SelectOtherBill.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kDepartments = QStringLiteral("ZlEmployeeClass");

// The department as "id)name" holds its class id before the first ")"; 0 when there is none.
int departmentId(const QString &shown)
{
    bool ok = false;
    const int id = shown.section(QLatin1Char(')'), 0, 0).trimmed().toInt(&ok);
    return ok ? id : 0;
}

} // namespace

TfrmProductionBill::TfrmProductionBill(const BillKind &kind, const QString &windowName, Texts texts,
                                       Production production, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent), m_production(std::move(production))
{
    lbDept = headerLabel(m_production.deptCaption, "lbDept", true);
    edtDept = headerEdit("edtDept");
    edtDeptButton = pickerButton(edtDept, "edtDeptButton");
    lbLRMan = headerLabel(m_production.personCaption, "lbLRMan", true);
    edtLRMan = headerEdit("edtLRMan");
    edtLRManButton = pickerButton(edtLRMan, "edtLRManButton");
    // Only their pickers fill them.
    edtDept->setReadOnly(true);
    edtLRMan->setReadOnly(true);
    connect(edtDeptButton, &QAction::triggered, this, &TfrmProductionBill::edtDeptRightButtonClick);
    connect(edtDept, &QLineEdit::returnPressed, this, &TfrmProductionBill::edtDeptRightButtonClick);
    connect(edtLRManButton, &QAction::triggered, this, &TfrmProductionBill::edtLRManRightButtonClick);
    layOutHeader({{lbDept, edtDept}, {lbLRMan, edtLRMan}}, -1);
    setColumnWidths(StockBillForms::columnWidths());
    if (m_production.lineSource != LineSource::None) {
        N4->setText(m_production.lineSource == LineSource::BillOfMaterials ? QStringLiteral("从BOM物料单中选择")
                                                                           : QStringLiteral("从领用出库单中选择"));
        N4->setVisible(true);
        connect(N4, &QAction::triggered, this, &TfrmProductionBill::N4Click);
    }
}

TfrmProductionBill::~TfrmProductionBill() = default;

TfrmTradeBillForm::Party TfrmProductionBill::warehouseOnly(const QString &warehouseCaption, const QString &pickerKind)
{
    Party party;
    party.presence = Party::Presence::None;
    party.neededForGoods = false;
    party.warehouse = warehouseCaption;
    party.pickerKind = pickerKind;
    return party;
}

void TfrmProductionBill::edtDeptRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmClassSelect picker(this);
    picker.ShowMe(kDepartments);
    edtDept->setText(picker.GetClass());
}

void TfrmProductionBill::edtLRManRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    if (picker.FIsSelect && !picker.selectedRows().isEmpty())
        edtLRMan->setText(picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed());
}

void TfrmProductionBill::N4Click()
{
    if (FOpt == otView)
        return;
    if (m_production.lineSource == LineSource::BillOfMaterials) {
        TfrmSelectDBill picker(this);
        picker.FstrBillType = QStringLiteral("BOM");
        picker.ShowModal();
        if (picker.FIsSelect)
            replaceLines(TakenLines::materialLines(picker.chosenLines()));
    } else if (m_production.lineSource == LineSource::MaterialIssue) {
        TfrmSelectOtherBill picker(this);
        picker.FstrBillType = BillKind::materialIssue().billType;
        picker.ShowModal();
        if (picker.FIsSelect)
            replaceLines(TakenLines::copiedLines(picker.chosenLines(), BillKind::materialIssue().billType));
    }
}

void TfrmProductionBill::clearOwnHeader()
{
    edtDept->clear();
    edtLRMan->clear();
}

void TfrmProductionBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    const QVariant dept = header.value(0, QStringLiteral("DEPTID"));
    edtDept->setText(dept.isNull() || !dm() ? QString() : dm()->GetZlClassCodeAndName(kDepartments, dept.toInt()));
    edtLRMan->setText(header.value(0, QStringLiteral("LRMAN")).toString().trimmed());
}

void TfrmProductionBill::collectOwnHeader(BillRow &header) const
{
    header.set(QStringLiteral("DEPTID"), departmentId(edtDept->text()));
    header.setText(QStringLiteral("LRMAN"), edtLRMan->text().trimmed());
}

QList<QWidget *> TfrmProductionBill::ownInputs() const
{
    return {edtDept, edtLRMan};
}

QList<std::pair<QLabel *, const char *>> TfrmProductionBill::ownCaptionLabels() const
{
    // The department keeps its own caption.
    return {{lbLRMan, "LRMAN"}};
}

bool TfrmProductionBill::checkOwnHeader()
{
    if (edtDept->text().trimmed().isEmpty()) {
        ShowWarning(m_production.deptMissing, kWarningTitle);
        edtDeptRightButtonClick();
        return false;
    }
    if (edtLRMan->text().trimmed().isEmpty()) {
        ShowWarning(m_production.personMissing, kWarningTitle);
        edtLRManRightButtonClick();
        return false;
    }
    return true;
}
