#pragma once

#include "windows/documents/TradeListForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "BOM物料配置": every bill of materials, newest first, without a date range; a keyword box
// searches the number, the handler, the notes and the product, the state box shows the bills in
// use or stopped. Approving only marks a bill: approved bills in use are offered to the
// documents that take materials.
class TfrmBOM : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmBOM(QWidget *parent = nullptr);

    QLineEdit *edtKey;
    QPushButton *btnSearch;
    QComboBox *cbbState;

    // "刷新": every bill, whatever the state box shows.
    void RefreshRecord() override;
    // The keyword in any of the bill's texts, in use or stopped; nothing without a keyword.
    void btnSearchClick();
    // "全部", "使用", "停用".
    void cbbStateChange();
    // The list has no search page: its first load lists every bill.
    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override;

private:
    void load(const ListFilter &filter);
};
