/*
 * The edit dialog keeps its mode in FOpt, which AddRecord, EditRecord, ViewRecord and btnAddClick
 * set. The btnSaveClick method branches on that mode once CheckInput passes. An add saves and then
 * resets the dialog for the next record through btnAddClick. An edit saves and closes the dialog
 * with accept. View mode only reports an error. Descendants supply the check, the two saves and
 * the new code through the virtual methods.
 */
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"

#include <QLineEdit>
#include <QPushButton>

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(QWidget *parent) : TfrmBaseInput(parent)
{
    btnAdd->setEnabled(false);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::btnAddClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::btnSaveClick);
}

void TfrmBaseBaseInfoInput::showEvent(QShowEvent *event)
{
    TfrmBaseInput::showEvent(event);
    // The code box is the active control when the dialog opens.
    if (edtCode->isEnabled())
        edtCode->setFocus();
}

void TfrmBaseBaseInfoInput::AddRecord()
{
    FOpt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(*this);
}

void TfrmBaseBaseInfoInput::EditRecord(const QString &ACode)
{
    // The base loads nothing for the code; descendants fill the boxes.
    Q_UNUSED(ACode);
    FOpt = otEdit;
    btnAdd->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
}

bool TfrmBaseBaseInfoInput::NewCodeIsFree(QLineEdit *codeBox, const std::function<bool(const QString &)> &exists,
                                          const QString &takenText)
{
    // Edit and view keep the stored code, so only a new record is checked.
    if (FOpt != otAdd)
        return true;
    bool taken = false;
    try {
        // The code is looked up trimmed, so " 001 " is checked as "001".
        taken = exists(codeBox->text().trimmed());
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        // A failed look-up counts as not free, so CheckInput stops the save.
        return false;
    }
    if (taken) {
        ShowWarning(takenText, QStringLiteral("系统警告"));
        // The code is selected so that retyping replaces it.
        codeBox->selectAll();
        codeBox->setFocus();
        return false;
    }
    return true;
}

void TfrmBaseBaseInfoInput::ViewRecord(const QString &ACode)
{
    Q_UNUSED(ACode);
    SetViewOnly(*this);
    FOpt = otView;
    setWindowTitle(QStringLiteral("查看记录"));
}

void TfrmBaseBaseInfoInput::btnAddClick()
{
    FOpt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(*this);
    if (edtCode->isVisible() && edtCode->isEnabled())
        edtCode->setFocus();
    btnSave->setEnabled(true);
    btnAdd->setEnabled(false);
    // The automatic code is drawn only when dm() is set. An empty NewAutoCode leaves the box
    // empty.
    if (dm())
        edtCode->setText(NewAutoCode());
}

void TfrmBaseBaseInfoInput::btnSaveClick()
{
    // A failed check stops every mode before anything is saved.
    if (!CheckInput())
        return;
    switch (FOpt) {
    case otAdd:
        try {
            // False ends the save with no message. An exception is shown with its text.
            if (!SaveNewRecord())
                return;
        } catch (const std::exception &e) {
            ShowError(QStringLiteral("保存失败，错误信息：") + QString::fromStdString(e.what()),
                      QStringLiteral("错误提示"));
            return;
        }
        ShowInfo(QStringLiteral("保存成功，可继续录入下笔记录。"), QStringLiteral("友情提示"));
        // This resets the dialog to a cleared add with the next code, so the dialog stays open for
        // another record.
        btnAddClick();
        break;
    case otEdit:
        try {
            if (!SaveEditRecord())
                return;
        } catch (const std::exception &e) {
            ShowError(QStringLiteral("修改失败，错误信息：") + QString::fromStdString(e.what()),
                      QStringLiteral("错误提示"));
            return;
        }
        ShowInfo(QStringLiteral("保存成功，即将关闭该窗口。"), QStringLiteral("友情提示"));
        // The edit is done, so the dialog closes with the accepted result.
        accept();
        break;
    case otView:
        // View mode never saves.
        ShowError(QStringLiteral("保存失败，不是新增或修改状态。"), QStringLiteral("错误提示"));
        break;
    }
}
