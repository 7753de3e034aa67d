/*
 * Builds the warehouse edit dialog on RecordEditor and fills in its overridable steps: startNew
 * and readStored prepare the boxes, CheckInput checks them, insertRecord and updateRecord write
 * the WarehouseRecord that gather builds through WarehouseStore, and afterSave follows a save. The
 * warehouse name is the record's key, so the inherited code box holds the name. Whether a
 * warehouse is the default is kept through DefaultWarehouse, not in the row. SaveDefaultCk writes
 * it both after a save and after a rename, and only while the tick is set.
 */
#include "windows/masterdata/Unit_EditCkInfo.h"

#include "engine/core/IniFile.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/DefaultWarehouse.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_ZlCkInfo.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FormBuilding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

TfrmEditCkInfo::TfrmEditCkInfo(QWidget *parent) : RecordEditor(parent)
{
    setObjectName(QStringLiteral("frmEditCkInfo"));
    setWindowTitle(QStringLiteral("仓库资料"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    // The name is the key in this dialog, so the inherited code label and box stand for the
    // warehouse name.
    lblCode->setText(QStringLiteral("仓库名称"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    btnDefault = new QCheckBox(QStringLiteral("设为默认仓库"), body());
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    edtAddr = FormBuilding::lineEdit(body(), "edtAddr");
    edtMan = FormBuilding::lineEdit(body(), "edtMan");
    QAction *pickMan = pickerButton(edtMan, QStringLiteral("actMan"), QStringLiteral("选择仓管员"));
    edtPhone = FormBuilding::lineEdit(body(), "edtPhone");
    edtNote = FormBuilding::lineEdit(body(), "edtNote");
    cbbState = stateBox();
    // rename trims only the old name and returns false just for NameTaken, so any other store
    // result counts as done. renamed first moves the default onto the new name, then saves the new
    // name as default if the box is ticked.
    recodeButton(QStringLiteral("修改名称"), Recode{.title = QStringLiteral("名称修改"),
                                                    .prompt = QStringLiteral("请输入一个新的名称"),
                                                    .taken = QStringLiteral("系统已存在该名称，请输入另一个。"),
                                                    .done = QStringLiteral("名称修改成功"),
                                                    .rename =
                                                        [](const QString &from, const QString &to) {
                                                            return WarehouseStore(*dm()).rename(from.trimmed(), to) !=
                                                                   WarehouseStore::RenameResult::NameTaken;
                                                        },
                                                    .renamed =
                                                        [this](const QString &from, const QString &to) {
                                                            DefaultWarehouse::followRename(from.trimmed(), to);
                                                            SaveDefaultCk();
                                                        }});
    setKeyTakenOnEdit(QStringLiteral("系统已存在相同仓库，请重新输入。"));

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

    // Pairs each warehouse list column with the label for the same field.
    followListCaptions(openWarehouseListGrid, {
                                                  {"CkName", lblCode},
                                                  {"Addr", lblAddr},
                                                  {"CkMan", lblMan},
                                                  {"CkPhone", lblPhone},
                                                  {"CKNote", lblNote},
                                                  {"CkState", lblState},
                                              });
    connect(pickMan, &QAction::triggered, this, &TfrmEditCkInfo::edtManRightButtonClick);
}

WarehouseRecord TfrmEditCkInfo::gather() const
{
    // Every text is trimmed. inUse is true only when the state box shows exactly kInUse, so any
    // other text stores as not in use.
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
    // Name, keeper and state must be filled. The lambda checks whether a warehouse of that name
    // already exists.
    return requiredFilledAndCodeFree(
        MasterRecord::warehouse(),
        {{QStringLiteral("CKNAME"), edtCode}, {QStringLiteral("CKMAN"), edtMan}, {QStringLiteral("CKSTATE"), cbbState}},
        [](const QString &c) { return WarehouseStore(*dm()).exists(c); });
}

bool TfrmEditCkInfo::insertRecord()
{
    // Returns true unconditionally: unlike the partner dialog, no key has to be drawn that could
    // fail.
    WarehouseStore(*dm()).insert(gather());
    return true;
}

void TfrmEditCkInfo::updateRecord()
{
    WarehouseStore(*dm()).update(gather());
}

void TfrmEditCkInfo::afterSave()
{
    // Only a saved warehouse becomes the default.
    SaveDefaultCk();
    // Clearing the tick means a later rename in this dialog re-saves the default only if the user
    // ticks the box again.
    btnDefault->setChecked(false);
}

void TfrmEditCkInfo::SaveDefaultCk()
{
    // An unticked box leaves any stored default untouched.
    if (!btnDefault->isChecked())
        return;
    try {
        // Passes the name box text as it stands, without trimming.
        DefaultWarehouse::save(edtCode->text());
    } catch (const IniRefused &e) {
        ShowWarning(QStringLiteral("仓库名称") + e.problem() + QStringLiteral("，不能设为默认仓库。"), kWarningTitle);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
}

void TfrmEditCkInfo::startNew()
{
    cbbState->setCurrentText(kInUse);
}

bool TfrmEditCkInfo::readStored(const QString &code)
{
    // An empty result is turned into an SqlError, so a missing warehouse goes through readOrTell
    // the same way a database failure does.
    return readOrTell([&] {
        const DataSet row = WarehouseStore(*dm()).row(code);
        if (row.isEmpty())
            throw SqlError(QStringLiteral("当前没有仓库信息。"));
        const auto text = [&row](const char *column) {
            return row.value(0, QLatin1String(column)).toString().trimmed();
        };
        edtCode->setText(text("CKNAME"));
        // Reads the tick from the name just set, so it must follow the name line.
        btnDefault->setChecked(DefaultWarehouse::isDefault(edtCode->text()));
        edtAddr->setText(text("ADDR"));
        edtMan->setText(text("CKMAN"));
        edtPhone->setText(text("CKPHONE"));
        edtNote->setText(text("CKNOTE"));
        // CKSTATE is read as a boolean, true showing kInUse and false kStopped.
        cbbState->setCurrentText(row.value(0, QStringLiteral("CKSTATE")).toBool() ? kInUse : kStopped);
    });
}

void TfrmEditCkInfo::edtManRightButtonClick()
{
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    // The keeper box changes only when the picker was confirmed with a row selected; the first
    // row's EMPNAME is taken.
    if (picker.chose() && !picker.selectedRows().isEmpty())
        edtMan->setText(picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed());
}
