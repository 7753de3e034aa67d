#include "windows/masterdata/Unit_EditType.h"

#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/LookupListStore.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");

} // namespace

TfrmEditType::TfrmEditType(QWidget *parent) : TfrmBaseBaseInfoInput(parent)
{
    setObjectName(QStringLiteral("frmEditType"));
    lblCode->hide();
    edtCode->hide();
    auto *row = new QHBoxLayout(body());
    row->setContentsMargins(0, 0, 0, 0);
    edtName = new QLineEdit(body());
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName = new QLabel(QStringLiteral("输入名称"), body());
    lblName->setBuddy(edtName);
    row->addWidget(lblName);
    row->addWidget(edtName, 1);
    setTabOrder(btnClose, edtName);
}

void TfrmEditType::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    edtName->setFocus();
}

bool TfrmEditType::FormKeyPress(QKeyEvent *event)
{
    // Enter ends an entry: it saves instead of moving on.
    if (focusWidget() == edtName) {
        btnSaveClick();
        return true;
    }
    return TfrmBaseBaseInfoInput::FormKeyPress(event);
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

bool TfrmEditType::SaveNewRecord()
{
    int id = 0;
    try {
        id = LookupListStore(*dm()).add(FType, edtName->text().trimmed());
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    if (FAfterSave)
        FAfterSave(id);
    edtName->setFocus();
    return true;
}

bool TfrmEditType::SaveEditRecord()
{
    try {
        LookupListStore(*dm()).rename(FId, edtName->text().trimmed());
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    if (FAfterSave)
        FAfterSave(FId);
    return true;
}

void TfrmEditType::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    ModalSeam::exec(*this);
}

void TfrmEditType::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    if (FId <= 0)
        return;
    edtName->setText(FCurrentName.trimmed());
    ModalSeam::exec(*this);
}
