#pragma once

#include "engine/reports/StockCorrections.h"
#include "engine/reports/StockView.h"
#include "windows/widgets/UnitBaseQueryNotLeftManagerForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SearchFieldBox;

// "库存查看": the stock rows with their goods, value, limits and state, filtered by the class tree
// on the left, the warehouse and the search bar. Stopped goods are drawn grey and goods in use
// below the typed quantity red. The "更多" menu corrects the costs and quantities of the rows
// shown (StockCorrections); the "库存提醒" button counts the page's rows outside their limits
// or opens the stock-warning list.
class TfrmViewStock : public TfrmBaseQueryNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmViewStock(QWidget *parent = nullptr);
    ~TfrmViewStock() override;

    static constexpr int kRecountQuestionAbove = 500;

    QTreeWidget *tvSpClass;
    QComboBox *cbbStock;      // "按仓库查"
    SearchFieldBox *cbbField; // "查询字段 "
    QLineEdit *edtKey;        // "查询内容"
    QCheckBox *cbxLike;       // "精确查询"
    QPushButton *btnSearch;   // "查询(&S)"
    QLineEdit *edtQty;        // "数量小于"
    QToolButton *btnTip;      // "库存提醒"
    QAction *N12;             // "库存汇总提醒"
    QAction *N13;             // "库存明细提醒"
    QAction *N3, *N4, *N5, *N7, *N8, *N10, *N11;
    QWidget *pnlTip; // "当前库存信息提醒"
    QPushButton *btnTipClose;
    QLabel *Label9, *Label10, *Label11;

    // What the list shows now.
    const StockView::Filter &filter() const { return m_filter; }

    void tvSpClassChange();
    void cbbStockChange();
    void btnSearchClick();
    void btnRefreshClick();
    void N12Click();
    void N13Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N7Click();
    void N8Click();
    void N10Click();
    void N11Click();
    void PrintRecord() override;

protected:
    void FormShow() override;

private:
    void LoadStock(const StockView::Filter &filter);
    // The current row's key, or nothing (after the warning) without one.
    std::optional<StockKey> currentKey(const QString &noRowWarning) const;
    // Every row of the page shown.
    QList<StockKey> pageKeys() const;
    QColor rowColor(const DataSet &rows, int row) const;
    // Runs a correction; a failure is shown with the prefix.
    bool correct(const std::function<void(StockCorrections &)> &command, const QString &failurePrefix);

    StockView::Filter m_filter;
};
