#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QPointer>

class DataGrid;
class QPushButton;
class QTreeWidget;

// "表格列设置" for the grids of list and report windows: shows and hides columns and, where
// renaming is offered, stores new column captions in the field-caption dictionary (shown from
// the window's next opening on).
class TfrmSetCol : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSetCol(QWidget *parent = nullptr);

    // Fills the list from the grid and shows the dialog modally; nothing without a grid.
    // fTableName is not used: captions are stored for the grid's own table
    // (DataSetModel::tableName). fFormName is the calling window's name.
    void ShowMe(DataGrid *dbgrid, const QString &fTableName, const QString &fFormName, bool isEdit);

    QTreeWidget *lView;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnEditName;
    QPushButton *btnSelectAll;
    QPushButton *btnClean;

    QString FFlag;
    bool FisEdit = false;

private:
    void btnEditNameClick();
    void btnSaveClick();
    void btnSelectAllClick();
    void btnCleanClick();
    void setAllChecked(bool checked);

    QPointer<DataGrid> gGrid;
};
