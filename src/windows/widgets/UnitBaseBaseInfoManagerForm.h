#pragma once

#include "windows/widgets/DmGrid.h"
#include "windows/widgets/UnitBaseListManagerForm.h"

class QTreeWidget;

#include <functional>

class QAction;
class QSplitter;
class QToolButton;

// The base of the master-data and money list windows: toolbar, paging bar, list grid with its
// context menu, grid layout, export and the page-size command (the paged-list parts are those of
// TfrmBaseListManager).
//
// Using it (a list of one table):
//
//   TfrmZlCkInfo::TfrmZlCkInfo(QWidget *parent)
//       : TfrmBaseBaseInfoNotLeftManager(QStringLiteral("mmCkInfo"), parent)
//   {
//       setObjectName(QStringLiteral("frmZlCkInfo"));          // names the saved layout
//       setWindowTitle(QStringLiteral("仓库设置管理"));           // the tab caption
//       DBGrid->setColumns({{"CKNAME", "仓库名称"}, ...});
//       setListSource(WarehouseStore::listSource()); // the store's statement; its order ends with the key
//       setStoppedStateField(QStringLiteral("CKSTATE"));        // stopped rows grey
//   }
//   void TfrmZlCkInfo::FormShow()            // once, on first show; rights follow it
//   {
//       DmGrid::GetDBGridCol(formName(), DBGrid);
//       DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLCKINFO")));
//       RefreshRecord(ListFilter());
//   }
//   void TfrmZlCkInfo::RefreshRecord(const ListFilter &AFilter)
//   {
//       ListFilter filter = AFilter;          // e.g. only the active rows:
//       // filter.activeOnly = btnState->isChecked();
//       LoadList(filter);                     // first page of the filter into DBGrid
//   }
//   void AddRecord() / EditRecord() / DelRecord() / ViewRecord() / PrintRecord() override
//       -> open the edit dialog, then LoadPage(iPageIndex()) or RefreshRecord(...)
//
// The toolbar buttons call the virtual operations; the context menu, its short cuts and the
// grid's double click act through their toolbar button only while that button is enabled and
// not hidden, so a button denied by the operator's rights disables them too. Descendants add
// their own toolbar controls with ttBarLayout()->insertWidget(...), a class tree in front of
// the grid with splitBody->insertWidget(0, tree), and menu items to MoreMenu. Closing the
// window saves the grid layout.
class TfrmBaseBaseInfoManager : public TfrmBaseListManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    // Toolbar in front of the common buttons (btnView hidden, btnPrint disabled and hidden).
    QToolButton *btnClass; // "分类操作": no action of the base
    QToolButton *btnAdd;   // AddRecord
    QToolButton *btnMod;   // EditRecord
    QToolButton *btnDel;   // DelRecord

    DataGrid *DBGrid;
    QSplitter *splitBody; // holds DBGrid

    QAction *N1;  // "新增记录" Ctrl+A -> btnAdd
    QAction *N2;  // "修改记录" Ctrl+M -> btnMod
    QAction *N3;  // "删除记当" Ctrl+D -> btnDel
    QAction *N4;  // "查看记录" -> btnView
    QAction *N5;  // "刷新记录" -> btnRefresh
    QAction *N6;  // "导出EXCEL文件" Ctrl+E -> btnExcel
    QAction *N7;  // "打印报表" (hidden) -> btnPrint
    QAction *N12; // "关闭当前窗口" -> btnClose
    QAction *N8;  // MoreMenu: "表格列设置"

    // The record operations of the toolbar; the base does nothing.
    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    // Reloads the list under the condition (empty: every row); descendants call LoadList.
    virtual void RefreshRecord(const ListFilter &AFilter) { Q_UNUSED(AFilter); }

    void N8Click();

protected:
    // Rows whose flag field is false (stopped records) are drawn grey.
    void setStoppedStateField(const QString &field);
    // The trimmed value of the field in the current row (without one, the first row shown);
    // empty after the warning noRows ("系统警告") when the list shows no row.
    QString currentKey(const QString &field, const QString &noRows);
    // Runs a command of an edit dialog the list creates for it; a failure to open the dialog is
    // shown as "打开窗体失败。" with its reason.
    void runDialog(const std::function<void()> &command);

    // A class tree in front of the grid ("tvClass") with its right-click menu ("ClassMenu")
    // holding the one item that reloads the tree.
    struct ClassTreePane {
        QTreeWidget *tree;
        QMenu *menu;
        QAction *refresh;
    };
    ClassTreePane addClassTree(const QString &refreshCaption, const char *refreshName, const QString &hint = {});
};
