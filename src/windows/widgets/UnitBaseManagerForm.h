#pragma once

#include "engine/core/DataSet.h"
#include "windows/widgets/UnitBaseForm.h"

#include <functional>
#include <optional>

class DataGrid;

// Root of every list, document-list and report window: a child window shown in a tab of the
// main window. Closing it (close()) lets the main window remove its tab and free it.
//
// A descendant passes the menu item that opens it as its module key ("mmSpInfo"); the first
// time the window is shown, FormShow() runs and then the operator's rights for that key
// disable the controls he is denied (Tdm::ModuleIfTrue). The window's object name ("frmZlSp")
// names its saved grid layouts.
class TfrmBaseManager : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    const QString &moduleKey() const { return m_moduleKey; }
    // The name of the window's saved layouts: its object name, else its class name.
    QString formName() const;

    // Exports the grid to an ".xls" file the user chooses; an existing file is never
    // overwritten. True when the file was written. With wholeResult, the rows written are the
    // ones it reads once the file is chosen (every page of a report), shown in the grid's columns;
    // it returns nothing when it failed (and said so).
    using WholeResult = std::function<std::optional<DataSet>()>;
    virtual bool ToExcel(DataGrid *grid, const QString &sheetName, const WholeResult &wholeResult = {});

protected:
    // Runs once, when the window is first shown, before the rights are applied: descendants
    // restore their grid layout, apply captions and load the first page here.
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_moduleKey;
    bool m_started = false;
};
