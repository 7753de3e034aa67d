#include "windows/masterdata/Unit_EditCkInfo.h"

#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/DefaultWarehouse.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_ZlCkInfo.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FormBuilding.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kInUse = QStringLiteral("启用");
const QString kStopped = QStringLiteral("停用");

} // namespace

TfrmEditCkInfo::TfrmEditCkInfo(QWidget *parent) : TfrmBaseBaseInfoInput(parent)
{
    setObjectName(QStringLiteral("frmEditCkInfo"));
    setWindowTitle(QStringLiteral("仓库资料"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lblCode->setText(QStringLiteral("仓库名称"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    btnDefault = new QCheckBox(QStringLiteral("设为默认仓库"), body());
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    edtAddr = FormBuilding::lineEdit(body(), "edtAddr");
    edtMan = FormBuilding::lineEdit(body(), "edtMan");
    QAction *pickMan =
        edtMan->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pickMan->setObjectName(QStringLiteral("actMan"));
    pickMan->setToolTip(QStringLiteral("选择仓管员"));
    edtPhone = FormBuilding::lineEdit(body(), "edtPhone");
    edtNote = FormBuilding::lineEdit(body(), "edtNote");
    cbbState = new QComboBox(body());
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kInUse, kStopped});
    cbbState->installEventFilter(new TypingRefuser(this));
    btnEditCode = new QPushButton(QStringLiteral("修改名称"), body());
    btnEditCode->setObjectName(QStringLiteral("btnEditCode"));
    btnEditCode->setAutoDefault(false);
    btnEditCode->hide();

    lblAddr = FormBuilding::fieldLabel(body(), QStringLiteral("所在位置"), edtAddr);
    lblMan = FormBuilding::fieldLabel(body(), QStringLiteral("仓管员"), edtMan, true);
    lblPhone = FormBuilding::fieldLabel(body(), QStringLiteral("联系电话"), edtPhone);
    lblNote = FormBuilding::fieldLabel(body(), QStringLiteral("备注说明"), edtNote);
    lblState = FormBuilding::fieldLabel(body(), QStringLiteral("使用状态"), cbbState);

    grid->addWidget(btnDefault, 0, 1);
    grid->addWidget(btnEditCode, 0, 2);
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblAddr, edtAddr}, {lblMan, edtMan}, {lblPhone, edtPhone}, {lblNote, edtNote}, {lblState, cbbState},
    };
    FormBuilding::layOutPairs(*grid, rows, 1, 1, 2);

    FormBuilding::chainTabOrder(edtCode, {btnDefault, edtAddr, edtMan, edtPhone, edtNote, cbbState, btnEditCode});

    connect(pickMan, &QAction::triggered, this, &TfrmEditCkInfo::edtManRightButtonClick);
    connect(btnEditCode, &QPushButton::clicked, this, &TfrmEditCkInfo::btnEditCodeClick);
}

void TfrmEditCkInfo::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    FormShow();
}

void TfrmEditCkInfo::FormShow()
{
    // Captions renamed in the list carry over while the list is open.
    const DataGrid *list = openWarehouseListGrid();
    if (!list || !list->isOpen())
        return;
    const QList<QPair<const char *, QLabel *>> captions = {
        {"CkName", lblCode},   {"Addr", lblAddr},   {"CkMan", lblMan},
        {"CkPhone", lblPhone}, {"CKNote", lblNote}, {"CkState", lblState},
    };
    for (const auto &[field, caption] : captions) {
        const int column = list->model()->columnOfField(QLatin1String(field));
        if (column >= 0)
            caption->setText(list->columnTitle(column));
    }
}

WarehouseRecord TfrmEditCkInfo::gather() const
{
    WarehouseRecord w;
    w.name = edtCode->text().trimmed();
    w.addr = edtAddr->text().trimmed();
    w.keeper = edtMan->text().trimmed();
    w.phone = edtPhone->text().trimmed();
    w.note = edtNote->text().trimmed();
    w.inUse = cbbState->currentText() == kInUse;
    return w;
}

