#pragma once

#include "windows/widgets/UnitBaseBaseInfoLeftManager.h"

#include <QPointer>

class QMenu;
class QTreeWidget;

// The partner list "客户供应商资料管理": customers and suppliers by class, searched, added,
// edited, recoded, deleted while unused, given fresh pinyin codes; stopped partners grey.
class TfrmZlCustom : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlCustom(QWidget *parent = nullptr);
    ~TfrmZlCustom() override;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;
    void PrintRecord() override; // nothing: the print button is "导入" here
    void FillComboBoxField() override;

    // Whether a document or money record names the partner (customer prices do not count).
    static bool CheckCustomUse(const QString &code);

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
    bool hasCurrentRow() const;
    // The code of the current row, trimmed.
    QString currentCode() const;
};

// The open partner list, or null.
inline QPointer<TfrmZlCustom> frmZlCustom;

// The grid of the open partner list window, or nullptr while the list is closed.
DataGrid *openPartnerListGrid();
