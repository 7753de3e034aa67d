#pragma once

#include "windows/widgets/UnitBaseBaseInfoLeftManager.h"

#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QMenu;
class QRadioButton;
class QTreeWidget;

// The goods list "商品资料管理": goods by class, searched, added, edited, deleted or stopped,
// changed in batches (the selected rows in multi-selection mode, else the rows of the page),
// given fresh pinyin codes.
class TfrmZlSp : public TfrmBaseBaseInfoLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlSp(QWidget *parent = nullptr);
    ~TfrmZlSp() override;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;
    void PrintRecord() override; // nothing: the print button is "导入" here
    void FillComboBoxField() override;

    // Whether a document line, stock row, bill of materials, assembly or disassembly names any
    // of the codes.
    bool CheckGoodsUse(const QStringList &codes);
    // Stops (false) or starts (true) the goods of the batch.
    void SetGoodsState(bool state);

    QTreeWidget *tvClass;
    QMenu *ClassMenu;        // the tree's pop-up menu
    QAction *mmRefreshClass; // "刷新商品类别"
    QPushButton *btnPrintBarCode;
    QCheckBox *CheckBox1;       // "批量选择"
    QCheckBox *btnState;        // "不显示已停用商品"
    QRadioButton *RadioButton1; // "全选"
    QRadioButton *RadioButton2; // "全清"

    QAction *mmIMCode;     // "生成拼音简码"
    QMenu *mmBatch;        // "批量操作"
    QAction *mmBatchStop;  // "批量停用当前表格中的商品"
    QAction *mmBatchStart; // "批量启用当前表格中的商品"
    QAction *mmBatchHi;    // "批量设置当前表格的商品上限"
    QAction *mmBatchLow;   // "批量设置当前表格的商品下限"
    QAction *mmBatchClass; // "批量设置当前表格的商品分类"

    void btnClassClick();
    void tvClassChange();
    void btnStateClick();
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void btnPrintBarCodeClick();
    void mmIMCodeClick();
    void mmBatchHiClick();
    void mmBatchLowClick();
    void mmBatchClassClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool hasCurrentRow() const;
    int currentRowOrFirst() const;
    QStringList codesOfRows(const QList<int> &rows) const;
    QStringList pageCodes() const;
    // The rows a batch command works on: the selected ones in multi-selection mode (empty after
    // telling the user there are none), else every row of the page.
    std::optional<QStringList> batchCodes() const;
    void setLimit(bool upper);
    // Runs a batch change, reloads the page and reports as the mode's variant does.
    void runBatch(const QStringList &codes, const std::function<void(const QStringList &)> &change);
    void reloadClassTree();
};

// The open goods list, or null.
inline QPointer<TfrmZlSp> frmZlSp;
