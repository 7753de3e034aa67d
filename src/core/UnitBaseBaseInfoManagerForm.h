#pragma once

#include "core/PagedQuery.h"
#include "core/UnitBaseManagerForm.h"

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QVBoxLayout;

// The base of the master-data and money list windows: toolbar, paging bar, list grid with its
// context menu, grid layout, export and the page-size command.
//
// Using it (a list of one table):
//
//   TfrmZlCkInfo::TfrmZlCkInfo(QWidget *parent)
//       : TfrmBaseBaseInfoNotLeftManager(QStringLiteral("mmCkInfo"), parent)
//   {
//       setObjectName(QStringLiteral("frmZlCkInfo"));          // names the saved layout
//       setWindowTitle(QStringLiteral("仓库设置管理"));           // the tab caption
//       DBGrid->setColumns({{"CKNAME", "仓库名称"}, ...});
//       // No WHERE and no ORDER BY here; the order ends with the key.
//       listQuery().setStatement(QStringLiteral("SELECT ... FROM ZLCKINFO"), QStringLiteral("CKNAME"));
//       setStoppedStateField(QStringLiteral("CKSTATE"));        // stopped rows grey
//   }
//   void TfrmZlCkInfo::FormShow()            // once, on first show; rights follow it
//   {
//       Tdm::GetDBGridCol(formName(), DBGrid);
//       dm()->GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLCKINFO")));
//       RefreshRecord(SqlWhere());
//   }
//   void TfrmZlCkInfo::RefreshRecord(const SqlWhere &AWhere)
//   {
//       SqlWhere where = AWhere;               // e.g. add the class filter:
//       // where.add(QStringLiteral("CLASSID IN (SELECT ...)"), {classId});
//       LoadList(where);                       // first page of the condition into DBGrid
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
class TfrmBaseBaseInfoManager : public TfrmBaseManager {
    Q_OBJECT
public:
    static constexpr int kDefaultColumnWidth = 120; // "恢复默认表格列宽度"

    explicit TfrmBaseBaseInfoManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    // Toolbar.
    QWidget *ttBar;
    QToolButton *btnClass;   // "分类操作": no action of the base
    QToolButton *btnAdd;     // AddRecord
    QToolButton *btnMod;     // EditRecord
    QToolButton *btnDel;     // DelRecord
    QToolButton *btnView;    // ViewRecord (hidden)
    QToolButton *btnRefresh; // RefreshRecord with no condition
    QToolButton *btnExcel;   // ToExcel
    QToolButton *btnPrint;   // PrintRecord (disabled and hidden)
    QToolButton *btnSet;     // drops down MoreMenu
    QToolButton *btnClose;   // closes the window

    // Paging bar.
    QWidget *pnlPage;
    QPushButton *btnUpPage;
    QPushButton *btnNextPage;
    QPushButton *btnModPage;
    QLabel *lbPage;  // "第1页"
    QLabel *lbTotal; // "每页50条"
    QLabel *lbCount; // "当前50条"

    DataGrid *DBGrid;
    QSplitter *splitBody; // holds DBGrid

    QMenu *PopupMenu; // the grid's context menu
    QAction *N1;      // "新增记录" Ctrl+A -> btnAdd
    QAction *N2;      // "修改记录" Ctrl+M -> btnMod
    QAction *N3;      // "删除记当" Ctrl+D -> btnDel
    QAction *N4;      // "查看记录" -> btnView
    QAction *N5;      // "刷新记录" -> btnRefresh
    QAction *N6;      // "导出EXCEL文件" Ctrl+E -> btnExcel
    QAction *N7;      // "打印报表" (hidden) -> btnPrint
    QAction *N12;     // "关闭当前窗口" -> btnClose
    QMenu *MoreMenu;
    QAction *N8;        // "表格列设置"
    QAction *mmDefault; // "恢复默认表格列宽度"

    // The record operations of the toolbar; the base does nothing.
    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    // Reloads the list under the condition (empty: every row); descendants call LoadList.
    virtual void RefreshRecord(const SqlWhere &AWhere) { Q_UNUSED(AWhere); }
    virtual void PrintRecord() {}

    // The current page, 0 = first.
    int iPageIndex() const { return m_query.pageIndex(); }
    // "当前n条" from the rows of the grid, while its rows are loaded.
    void AfterOpen();
    // Back to the first page: page index 0 and "第1页".
    void initPage();

    void btnUpPageClick();
    void btnNextPageClick();
    void btnModPageClick();
    void btnExcelClick();
    void N8Click();
    void mmDefaultClick();

protected:
    // The list's statement, condition and page.
    PagedQuery &listQuery() { return m_query; }
    const PagedQuery &listQuery() const { return m_query; }
    // The usual RefreshRecord: initPage, take the condition, load its first page into DBGrid.
    bool LoadList(const SqlWhere &AWhere);
    // Loads one page of the current condition into DBGrid (under the wait window); a failure
    // shows the error and leaves the grid empty. True when loaded.
    bool LoadPage(int pageIndex);
    // Rows whose flag field is false (stopped records) are drawn grey.
    void setStoppedStateField(const QString &field);
    // Clicks the button when it is enabled and not hidden (menu items, short cuts, double click).
    void actAs(QAbstractButton *button);

    // Toolbar, [search bar,] paging bar, body.
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QHBoxLayout *ttBarLayout() const { return m_ttBarLayout; }

    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_mainLayout;
    QHBoxLayout *m_ttBarLayout;
    PagedQuery m_query;
};
