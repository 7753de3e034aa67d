#pragma once

#include "windows/widgets/UnitBaseBaseInfoLeftManager.h"

#include <QPointer>

class DataGrid;
class QMenu;
class QTreeWidget;

// The employee list "员工资料管理": employees by department, searched, added, edited and
// deleted (documents keep the names they were written with), given fresh pinyin codes.
class TfrmZlEmployee : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    static constexpr const char *kClassTable = "ZlEmployeeClass";

    explicit TfrmZlEmployee(QWidget *parent = nullptr);
    ~TfrmZlEmployee() override;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;
    void PrintRecord() override; // nothing: the print button is "导入" here
    void FillComboBoxField() override;

    QTreeWidget *tvClass;
    QMenu *ClassMenu; // the tree's pop-up menu
    QAction *N16;     // "刷新类别"
    QAction *N9;      // "生成拼音简码"

    void tvClassChange();
    void btnClassClick();
    void N16Click();
    void N9Click();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool hasRows() const;
    QString currentCode() const;
};

// The open employee list, or null.
inline QPointer<TfrmZlEmployee> frmZlEmployee;

// The grid of the open employee list window, or nullptr while the list is closed.
DataGrid *openEmployeeListGrid();
