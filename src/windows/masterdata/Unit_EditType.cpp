/*
 * A one-field dialog that adds or renames an entry of a lookup list through LookupListStore. FType
 * picks the list for an add, while FId and FCurrentName give the entry for an edit. After each
 * save, FAfterSave, when set, receives the saved id.
 */
#include "windows/masterdata/Unit_EditType.h"

#include "engine/core/UnitDm.h"
#include "engine/masterdata/LookupListStore.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FormBuilding.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");

} // namespace

TfrmEditType::TfrmEditType(QWidget *parent) : RecordEditor(parent)
{
    setObjectName(QStringLiteral("frmEditType"));
    // Entries have no typed code, so the code row is hidden.
    lblCode->hide();
    edtCode->hide();
    auto *row = new QHBoxLayout(body());
    row->setContentsMargins(0, 0, 0, 0);
    edtName = FormBuilding::lineEdit(body(), "edtName");
    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("输入名称"), edtName);
    row->addWidget(lblName);
    row->addWidget(edtName, 1);
    setTabOrder(btnClose, edtName);
}

void TfrmEditType::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    edtName->setFocus();
}

bool TfrmEditType::FormKeyPress(QKeyEvent *event)
{
    // Enter ends an entry: it saves instead of moving on.
    if (focusWidget() == edtName) {
        btnSaveClick();
        return true;
    }
    return RecordEditor::FormKeyPress(event);
}

bool TfrmEditType::CheckInput()
{
    if (edtName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("名称不能为空。"), kWarningTitle);
        edtName->setFocus();
        return false;
    }
    return true;
}

bool TfrmEditType::insertRecord()
{
    // The new id returned by the store is kept for afterSave.
    m_savedId = LookupListStore(*dm()).add(FType, edtName->text().trimmed());
    return true;
}

void TfrmEditType::updateRecord()
{
    LookupListStore(*dm()).rename(FId, edtName->text().trimmed());
    m_savedId = FId;
}

void TfrmEditType::afterSave()
{
    if (FAfterSave)
        FAfterSave(m_savedId);
    // When adding, focus returns to the name so the next entry can be typed at once.
    if (FOpt == otAdd)
        edtName->setFocus();
}

bool TfrmEditType::readStored(const QString &)
{
    // An id of zero or below means there is no entry to edit, so nothing is shown.
    if (FId <= 0)
        return false;
    edtName->setText(FCurrentName.trimmed());
    return true;
}
