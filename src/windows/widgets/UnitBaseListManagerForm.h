#pragma once

#include "engine/core/ListFilter.h"
#include "engine/core/PagedQuery.h"
#include "windows/widgets/UnitBaseManagerForm.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QStyle>

class DataSet;
class QAbstractButton;
class QAction;
class QHBoxLayout;
class QKeySequence;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What every paged list window shares (master-data lists and document lists): the toolbar with
// its common buttons, the paging bar, the list grid with its context menu, the "更多" menu with
// the column commands, export, and the grid layout saved on close.
//
// The grid is created here but placed by the descendant (DBGrid, DBGridMain), which also names
// it. Descendants put their own toolbar buttons in front of the common ones with
// insertToolButton(), fill the context menu with addPopupItem() and the "更多" menu with
// addColumnDialogItem(), and load the list through setListSource(), LoadList() and LoadPage().
class TfrmBaseListManager : public TfrmBaseManager {
    Q_OBJECT
public:
    static constexpr int kDefaultColumnWidth = 120; // "恢复默认表格列宽度"

    explicit TfrmBaseListManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    // Toolbar: the buttons every list has, in this order at its end.
    QWidget *ttBar;
    QToolButton *btnView;    // ViewRecord
    QToolButton *btnRefresh; // the descendant's refresh
    QToolButton *btnExcel;   // ToExcel
    QToolButton *btnPrint;   // PrintRecord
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

    QMenu *PopupMenu; // the grid's context menu (shown while it has items)
    QMenu *MoreMenu;
    QAction *mmDefault; // "恢复默认表格列宽度"

    virtual void ViewRecord() {}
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
    virtual void btnExcelClick();
    void mmDefaultClick();

    // The row colour of a flag field: colour when the row's value is false, none when it is
    // true, NULL or the rows have no such field.
    static QColor falseFlagColor(const DataSet &rows, int row, const QString &field, const QColor &colour);

protected:
    // The paged grid.
    DataGrid *listGrid() const { return m_grid; }
    // Makes the grid's first row current (commands act on "the current row"); flags tell
    // whether it is also selected.
    void toFirstRow(QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate);
    // The list's statement, condition and page.
    PagedQuery &listQuery() { return m_query; }
    const PagedQuery &listQuery() const { return m_query; }
    // The statement of the list, from the store or document kind that describes it.
    void setListSource(const ListSource &source);
    // initPage, take the filter, load its first page into the grid.
    bool LoadList(const ListFilter &AFilter);
    // Loads one page of the current condition into the grid (under the wait window); a failure
    // shows the error and leaves the grid empty. True when loaded.
    bool LoadPage(int pageIndex);
    // Reads page pageIndex into listQuery() for LoadPage; a failure is shown and leaves the query
    // closed. True when read.
    virtual bool readPage(int pageIndex);
    // The grid's text in the size of the setting FontSize (when set).
    static void useFontSizeSetting(QWidget &grid);
    // Rows whose flag field is false are drawn in the colour.
    void setFalseFlagColor(const QString &field, const QColor &colour);
    // The list shows at once what the program changes in its table, whoever changes it
    // (Tdm::tableChanged; keyColumn is the list's key). The rows of the keys announced are read
    // again through the list's statement: each replaces its row on the page, takes the place of
    // a row whose key went away (a new code), or is appended and made current, as a saved record
    // is; rows whose record is gone leave the page. A change of unnamed rows reloads the page.
    void followTable(const QString &table, const QString &keyColumn);

    // Clicks the button when it is enabled (and, with setActOnlyOnShownButtons, not hidden):
    // menu items, short cuts and double clicks act through their button, so a button denied by
    // the operator's rights disables them too.
    void actAs(QAbstractButton *button);
    void setActOnlyOnShownButtons(bool shownOnly) { m_actOnlyOnShown = shownOnly; }

    // A toolbar button placed in front of before (nullptr: after the last button).
    QToolButton *insertToolButton(QWidget *before, const char *name, const QString &caption,
                                  QStyle::StandardPixmap icon);
    // A context-menu item acting as the button; its short cut works while the grid has the focus.
    QAction *addPopupItem(const char *name, const QString &caption, const QKeySequence &shortcut,
                          QAbstractButton *button);
    void addPopupSeparator(const char *name);
    // "表格列设置" in MoreMenu, in front of mmDefault: the column dialog for the grid.
    QAction *addColumnDialogItem(const char *name, bool allowRename);
    void showColumnDialog(bool allowRename);

    // Toolbar, [search bar,] paging bar, body.
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QHBoxLayout *ttBarLayout() const { return m_ttBarLayout; }

    void closeEvent(QCloseEvent *event) override;

private:
    void showChangedRows(const QStringList &keys);

    QString m_keyColumn;
    QVBoxLayout *m_mainLayout;
    QHBoxLayout *m_ttBarLayout;
    DataGrid *m_grid;
    PagedQuery m_query;
    ListSource m_source;
    bool m_actOnlyOnShown = false;
};
