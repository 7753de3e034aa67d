/*
 * Sets up the shared PickerWindow for partners through one Setup value that carries the table
 * kind, the window and search box names, the captions, the class and data tables and the grid
 * columns. The subclass turns on single selection and a tooltip on the class tree, and supplies
 * the partner-specific parts the base calls: how a load failure is reported, how the choice is
 * taken, and which editor the add command opens. The two inline overrides in the header make an
 * upward page move reload the first page and make the list load when the window is shown.
 */
#include "windows/masterdata/Unit_SelectCustom.h"

#include "windows/masterdata/Unit_EditCustom.h"

#include "engine/core/Common.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Column entries give a field and a caption only, with no width.
QList<GridColumn> partnerColumns()
{
    return {
        {QStringLiteral("CUSCODE"), QStringLiteral("编码")},
        {QStringLiteral("CUSNAME"), QStringLiteral("名称")},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址")},
        {QStringLiteral("CUSPHONE"), QStringLiteral("电话")},
        {QStringLiteral("CUSEMAIL"), QStringLiteral("邮箱")},
        {QStringLiteral("CUSURL"), QStringLiteral("网站")},
        {QStringLiteral("CUSFAX"), QStringLiteral("传真")},
        {QStringLiteral("CUSNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("CUSBANK"), QStringLiteral("开户行")},
        {QStringLiteral("CUSACCNO"), QStringLiteral("开户帐号")},
        {QStringLiteral("CUSTAXNO"), QStringLiteral("税号")},
        {QStringLiteral("CUSSTATE"), QStringLiteral("使用状态")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
    };
}

} // namespace

TfrmSelectCustom::TfrmSelectCustom(QWidget *parent)
    : PickerWindow(Setup{PickerTable::Partners, QStringLiteral("frmSelectCustom"), QStringLiteral("往来单位选择"),
                         QStringLiteral("ZlCustomClass"), QStringLiteral("ZLCUSTOM"), QStringLiteral("edtCustom"),
                         QStringLiteral("输入编码、名称、联系人、电话等关键字并按回车键搜索"), QStringLiteral("选择"),
                         QString(), partnerColumns(), QStringLiteral("mmCustom")},
                   parent)
{
    // Only one partner row can be selected at a time.
    gdGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    tvClass->setToolTip(QStringLiteral("右键可进行类别的操作：新增、修改等"));
}

void TfrmSelectCustom::reportLoadFailure(const QString &message)
{
    // A load failure is shown as an information box with the error text after a fixed prefix.
    ShowInfo(QStringLiteral("错误提示：") + message, QStringLiteral("友情提示"));
}

bool TfrmSelectCustom::takeChoice()
{
    // The choice is the current row; the text is the no-data message handed to takeCurrentRow.
    return takeCurrentRow(QStringLiteral("没有客户信息。"));
}

void TfrmSelectCustom::addRecord()
{
    // The partner editor is created without a parent and opened in add mode.
    TfrmEditCustom dialog;
    dialog.AddRecord();
}
