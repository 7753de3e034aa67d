/*
 * Builds the production entry form: a department and a person, each filled only by its picker,
 * plus an optional "更多" command whose line source comes from the Production settings. The
 * department is kept as m_departmentId beside its shown text, and chooseDepartment is the one
 * place that sets both, so loading, clearing and the picker agree. Loading resolves a stored
 * DEPTID to its shown text through dm(); collecting writes DEPTID only when an id is chosen.
 * goToOwnField sends the editor's jumps to either field into its picker.
 */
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

// The employee class list that holds the departments, used both by the picker and to look up the
// text of a stored id.
const QString kDepartments = QStringLiteral("ZlEmployeeClass");

} // namespace

TfrmProductionBill::TfrmProductionBill(const BillKind &kind, const QString &windowName, Texts texts,
                                       Production production, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent), m_production(std::move(production))
{
    // The two captions come from Production, so each kind names its department and person in its
    // own words.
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
    // The same widths as the other stock forms, from StockBillForms::columnWidths().
    setColumnWidths(StockBillForms::columnWidths());
    // With LineSource::None the N4 command is left as the base made it: not relabelled, shown or
    // connected here.
    if (m_production.lineSource != LineSource::None) {
        N4->setText(m_production.lineSource == LineSource::BillOfMaterials ? QStringLiteral("从BOM物料单中选择")
                                                                           : QStringLiteral("从领用出库单中选择"));
        N4->setVisible(true);
        connect(N4, &QAction::triggered, this, &TfrmProductionBill::N4Click);
    }
}

TfrmProductionBill::~TfrmProductionBill() = default;

void TfrmProductionBill::edtDeptRightButtonClick()
{
    // In view mode neither the picker nor the department changes.
    if (FOpt == otView)
        return;
    TfrmClassSelect picker(this);
    picker.ShowMe(kDepartments);
    // The result is applied whatever the picker returned; a blank shown text then clears the
    // department.
    chooseDepartment(picker.chosenClassId(), picker.GetClass());
}

void TfrmProductionBill::chooseDepartment(int id, const QString &shown)
{
    // A department no longer on record (shown as nothing) names none.
    m_departmentId = shown.trimmed().isEmpty() ? 0 : id;
    edtDept->setText(m_departmentId ? shown : QString());
}

void TfrmProductionBill::edtLRManRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    // Only the first selected row's EMPNAME is taken, trimmed; a closed picker or an empty
    // selection leaves the person as it is.
    if (picker.chose() && !picker.selectedRows().isEmpty())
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
        // Lines of a bill of materials pass through TakenLines::materialLines; the header is not
        // touched.
        if (picker.chose())
            replaceLines(TakenLines::materialLines(picker.chosenLines()));
    } else if (m_production.lineSource == LineSource::MaterialIssue) {
        TfrmSelectOtherBill picker(this);
        picker.FstrBillType = BillKind::materialIssue().billType;
        picker.ShowModal();
        // Lines of a material issue are copied through copiedLines with the issue's bill type.
        if (picker.chose())
            replaceLines(TakenLines::copiedLines(picker.chosenLines(), BillKind::materialIssue().billType));
    }
}

void TfrmProductionBill::clearOwnHeader()
{
    chooseDepartment(0, QString());
    edtLRMan->clear();
}

void TfrmProductionBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy);
    const QVariant dept = header.own.value(QStringLiteral("DEPTID"));
    // A null DEPTID, or no dm(), gives id 0; the lookup is then skipped and the department
    // cleared.
    const int id = dept.isNull() || !dm() ? 0 : dept.toInt();
    chooseDepartment(id, id ? dm()->GetZlClassCodeAndName(kDepartments, id) : QString());
    edtLRMan->setText(header.own.text(QStringLiteral("LRMAN")).trimmed());
}

void TfrmProductionBill::collectOwnHeader(BillRow &header) const
{
    // With no department chosen, DEPTID is left out of the row rather than written as 0.
    if (m_departmentId)
        header.set(QStringLiteral("DEPTID"), m_departmentId);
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

void TfrmProductionBill::goToOwnField(const QString &column)
{
    // A jump to either field opens its picker, since both edits are read-only.
    if (column == QLatin1String("DEPTID"))
        edtDeptRightButtonClick();
    else if (column == QLatin1String("LRMAN"))
        edtLRManRightButtonClick();
}
