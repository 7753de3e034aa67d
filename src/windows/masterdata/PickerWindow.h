#pragma once

#include "engine/core/DataSet.h"
#include "engine/masterdata/PickerQuery.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/UnitBaseForm.h"

#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The one design of the goods, partner and employee pickers: a class tree at the left, a search
// box, a paged grid of active records and a toolbar to choose, to add a record on the spot and
// to close. The tree and the page follow what the program changes in their tables. The caller creates the picker, shows it, and when chose() is true reads the chosen
// rows from selectedRows(); the rows stay with the picker until it is freed.
class PickerWindow : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 560;
    static constexpr int kTreeWidth = 180;

    ~PickerWindow() override;

    // Saves the grid layout on every way of closing.
    void done(int result) override;

    // Shows the picker modally (through the modal seam); returns its result code.
    int ShowModal();

    // True once the user confirmed a choice.
    bool chose() const { return m_chose; }
    // The chosen rows with every column of the list, in list order; empty unless chose().
    const DataSet &selectedRows() const { return m_chosen; }

    // The rows on the page shown.
    const DataSet &shownRows() const { return gdGrid->model()->dataSet(); }

    QTreeWidget *tvClass;
    QLineEdit *edtKey; // named after the picker's own box
    DataGrid *gdGrid;
    QWidget *pnlPage;
    QPushButton *btnUpPage;
    QPushButton *btnNextPage;
    QPushButton *btnModPage;
    QLabel *lbPage;
    QLabel *lbTotal;
    QLabel *lbCount;
    QPushButton *btnSelect;
    QPushButton *btnAddUnit;
    QPushButton *btnClose;

protected:
    struct Setup {
        PickerTable table;
        QString objectName; // also the name the grid layout is saved under
        QString caption;
        QString classTable;      // "ZlSpClass", ...
        QString dictionaryTable; // field-caption table, "ZLSPINFO", ...
        QString keyBoxName;      // "edtSpKey", "edtCustom"
        QString hintText;        // the search box's idle text
        QString selectCaption;
        QString emptyText; // shown in the empty grid
        QList<GridColumn> columns;
        QString addMenuItem; // the main-menu item whose right "新增" needs
    };
    PickerWindow(const Setup &setup, QWidget *parent);

    // Reloads the first page for the filter (a new search, class or reload).
    void RefreshRecord(const PickerFilter &filter);
    // Page 1: index 0 and "第1页".
    void initPage();
    // Loads the class tree (selecting its root) without reloading the list.
    void loadClassTree();
    // Restores the saved grid layout and applies the field-caption dictionary.
    void restoreGridLayout();
    // The class filter of the selected tree node (the root: all records).
    PickerFilter classFilterOfSelectedNode() const;

    // The choice of a single-row picker: the current row, or the warning when there is none.
    bool takeCurrentRow(const QString &noRowsMessage);

    PickerQuery &query() { return m_query; }
    int rowCount() const;

    // How a failed reload is reported.
    virtual void reportLoadFailure(const QString &message) = 0;
    // Whether a reload shows the wait window.
    virtual bool waitOnReload() const { return false; }
    // Chooses: checks there is something to choose and fills m_chosen; false keeps the picker open.
    virtual bool takeChoice() = 0;
    // Opens the edit dialog in add mode; the list is reloaded afterwards.
    virtual void addRecord() = 0;
    // "<<上一页" on the first page: true reloads it while it shows rows.
    virtual bool upPageReloadsFirstPage() const { return false; }
    // Enter in a control other than the search box and the grid: true consumes it.
    virtual bool enterInOtherControl();
    // Enter in the grid.
    virtual void gridEnter();
    // Whether the first showing loads the tree, the list and the grid layout.
    virtual bool loadsOnShow() const { return false; }
    // A toolbar button placed before "关闭".
    QPushButton *addToolButton(const char *name, const QString &caption);

    bool FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void btnSelectClick();

    DataSet m_chosen;
    int iPageIndex = 0;

private:
    void showRows(const DataSet &rows);
    void AfterOpen();
    void tvClassChange();
    void search();
    void restoreHint();
    void btnAddUnitClick();
    void btnUpPageClick();
    void btnNextPageClick();
    void btnModPageClick();
    void pageQuery(int index);

    Setup m_setup;
    QHBoxLayout *m_toolbarLayout = nullptr;
    PickerQuery m_query;
    PickerFilter m_filter;
    bool m_treeLoading = false;
    bool m_loadedOnShow = false;
    bool m_chose = false;
};
