#pragma once

#include "windows/widgets/UnitBaseListManagerForm.h"

class QAction;
class QSplitter;
class QToolButton;

// The base of the document list windows: toolbar, paging bar, header grid with its context
// menu, grid layout, export, and the document operations as overridable slots.
//
// A descendant names itself (the saved layout), gives DBGridMain its columns and the list its
// source (setListSource with its kind's listSource()), overrides the operations it supports and loads pages with LoadList / LoadPage. The context
// menu, its short cuts and the grid's double click ("查看") act through their toolbar button
// only while that button is enabled, so a button denied by the operator's rights (applied by
// the buttons' object names) disables them too.
class TfrmBaseDataManager : public TfrmBaseListManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    // Toolbar in front of / between the common buttons.
    QToolButton *btnAdd;  // AddRecord
    QToolButton *btnMod;  // EditRecord
    QToolButton *btnDel;  // DelRecord
    QToolButton *btnSh;   // ConfirRecord
    QToolButton *btnNoSh; // CancelRecord

    DataGrid *DBGridMain;  // the documents' headers
    QSplitter *splitBody;  // [left page,] splitGrids
    QSplitter *splitGrids; // DBGridMain[, lines grid]

    QAction *N1;  // "新增单据" Ctrl+A -> btnAdd
    QAction *N2;  // "修改单据" Ctrl+M -> btnMod
    QAction *N3;  // "删除单据" Ctrl+D -> btnDel
    QAction *N4;  // "查看单据" -> btnView
    QAction *N5;  // "刷新单据" -> btnRefresh
    QAction *N7;  // "导出EXCEL文件" -> btnExcel
    QAction *N8;  // "打印报表" -> btnPrint
    QAction *N15; // "审核当前单据" Ctrl+S -> btnSh
    QAction *N16; // "去审当前单据" Ctrl+O -> btnNoSh
    QAction *N18; // "关闭当前窗口" -> btnClose
    QAction *N9;  // MoreMenu: "表格列设置"

    // The document operations; the base does nothing.
    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void RefreshRecord() {}
    virtual void ConfirRecord() {}
    virtual void CancelRecord() {}

    // True when a receipt or payment has settled the document (a settlement line names it,
    // code trimmed); lists refuse to un-approve it then. Asked before the un-approval starts;
    // the un-approval asks it again in its transaction (isNamedBySettlement). Throws SqlError
    // when the database fails.
    bool isSettled(const QString &billCode);
};
