#pragma once

#include "engine/shell/OperatorStore.h"

#include <QString>
#include <QWidget>

class DataGrid;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The operator window: the operators in a grid and the rights of the current one as a check
// tree. It lives in a tab of the main window, one instance at a time; closing frees it.
class TfrmUserManager : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftPaneWidth = 268;

    explicit TfrmUserManager(QWidget *parent = nullptr);
    ~TfrmUserManager() override;

    // The open window, or nullptr.
    static TfrmUserManager *instance();

    QWidget *tbTop = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnMod = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnClean = nullptr;
    QPushButton *btnClose = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QTreeWidget *tvQX = nullptr;
    DataGrid *DBGrid = nullptr;

    // The operator whose rights the tree shows (empty before any is loaded).
    const QString &treeUserCode() const { return m_treeUserCode; }
    // The record of a tree node.
    static UserRights::TNoteRecord nodeRecord(const QTreeWidgetItem *node);

    void FormShow();
    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnRefreshClick();
    void btnSaveClick();
    void btnSelectAllClick();
    void btnCleanClick();
    void btnCloseClick();
    void RadioButton1Click();
    void RadioButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Reopens the operator list, keeping the current operator where he still exists.
    void openUsers(const QString &keepCode = QString());
    void loadRights(const QString &userCode);
    void currentUserChanged();
    // Code and name of the current grid row; empty without one.
    QString currentCode() const;
    QString currentName() const;
    QString treeUserName() const;
    void setAllMarks(bool checked);

    QString m_treeUserCode;
    bool m_shown = false;
};
