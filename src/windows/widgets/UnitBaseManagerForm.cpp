#include "windows/widgets/UnitBaseManagerForm.h"
#include "windows/widgets/FileChoice.h"

#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/GridExport.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

TfrmBaseManager::TfrmBaseManager(const QString &moduleKey, QWidget *parent) : TfrmBase(parent), m_moduleKey(moduleKey)
{
}

QString TfrmBaseManager::formName() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void TfrmBaseManager::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    FormShow();
    if (!m_moduleKey.isEmpty() && dm())
        ModuleIfTrue(m_moduleKey, *this);
}

void TfrmBaseManager::keyPressEvent(QKeyEvent *event)
{
    // A dialog hides itself on Escape; a list in a tab would leave an empty tab behind.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

namespace {

// The columns of a grid as shown: fields, titles, widths, formats, visibility and order.
void copyColumns(const DataGrid &from, DataGrid &to)
{
    QList<GridColumn> columns;
    for (int c = 0; c < from.columnCount(); ++c)
        columns << GridColumn{from.columnField(c), from.columnTitle(c), from.columnWidth(c)};
    to.setColumns(columns);
    for (int c = 0; c < from.columnCount(); ++c) {
        to.model()->setDisplayFormat(from.columnField(c), from.model()->displayFormat(from.columnField(c)));
        to.setColumnVisible(c, from.isColumnVisible(c));
    }
    const QList<int> order = from.visualOrder();
    for (int position = 0; position < order.size(); ++position)
        to.moveColumn(order[position], position);
}

} // namespace

bool TfrmBaseManager::ToExcel(DataGrid *grid, const QString &sheetName, const WholeResult &wholeResult)
{
    const QString title = QStringLiteral("系统警告");
    if (!grid || !grid->isOpen() || grid->model()->rowCount() == 0) {
        ShowWarning(QStringLiteral("没有数据可导出。"), title);
        return false;
    }
    // An existing file is refused below rather than confirmed.
    const QString fileName =
        ChooseSaveFile(this, FileChoice{QStringLiteral("SaveDlg"), QStringLiteral("导出EXCEL"), QString(),
                                        QStringLiteral("Excel文件类型 (*.xls)"), QString(), false});
    if (fileName.isEmpty())
        return false;
    // The file is written under XlsFileName: "a" becomes "a.xls", which must not exist either.
    if (QFileInfo::exists(fileName) || QFileInfo::exists(XlsFileName(fileName))) {
        ShowWarning(QStringLiteral("该文件名已经存在了，请输入其它的文件名。"), title);
        return false;
    }
    bool written = false;
    if (wholeResult) {
        const std::optional<DataSet> rows = wholeResult();
        if (!rows)
            return false;
        // Written through a hidden grid of the same columns, so the window keeps its page.
        DataGrid whole;
        copyColumns(*grid, whole);
        whole.setDataSet(*rows);
        written = ExportGridToExcel(*whole.view(), whole.model(), sheetName, fileName);
    } else {
        written = ExportGridToExcel(*grid->view(), grid->model(), sheetName, fileName);
    }
    if (!written) {
        ShowError(QStringLiteral("导出文件失败，请您重新试一下次。"), QStringLiteral("错误提示"));
        return false;
    }
    if (ShowQuestion(QStringLiteral("文件已经成功导出，是否现在打开该文件？"), QStringLiteral("系统询问")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(XlsFileName(fileName)));
    return true;
}
