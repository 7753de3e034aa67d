/*
 * Sets up the shared PickerWindow for employees through one Setup value with the employee tables,
 * names, captions and grid columns. As in the partner picker, it turns on single selection and a
 * tooltip on the class tree, reports load failures as an information box, and takes the current
 * row as the choice. Its add command differs: the employee editor takes its labels from the
 * employee list grid before opening.
 */
#include "windows/masterdata/Unit_SelectEmp.h"

#include "windows/masterdata/Unit_EditEmployee.h"

#include "engine/core/Common.h"
#include "windows/masterdata/Unit_ZlEmployee.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QTreeWidget>

namespace {

QList<GridColumn> employeeColumns()
{
    return {
        {QStringLiteral("EMPCODE"), QStringLiteral("工号")},
        {QStringLiteral("EMPNAME"), QStringLiteral("姓名")},
        {QStringLiteral("EMPSEX"), QStringLiteral("性别")},
        {QStringLiteral("EMPPHONE"), QStringLiteral("电话")},
        {QStringLiteral("EMPADDR"), QStringLiteral("地址")},
        {QStringLiteral("EMPINDATE"), QStringLiteral("入职日期")},
        {QStringLiteral("EMPNOTE"), QStringLiteral("备注")},
        {QStringLiteral("EMPSTATE"), QStringLiteral("在职状态")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
    };
}

} // namespace

TfrmSelectEmp::TfrmSelectEmp(QWidget *parent)
    : PickerWindow(Setup{PickerTable::Employees, QStringLiteral("frmSelectEmp"), QStringLiteral("员工选择"),
                         QStringLiteral("ZlEmployeeClass"), QStringLiteral("ZLEMPLOYEE"), QStringLiteral("edtCustom"),
                         QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("选择"),
                         QString(), employeeColumns(), QStringLiteral("mmEmp")},
                   parent)
{
    gdGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    tvClass->setToolTip(QStringLiteral("右键可进行类别的操作：新增、修改等"));
}

void TfrmSelectEmp::reportLoadFailure(const QString &message)
{
    // The prefix differs from the partner picker's, and the box is an information box, not an
    // error box.
    ShowInfo(QStringLiteral("错误信息：") + message, QStringLiteral("友情提示"));
}

bool TfrmSelectEmp::takeChoice()
{
    return takeCurrentRow(QStringLiteral("没有职员信息。"));
}

void TfrmSelectEmp::addRecord()
{
    TfrmEditEmployee dialog;
    // The editor takes its labels from the employee list grid, then opens in add mode.
    dialog.takeLabelsFrom(openEmployeeListGrid());
    dialog.AddRecord();
}
