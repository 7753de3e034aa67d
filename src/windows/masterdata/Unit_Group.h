#pragma once

#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QPushButton;

// One lookup list as editor and picker. The caller creates the window, calls ShowME with the
// list number, copies FClassName into its own control when it is not empty, and frees it.
class TfrmGroup : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGroup(QWidget *parent = nullptr);

    // Shows the list modally; returns when the window closes.
    void ShowME(int TableType);

    QString FClassName; // the chosen text, trimmed; empty when nothing was chosen

    DataGrid *DBGrid;
    QPushButton *btnAdd;
    QPushButton *btnMod;
    QPushButton *btnDel;
    QPushButton *btnClose;
    QPushButton *BitBtn1; // "选择(&S)"

    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnCloseClick();
    void DBGridDblClick();

protected:
    void done(int result) override;

private:
    // Reloads the list; the row of selectId (if shown) becomes current. False after the error.
    bool reload(int selectId = 0);
    int currentRow() const; // dataset row, -1 without rows
    int currentId() const;
    QString currentName() const;

    int FTableType = 0;
};