bool TfrmEditCkInfo::CheckInput()
{
    const MasterRecord &record = MasterRecord::warehouse();
    if (!CheckRequiredFields(record, {{QStringLiteral("CKNAME"), edtCode},
                                      {QStringLiteral("CKMAN"), edtMan},
                                      {QStringLiteral("CKSTATE"), cbbState}}))
        return false;
    if (!NewCodeIsFree(
            edtCode, [](const QString &c) { return WarehouseStore(*dm()).exists(c); }, record.codeTaken))
        return false;
    return true;
}

bool TfrmEditCkInfo::SaveNewRecord()
{
    try {
        WarehouseStore(*dm()).insert(gather());
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    // Only a saved warehouse becomes the default.
    SaveDefaultCk();
    btnDefault->setChecked(false);
    return true;
}

bool TfrmEditCkInfo::SaveEditRecord()
{
    try {
        WarehouseStore(*dm()).update(gather());
    } catch (const std::exception &e) {
        const QString message = errorText(e);
        if (message.toLower().contains(QStringLiteral("violation of primary or unique key")))
            ShowWarning(QStringLiteral("系统已存在相同仓库，请重新输入。"), kWarningTitle);
        else
            ShowWarning(QStringLiteral("错误信息：") + message, kWarningTitle);
        return false;
    }
    SaveDefaultCk();
    btnDefault->setChecked(false);
    return true;
}

void TfrmEditCkInfo::SaveDefaultCk()
{
    if (!btnDefault->isChecked())
        return;
    try {
        DefaultWarehouse::save(edtCode->text());
    } catch (const IniRefused &e) {
        ShowWarning(QStringLiteral("仓库名称") + e.problem() + QStringLiteral("，不能设为默认仓库。"), kWarningTitle);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
}

void TfrmEditCkInfo::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    btnEditCode->hide();
    cbbState->setCurrentText(kInUse);
    edtCode->setEnabled(true);
    edtCode->setFocus();
    ModalSeam::exec(*this);
}

void TfrmEditCkInfo::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    edtCode->setEnabled(false);
    btnEditCode->show();
    try {
        const DataSet row = WarehouseStore(*dm()).row(ACode);
        if (row.isEmpty())
            throw SqlError(QStringLiteral("当前没有仓库信息。"));
        const auto text = [&row](const char *column) {
            return row.value(0, QLatin1String(column)).toString().trimmed();
        };
        edtCode->setText(text("CKNAME"));
        btnDefault->setChecked(DefaultWarehouse::isDefault(edtCode->text()));
        edtAddr->setText(text("ADDR"));
        edtMan->setText(text("CKMAN"));
        edtPhone->setText(text("CKPHONE"));
        edtNote->setText(text("CKNOTE"));
        cbbState->setCurrentText(row.value(0, QStringLiteral("CKSTATE")).toBool() ? kInUse : kStopped);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return;
    }
    ModalSeam::exec(*this);
}

void TfrmEditCkInfo::edtManRightButtonClick()
{
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    if (picker.chose() && !picker.selectedRows().isEmpty())
        edtMan->setText(picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed());
}

void TfrmEditCkInfo::btnEditCodeClick()
{
    if (FOpt != otEdit)
        return;
    const QString newName = InputBox(this, QStringLiteral("名称修改"), QStringLiteral("请输入一个新的名称")).trimmed();
    if (newName.isEmpty())
        return;
    const QString oldName = edtCode->text().trimmed();
    try {
        if (WarehouseStore(*dm()).rename(oldName, newName) == WarehouseStore::RenameResult::NameTaken) {
            ShowWarning(QStringLiteral("系统已存在该名称，请输入另一个。"), kWarningTitle);
            return;
        }
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误：") + errorText(e), kInfoTitle);
        return;
    }
    DefaultWarehouse::followRename(oldName, newName);
    edtCode->setText(newName);
    SaveDefaultCk();
    ShowInfo(QStringLiteral("名称修改成功"), kInfoTitle);
    accept();
}
